#pragma once

#include "GridColumn.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"
#include "reports/ReportTemplates.h"

#include <QWidget>
#include <functional>

class BackgroundQueries;
class Database;
class QKeyEvent;
class QMenu;
class QTableView;
class RecordSetModel;
class GridFooter;

// The one grid of the program: read-only, whole rows, columns from specs, a footer row with
// sums and counts, sorting by a click on a caption, and the pop-up menu (打印, 打印预览,
// 数据导出, 报表编辑器). Its objectName is the grid's name; report templates are keyed by it.
//
// A short list is handed over whole (setRecordSet). A list of any length is a paged query
// (setQuery): rows are read as the operator scrolls, a caption click asks the database for the
// new order, and the footer comes from one aggregate over the same conditions, worked out on
// the background connection while the first rows are already shown.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DataGrid(const QString &name, QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const;
    // Replaces the rows; the current row stays where it was when it still exists.
    void setRecordSet(const RecordSet &rs);
    const RecordSet &recordSet() const;
    // Shows the query's rows from the first; `totals` works out the footer (none: no footer
    // figures). The first row becomes the current one. A first page the caller has already
    // read is shown as it is.
    void setQuery(const Database &db, const PagedQuery &query, BackgroundQueries *totals = nullptr,
                  const std::optional<RecordSet> &firstPage = {});
    // Reads the query again, keeping the current row by its unique field when the query still
    // lists it; otherwise no row is current.
    void refresh();
    bool isPaged() const;
    // The query with the order the operator chose: what printing and export run in full.
    PagedQuery query() const;
    void setFitToWidth(bool fit);

    // Rows shown (after the row filter); for a paged list, the rows read so far.
    int rowCount() const;
    // The current row as an index into the record set; -1 when there is none.
    int currentRow() const;
    bool hasCurrent() const { return currentRow() >= 0; }
    QVariant currentValue(const QString &field) const;
    QVariant value(int recordRow, const QString &field) const;
    bool setCurrentRow(int recordRow);
    // Makes no row current.
    void clearCurrent();
    // The record row whose field equals value; -1 when none.
    int findRow(const QString &field, const QVariant &value) const;
    // The text shown in the given shown row (0 = top) and column.
    QString cellText(int shownRow, const QString &field) const;
    // Changes a cell from the program (an editable grid's other cells follow an edit).
    void setValue(int recordRow, const QString &field, const QVariant &value);

    // Shows only the record rows for which the function returns true; an empty one shows all.
    // For lists handed over whole.
    void setRowFilter(std::function<bool(const RecordSet &, int)> filter);

    // The footer text of a column ("" when it has no footer).
    QString footerText(const QString &field) const;
    // True while the footer of a paged list is still being worked out.
    bool footerPending() const { return m_footerPending; }

    QTableView *view() const { return m_view; }
    QMenu *popupMenu() const { return m_menu; }
    // Builds the pop-up menu with the stored templates of this grid.
    void buildPopupMenu(const QVector<ReportTemplates::Entry> &templates);

signals:
    void currentRowChanged(int recordRow);
    void rowActivated(int recordRow);   // double click or Enter
    void footerReady();
    // A read of the list failed: "错误原因：" and the engine's text.
    void queryFailed(const QString &message);
    void exportRequested();
    void designerRequested();
    void printRequested(const QString &templateName);
    void previewRequested(const QString &templateName);
    // Editable grids: the operator changed a cell (ticked it, typed a number); a button cell
    // was pressed.
    void cellEdited(int recordRow, const QString &field, const QVariant &before);
    void buttonClicked(int recordRow, const QString &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int toRecordRow(int shownRow) const;
    void selectShown(int shownRow);
    void selectFirstIfNone();
    void fitColumns();
    void sortByCaption(int column, Qt::SortOrder order);
    void updateFooter();
    void fitFooters();
    void requestTotals();
    // Cells the operator may change: keys go to them (Space ticks the row, a digit starts the
    // number) and a click on a button cell presses it.
    void setUpEditing();
    bool editKey(const QKeyEvent &key);

    QTableView *m_view;
    RecordSetModel *m_model;
    GridFooter *m_footer;
    QMenu *m_menu = nullptr;
    BackgroundQueries *m_totals = nullptr;
    const Database *m_db = nullptr;
    QVector<QString> m_footerTexts;
    bool m_footerPending = false;
    bool m_settingIndicator = false;
};
