#pragma once

#include "DataGrid.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;

// A query tab: a row of conditions, "开始查询", a grid and optionally a detail grid that follows
// the current row of the first. The conditions are the caller's widgets; the queries are
// functions that ask the core for the rows.
class QueryPage : public QWidget
{
    Q_OBJECT
public:
    QueryPage(const QString &gridName, QWidget *parent = nullptr);

    QHBoxLayout *conditions() const { return m_conditions; }
    void addCondition(const QString &label, QWidget *field);
    QPushButton *queryButton() const { return m_query; }
    DataGrid *grid() const { return m_grid; }
    // Adds the detail grid beside (or below) the first, filled for each current row.
    DataGrid *addDetail(const QString &gridName, Qt::Orientation placement = Qt::Horizontal);
    DataGrid *detail() const { return m_detail; }

    void setQuery(std::function<RecordSet()> query) { m_run = std::move(query); }
    void setDetailQuery(std::function<RecordSet(const DataGrid &master)> query) { m_runDetail = std::move(query); }
    // A list of any length: the grid pages through the query and its footer is summed by
    // `totals` on the background connection.
    void setPagedQuery(const Database &db, BackgroundQueries *totals, std::function<PagedQuery()> query);
    void setPagedDetailQuery(std::function<PagedQuery(const DataGrid &master)> query)
    {
        m_runPagedDetail = std::move(query);
    }

    void runQuery();
    // Runs the query again after a change, keeping the current row when the list still holds it.
    void requery();
    void refreshDetail();

private:
    QHBoxLayout *m_conditions;
    QPushButton *m_query;
    DataGrid *m_grid;
    DataGrid *m_detail = nullptr;
    class QSplitter *m_split;
    std::function<RecordSet()> m_run;
    std::function<RecordSet(const DataGrid &)> m_runDetail;
    const Database *m_db = nullptr;
    BackgroundQueries *m_totals = nullptr;
    std::function<PagedQuery()> m_runPaged;
    std::function<PagedQuery(const DataGrid &)> m_runPagedDetail;
};
