#pragma once

#include "GridColumn.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <QAbstractTableModel>
#include <QVector>
#include <functional>

class Database;

// A read-only table model showing the fields of the column specs, over either a whole record set
// (a short list: sorted and filtered here) or a paged query (a list of any length: rows are read
// a page at a time as the view scrolls, and a sort asks the database for the new order).
//
// Rows are addressed two ways: the model's row (what the view shows, in shown order) and the
// record row (an index into recordSet(), in the order the rows were read).
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;
    static constexpr int PageSize = 200;

    explicit RecordSetModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    // Whole mode: these rows and no more.
    void setRecordSet(const RecordSet &rs);
    // Paged mode: the first page of the query now (or the one already read), the rest as the
    // view asks.
    void setQuery(const Database &db, const PagedQuery &query, const std::optional<RecordSet> &firstPage = {});
    bool isPaged() const { return m_db != nullptr; }
    const PagedQuery &query() const { return m_query; }
    // Reads the query again from the start, then on until the row with this value of the unique
    // field is loaded, if the query still lists it within `reach` rows (a row far down the list
    // is not worth reading a list of a million for). Its record row, or -1.
    int requery(const QVariant &keepUnique, int reach = PageSize);

    const RecordSet &recordSet() const { return m_rs; }
    const QVector<GridColumn> &columns() const { return m_columns; }
    // Whole mode: shows only the record rows the function accepts (an empty one: all).
    void setRowFilter(std::function<bool(const RecordSet &, int)> filter);

    int recordRow(int modelRow) const { return modelRow >= 0 && modelRow < m_map.size() ? m_map[modelRow] : -1; }
    int modelRow(int recordRow) const;
    // The error of the last read that failed; empty after a good one.
    QString lastError() const { return m_error; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An editable cell changed by the operator: a tick (CheckStateRole) or a whole number
    // within the column's limit (EditRole); anything else is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Changes a value from the program (no cellEdited).
    void setValue(int recordRow, int column, const QVariant &value);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order) override;
    // Sorts and, for a paged list, reads it again through the row with this unique value. That
    // row's record row, or -1.
    int sortKeeping(int column, Qt::SortOrder order, const QVariant &keepUnique, int reach = PageSize);

    // The stored value of a record row's column.
    QVariant rawValue(int recordRow, int column) const;

signals:
    void readFailed(const QString &error);
    void cellEdited(int recordRow, int column, const QVariant &before);

private:
    void mapFields();
    void rebuildMap();
    void appendRows(const RecordSet &rows);
    RecordSet nextPage();

    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    RecordSet m_rs;
    QVector<int> m_map;
    std::function<bool(const RecordSet &, int)> m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    const Database *m_db = nullptr;
    PagedQuery m_query;
    bool m_more = false;
    bool m_announcing = false;
    QString m_error;
};
