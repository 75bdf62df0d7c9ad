#pragma once

#include "data/RecordSet.h"

#include <QDate>
#include <QWidget>

class QChart;
class QChartView;

// "趋势图": the takings of each day of a period, one line per way of paying. Days without a
// sale stand at 0, so the lines show quiet days as they were.
class TrendChart : public QWidget
{
    Q_OBJECT
public:
    explicit TrendChart(QWidget *parent = nullptr);

    // `days`: one row per day with sales (DAY as yyyy-MM-dd, the ways' sums in units).
    void draw(const RecordSet &days, const QDate &from, const QDate &to);
    void clear();
    QChart *chart() const { return m_chart; }
    // The yuan one line shows for a day; for tests and the tooltip.
    double valueAt(int series, const QDate &day) const;

private:
    QChart *m_chart;
    QChartView *m_view;
};
