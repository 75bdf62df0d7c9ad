#pragma once

#include "DataGrid.h"

#include <QWidget>
#include <functional>

class LookupCombo;
class QButtonGroup;
class QCheckBox;
class DateBox;
class DateTimeBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QVBoxLayout;

// A query tab: rows of conditions, "开始查询", a grid (whose views may be tabs of their own)
// and optionally a detail grid that follows the current row of the first. The page only
// collects the conditions and hands them to the functions that ask the core for the rows; the
// statistics and query tabs are instances of it.
class QueryPage : public QWidget
{
    Q_OBJECT
public:
    explicit QueryPage(const QString &gridName, QWidget *parent = nullptr);

    // Conditions, left to right; nextRow() starts another line of them. Each field is named.
    void addCondition(const QString &label, QWidget *field);
    void nextRow();
    QLineEdit *addText(const QString &label, const QString &name);
    // A whole number of at least 1.
    QSpinBox *addNumber(const QString &label, const QString &name, int value);
    // Shows today. "开始查询" asks for a real date in it.
    DateBox *addDate(const QString &label, const QString &name);
    // Shows the date and time now, to the second.
    DateTimeBox *addDateTime(const QString &label, const QString &name);
    QCheckBox *addCheck(const QString &text, const QString &name, bool checked);
    // A drop-down over a lookup table with an empty first entry (no condition). `fill` loads it
    // again each time the page is shown, so that entries added meanwhile are offered.
    LookupCombo *addLookup(const QString &label, const QString &name, std::function<void(LookupCombo &)> fill);
    // Radio buttons named name_0, name_1, … in a box; the group's id is the item's index.
    QButtonGroup *addChoice(const QString &title, const QString &name, const QStringList &items, int checked = 0);

    QPushButton *queryButton() const { return m_query; }
    DataGrid *grid() const { return m_grid; }
    // Adds the detail grid below (or beside) the first, filled for each current row.
    DataGrid *addDetail(const QString &gridName, Qt::Orientation placement = Qt::Vertical);
    DataGrid *detail() const { return m_detail; }

    // What "开始查询" does with the conditions: fills the grid's views.
    void onQuery(std::function<void()> run) { m_run = std::move(run); }
    // What the detail shows for the first grid's current row.
    void onDetail(std::function<void(const DataGrid &master)> follow) { m_follow = std::move(follow); }
    // A page of one list of any length: the grid pages through the query and its footer is
    // summed by `totals` on the background connection.
    void setPagedQuery(const Database &db, BackgroundQueries *totals, std::function<PagedQuery()> query);
    // The detail as a paged query of the master's current row; empty when there is none.
    void setPagedDetailQuery(std::function<PagedQuery(const DataGrid &master)> query);

    void runQuery();
    // Runs the query again after a change, keeping the current row when the list still holds it.
    void requery();
    void refreshDetail();

signals:
    // What the operator is told: a statement of the page failed ("错误原因：" and the engine's
    // text), or a condition cannot be used.
    void failed(const QString &message);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_rows;
    QHBoxLayout *m_row;
    QPushButton *m_query;
    DataGrid *m_grid;
    DataGrid *m_detail = nullptr;
    QSplitter *m_split;
    std::function<void()> m_run;
    std::function<void(const DataGrid &)> m_follow;
    QVector<std::pair<LookupCombo *, std::function<void(LookupCombo &)>>> m_lookups;
    // The date boxes with their labels, and whether each holds a real date.
    QVector<std::tuple<QWidget *, QString, std::function<bool()>>> m_dates;
    QList<QWidget *> m_fields;
    bool m_ordered = false;
    const Database *m_db = nullptr;
    BackgroundQueries *m_totals = nullptr;
};
