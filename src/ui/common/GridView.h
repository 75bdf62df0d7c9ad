#pragma once

#include "GridColumn.h"
#include "data/BackgroundQueries.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <QWidget>
#include <functional>

class Database;
class GridFooter;
class QKeyEvent;
class QLabel;
class QTableView;
class RecordSetModel;
class CardModel;

// One view of a grid (see DataGrid): its columns over rows of one data source, shown as a table
// with a footer row of sums and counts, or as a card that shows one row as caption and value
// lines. Its data source name keys the report data of printing and export.
//
// The rows come one of three ways:
// - handed over whole (setRecordSet), for short lists;
// - a paged query (setQuery): rows are read as the operator scrolls, a caption click asks the
//   database for the new order, and the footer comes from one aggregate over the same
//   statement, worked out on the background connection while the first rows are shown;
// - worked out on the background connection (load), for what has to be computed before its
//   first row is known (a ranking, a summary, a card of totals): "统计中…" shows meanwhile.
// Whichever way, query() gives the statement and its values, so the whole list can be run again.
class GridView : public QWidget
{
    Q_OBJECT
public:
    enum class Presentation { Table, Card };

    GridView(const QString &caption, const QString &dataSource, QWidget *parent = nullptr);
    ~GridView() override;

    QString caption() const { return m_caption; }
    QString dataSource() const { return m_dataSource; }
    void name(const QString &caption, const QString &dataSource);
    // A card shows the first row; `width` 0 lets it take the room there is.
    void setPresentation(Presentation p, int width = 0);
    Presentation presentation() const { return m_presentation; }

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const;
    // Replaces the rows; the current row stays where it was when it still exists. `statement`
    // is what lists them, when there is one.
    void setRecordSet(const RecordSet &rs, const PagedQuery &statement = {});
    const RecordSet &recordSet() const;
    // Shows the query's rows from the first; `totals` works out the footer (none: no footer
    // figures). The first row becomes the current one. A first page the caller has already
    // read is shown as it is.
    void setQuery(const Database &db, const PagedQuery &query, BackgroundQueries *totals = nullptr,
                  const std::optional<RecordSet> &firstPage = {});
    // Works out the rows on the background connection and shows them whole. The job names the
    // statement that lists them. A newer load (or query) of this view replaces an older one
    // that has not finished; a failure shows nothing and says why (queryFailed).
    using Load = std::function<RecordSet(Database &db, PagedQuery *statement, QString *error)>;
    void load(BackgroundQueries *worker, Load job);
    bool loading() const { return m_loading; }
    // Reads the query again, keeping the current row by its unique field when the query still
    // lists it; otherwise no row is current.
    void refresh();
    bool isPaged() const;
    // The statement of the rows with the order the operator chose: what printing and export
    // run in full. Invalid for rows handed over without one.
    PagedQuery query() const;
    void setFitToWidth(bool fit);
    // Several rows may be selected at once (with Shift and Ctrl).
    void setMultiSelection(bool on);
    // The selected record rows, in shown order.
    QVector<int> selectedRows() const;

    int rowCount() const;
    int currentRow() const;
    bool hasCurrent() const { return currentRow() >= 0; }
    QVariant currentValue(const QString &field) const;
    QVariant value(int recordRow, const QString &field) const;
    bool setCurrentRow(int recordRow);
    void clearCurrent();
    int findRow(const QString &field, const QVariant &value) const;
    // The text shown in the given shown row (0 = top) and column.
    QString cellText(int shownRow, const QString &field) const;
    // Changes a cell from the program (an editable grid's other cells follow an edit).
    void setValue(int recordRow, const QString &field, const QVariant &value);
    void setRowFilter(std::function<bool(const RecordSet &, int)> filter);

    QString footerText(const QString &field) const;
    bool footerPending() const { return m_footerPending; }

    // The table of rows (the card's own table in card presentation).
    QTableView *table() const;
    QTableView *rowsTable() const { return m_view; }
    // A widget shown above the table that draws the rows its own way (a chart).
    void setCompanion(QWidget *w);

signals:
    void currentRowChanged(int recordRow);
    void rowActivated(int recordRow);
    void footerReady();
    void queryFailed(const QString &message);
    // The rows were replaced (not merely extended by scrolling).
    void rowsChanged();
    void contextMenuAt(const QPoint &globalPos);
    // Editable columns: the operator changed a cell (ticked it, typed a number); a button cell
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
    void cancelWork();
    void setLoading(bool on);
    void showFooter();
    void showPendingFooter();
    QString channel(const char *what) const;
    // Cells the operator may change: keys go to them (Space ticks the row, a digit starts the
    // number) and a click on a button cell presses it.
    void setUpEditing();
    bool editKey(const QKeyEvent &key);

    QString m_caption;
    QString m_dataSource;
    Presentation m_presentation = Presentation::Table;
    QTableView *m_view;
    RecordSetModel *m_model;
    GridFooter *m_footer;
    QTableView *m_card = nullptr;
    CardModel *m_cardModel = nullptr;
    QLabel *m_pending;
    BackgroundQueries *m_totals = nullptr;
    BackgroundQueries *m_loader = nullptr;
    const Database *m_db = nullptr;
    PagedQuery m_statement;
    QVector<QString> m_footerTexts;
    bool m_footerPending = false;
    bool m_loading = false;
    bool m_settingIndicator = false;
};
