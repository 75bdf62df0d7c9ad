#pragma once

#include "GridColumn.h"
#include "data/RecordSet.h"
#include "reports/ReportTemplates.h"

#include <QWidget>
#include <functional>

class QMenu;
class QTableView;
class RecordSetModel;
class GridFooter;
class GridFilterProxy;

// The one grid of the program: read-only, whole rows, columns from specs, a footer row with
// sums and counts, sorting by a click on a caption, and the pop-up menu (打印, 打印预览,
// 数据导出, 报表编辑器). Its objectName is the grid's name; report templates are keyed by it.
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
    void setFitToWidth(bool fit);

    // Rows shown (after the row filter).
    int rowCount() const;
    // The current row as an index into the record set; -1 when there is none.
    int currentRow() const;
    bool hasCurrent() const { return currentRow() >= 0; }
    QVariant currentValue(const QString &field) const;
    QVariant value(int recordRow, const QString &field) const;
    bool setCurrentRow(int recordRow);
    // The record row whose field equals value; -1 when none.
    int findRow(const QString &field, const QVariant &value) const;
    // The text shown in the given shown row (0 = top) and column.
    QString cellText(int shownRow, const QString &field) const;

    // Shows only the record rows for which the function returns true; an empty one shows all.
    void setRowFilter(std::function<bool(const RecordSet &, int)> filter);

    // The footer text of a column ("" when it has no footer).
    QString footerText(const QString &field) const;

    QTableView *view() const { return m_view; }
    QMenu *popupMenu() const { return m_menu; }
    // Builds the pop-up menu with the stored templates of this grid.
    void buildPopupMenu(const QVector<ReportTemplates::Entry> &templates);

signals:
    void currentRowChanged(int recordRow);
    void rowActivated(int recordRow);   // double click or Enter
    void exportRequested();
    void designerRequested();
    void printRequested(const QString &templateName);
    void previewRequested(const QString &templateName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int toRecordRow(int shownRow) const;
    void selectFirstIfNone();

    QTableView *m_view;
    RecordSetModel *m_model;
    GridFilterProxy *m_proxy;
    GridFooter *m_footer;
    QMenu *m_menu = nullptr;
};
