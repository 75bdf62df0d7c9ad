/*
 * Draws a period's daily takings as one line per payment way, and reads a plotted value back. draw
 * clears the chart, indexes the day rows by their DAY text, builds a date axis and a value axis,
 * then walks every calendar day from `from` to `to` for each way, plotting 0 where no row exists.
 * Points sit at their day's local-midnight millisecond, and valueAt looks them up by the same key.
 */
#include "TrendChart.h"

#include "data/Money.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// Pairs a line's caption with the RecordSet column holding that way's sum; array order is series
// order, so valueAt's index 0 reads XJAMT and index 3 reads LQAMT.
struct Way
{
    const char16_t *caption;
    const char16_t *field;
};
const Way Ways[] = {{u"现金", u"XJAMT"}, {u"储值卡", u"VIPAMT"}, {u"信用卡", u"XYKAMT"}, {u"代用券", u"LQAMT"}};

qreal at(const QDate &d)
{
    return qreal(QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch());
}

}

TrendChart::TrendChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trend_chart"));
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    setMinimumHeight(220);
}

void TrendChart::clear()
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *a : m_chart->axes())
        m_chart->removeAxis(a);
}

void TrendChart::draw(const RecordSet &days, const QDate &from, const QDate &to)
{
    clear();
    QHash<QString, int> rowOf;
    for (int r = 0; r < days.rowCount(); ++r)
        rowOf.insert(days.value(r, QStringLiteral("DAY")).toString(), r);
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM-dd"));
    // One tick per day, kept between 2 and 10: a single day gives 1, raised to 2, and a 30-day
    // period gives 10.
    x->setTickCount(int(std::clamp<qint64>(from.daysTo(to) + 1, 2, 10)));
    x->setRange(QDateTime(from, QTime(0, 0)), QDateTime(std::max(from, to), QTime(0, 0)));
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    double top = 0;
    for (const Way &way : Ways) {
        auto *line = new QLineSeries;
        line->setName(QString::fromUtf16(way.caption));
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            const auto row = rowOf.constFind(d.toString(QStringLiteral("yyyy-MM-dd")));
            const double yuan = row == rowOf.cend()
                                    ? 0.0
                                    : Money::fromStored(days.value(*row, QString::fromUtf16(way.field))).toDouble();
            top = std::max(top, yuan);
            line->append(at(d), yuan);
        }
        m_chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    // Ten percent headroom over the highest point, so 500 becomes 550 before nice rounding; with
    // no takings the axis spans 0 to 1 so it never has zero height.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
}

double TrendChart::valueAt(int series, const QDate &day) const
{
    const QList<QAbstractSeries *> all = m_chart->series();
    // An out-of-range index or a day without a point gives -1; the cast holds because draw adds
    // only QLineSeries.
    if (series < 0 || series >= all.size())
        return -1;
    for (const QPointF &p : static_cast<QLineSeries *>(all[series])->points())
        if (qFuzzyCompare(p.x(), at(day)))
            return p.y();
    return -1;
}
