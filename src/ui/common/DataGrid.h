#pragma once

#include "GridColumn.h"
#include "GridView.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"
#include "reports/ReportTemplates.h"

#include <QWidget>
#include <functional>

class BackgroundQueries;
class Database;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTableView;

// The one grid of the program: read-only, whole rows, columns from specs, a footer row with
// sums and counts, sorting by a click on a caption, and the pop-up menu (打印, 打印预览,
// 数据导出, 报表编辑器). Its objectName is the grid's name; report templates are keyed by it.
//
// A grid shows one or more views (GridView), each over its own data source; with more than
// one, tabs above the grid choose the view. Report data and export find a view by its data
// source name. The calls below act on the view on show, which for a grid of one view is that
// view.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(const QString &name, QWidget *parent = nullptr);

    // Names the data source of the grid's first view.
    void setDataSource(const QString &dataSource);
    // Views as tabs above the grid: the first call names the grid's own view, each later call
    // adds one.
    GridView *addView(const QString &caption, const QString &dataSource);
    int viewCount() const { return int(m_views.size()); }
    GridView *gridView(int index) const { return m_views.value(index); }
    GridView *viewFor(const QString &dataSource) const;
    GridView *currentView() const;
    void setCurrentView(int index);
    QTabBar *viewTabs() const { return m_tabs; }

    void setColumns(const QVector<GridColumn> &columns) { currentView()->setColumns(columns); }
    const QVector<GridColumn> &columns() const { return currentView()->columns(); }
    void setRecordSet(const RecordSet &rs) { currentView()->setRecordSet(rs); }
    const RecordSet &recordSet() const { return currentView()->recordSet(); }
    void setQuery(const Database &db, const PagedQuery &query, BackgroundQueries *totals = nullptr,
                  const std::optional<RecordSet> &firstPage = {})
    {
        currentView()->setQuery(db, query, totals, firstPage);
    }
    void refresh() { currentView()->refresh(); }
    bool isPaged() const { return currentView()->isPaged(); }
    // The statement of the view on show with the order the operator chose: what printing and
    // export run in full.
    PagedQuery query() const { return currentView()->query(); }
    void setFitToWidth(bool fit) { currentView()->setFitToWidth(fit); }

    int rowCount() const { return currentView()->rowCount(); }
    int currentRow() const { return currentView()->currentRow(); }
    bool hasCurrent() const { return currentRow() >= 0; }
    QVariant currentValue(const QString &field) const { return currentView()->currentValue(field); }
    QVariant value(int recordRow, const QString &field) const { return currentView()->value(recordRow, field); }
    bool setCurrentRow(int recordRow) { return currentView()->setCurrentRow(recordRow); }
    void clearCurrent() { currentView()->clearCurrent(); }
    int findRow(const QString &field, const QVariant &value) const { return currentView()->findRow(field, value); }
    QString cellText(int shownRow, const QString &field) const { return currentView()->cellText(shownRow, field); }
    void setValue(int recordRow, const QString &field, const QVariant &value)
    {
        currentView()->setValue(recordRow, field, value);
    }
    void setRowFilter(std::function<bool(const RecordSet &, int)> filter) { currentView()->setRowFilter(std::move(filter)); }
    QString footerText(const QString &field) const { return currentView()->footerText(field); }
    bool footerPending() const { return currentView()->footerPending(); }

    QTableView *view() const { return currentView()->table(); }
    QMenu *popupMenu() const { return m_menu; }
    // Builds the pop-up menu with the stored templates of this grid.
    void buildPopupMenu(const QVector<ReportTemplates::Entry> &templates);

signals:
    // Of the view on show.
    void currentRowChanged(int recordRow);
    void rowActivated(int recordRow);   // double click or Enter
    void footerReady();
    // A read of any view failed: "错误原因：" and the engine's text.
    void queryFailed(const QString &message);
    void currentViewChanged(int index);
    // Editable columns of the view on show (see GridView).
    void cellEdited(int recordRow, const QString &field, const QVariant &before);
    void buttonClicked(int recordRow, const QString &field);
    void exportRequested();
    void designerRequested();
    void printRequested(const QString &templateName);
    void previewRequested(const QString &templateName);

private:
    void attach(GridView *view);

    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    QVector<GridView *> m_views;
    QMenu *m_menu = nullptr;
};
