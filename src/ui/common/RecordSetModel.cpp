/*
 * Adapts a RecordSet to the grid's columns. It works in one of two modes: a fixed set, where rows
 * are filtered and sorted in memory through m_map, or a paged query, read page by page through
 * canFetchMore/fetchMore and sorted by running the query again with a new order. m_map maps shown
 * rows to record rows, and m_fieldIndex maps grid columns to record set columns; mapFields
 * rebuilds it after the columns or the data change. m_announcing blocks fetching while a reset or
 * insertion is under way, and read errors are reported through readFailed.
 */
#include "RecordSetModel.h"

#include "data/Money.h"

#include <algorithm>
#include <numeric>

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapFields();
    endResetModel();
}

// Clearing m_db switches to in-memory mode; the existing filter and sort are applied again by
// rebuildMap.
void RecordSetModel::setRecordSet(const RecordSet &rs)
{
    beginResetModel();
    m_db = nullptr;
    m_query = {};
    m_more = false;
    m_error.clear();
    m_rs = rs;
    mapFields();
    rebuildMap();
    endResetModel();
}

// A supplied first page saves a read. The sort column is cleared because the query's own order now
// holds.
void RecordSetModel::setQuery(const Database &db, const PagedQuery &query, const std::optional<RecordSet> &firstPage)
{
    m_db = &db;
    m_query = query;
    m_sortColumn = -1;
    if (!firstPage) {
        requery({});
        return;
    }
    m_announcing = true;
    beginResetModel();
    m_rs = RecordSet();
    m_map.clear();
    m_error.clear();
    // A full page means more rows may follow; a shorter one means the query is exhausted.
    m_more = firstPage->rowCount() >= PageSize;
    appendRows(*firstPage);
    mapFields();
    endResetModel();
    m_announcing = false;
}

// Returns the shown row holding keepUnique, or -1. reach is how many rows must be read for that
// row to be included.
int RecordSetModel::requery(const QVariant &keepUnique, int reach)
{
    m_announcing = true;
    beginResetModel();
    m_rs = RecordSet();
    m_map.clear();
    m_more = true;
    m_error.clear();
    int found = -1;
    if (m_db) {
        // One read as far as the kept row may be: a sort by a column without an index costs
        // one pass over the table, so it is not worth a second.
        const int limit = keepUnique.isNull() ? PageSize : qMax(PageSize, reach);
        QString error;
        const RecordSet rows = m_query.page(*m_db, std::nullopt, limit, &error);
        if (error.isEmpty()) {
            m_more = rows.rowCount() == limit;
            appendRows(rows);
            const int c = m_rs.column(m_query.uniqueField());
            // In paged mode record rows and shown rows coincide, so the record row found is also
            // the row to show.
            for (int r = 0; r < m_rs.rowCount() && found < 0 && !keepUnique.isNull(); ++r)
                if (m_rs.value(r, c) == keepUnique)
                    found = r;
        } else {
            m_error = error;
            m_more = false;
        }
    }
    mapFields();
    endResetModel();
    m_announcing = false;
    // Emitted after the reset, so views already show the emptied model.
    if (!m_error.isEmpty())
        emit readFailed(m_error);
    return found;
}

// Keyset paging: the key of the last row read is the starting point, and with no rows yet the read
// starts from the beginning. An error clears m_more, which stops any further fetching.
RecordSet RecordSetModel::nextPage()
{
    std::optional<PagedQuery::Key> last;
    if (m_rs.rowCount() > 0)
        last = m_query.keyOf(m_rs, m_rs.rowCount() - 1);
    QString error;
    const RecordSet rows = m_query.page(*m_db, last, PageSize, &error);
    if (!error.isEmpty()) {
        m_error = error;
        m_more = false;
        return {};
    }
    m_more = rows.rowCount() == PageSize;
    return rows;
}

void RecordSetModel::appendRows(const RecordSet &rows)
{
    const int first = m_rs.rowCount();
    m_rs.append(rows);
    for (int r = first; r < m_rs.rowCount(); ++r)
        m_map << r;
}

// In memory, the result is the row's position in m_map, or -1 when the filter hides it.
int RecordSetModel::modelRow(int recordRow) const
{
    // A paged list shows its rows in the order they were read.
    if (m_db)
        return recordRow >= 0 && recordRow < m_map.size() ? recordRow : -1;
    return int(m_map.indexOf(recordRow));
}

bool RecordSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while a reset or an insertion is under way: rows read then would overlap the change
    // being announced.
    return !parent.isValid() && m_db && m_more && !m_announcing;
}



void RecordSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const RecordSet rows = nextPage();
    if (!m_error.isEmpty()) {
        emit readFailed(m_error);
        return;
    }
    if (rows.isEmpty())
        return;
    m_announcing = true;
    // New rows are numbered from the current end. Example: 200 shown plus 50 read are announced as
    // rows 200 to 249.
    beginInsertRows({}, int(m_map.size()), int(m_map.size()) + rows.rowCount() - 1);
    // A set with no columns takes the page's columns, so the appended rows have fields to map.
    if (m_rs.columnCount() == 0)
        m_rs = RecordSet(rows.columns(), {});
    appendRows(rows);
    mapFields();
    endInsertRows();
    m_announcing = false;
}

void RecordSetModel::sort(int column, Qt::SortOrder order)
{
    sortKeeping(column, order, {});
}

// An out-of-range column records the sort but reorders nothing and returns -1. In memory, m_map is
// reordered in place under layoutChanged.
int RecordSetModel::sortKeeping(int column, Qt::SortOrder order, const QVariant &keepUnique, int reach)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0 || column >= m_columns.size())
        return -1;
    if (m_db) {
        m_query = m_query.orderedBy(m_columns[column].field, order == Qt::DescendingOrder);
        return requery(keepUnique, reach);
    }
    emit layoutAboutToBeChanged();
    rebuildMap();
    emit layoutChanged();
    return -1;
}

// The filter only takes effect in memory; rebuildMap ignores it for a paged query.
void RecordSetModel::setRowFilter(std::function<bool(const RecordSet &, int)> filter)
{
    beginResetModel();
    m_filter = std::move(filter);
    rebuildMap();
    endResetModel();
}

void RecordSetModel::rebuildMap()
{
    m_map.clear();
    for (int r = 0; r < m_rs.rowCount(); ++r)
        if (m_db || !m_filter || m_filter(m_rs, r))
            m_map << r;
    if (m_db || m_sortColumn < 0 || m_sortColumn >= m_columns.size())
        return;
    const int column = m_sortColumn;
    const bool numeric = m_columns[column].isNumeric();
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_map.begin(), m_map.end(), [&](int a, int b) {
        const QVariant va = rawValue(a, column), vb = rawValue(b, column);
        int c = 0;
        if (numeric) {
            const double da = va.toDouble(), db = vb.toDouble();
            c = da < db ? -1 : da > db ? 1 : 0;
        } else {
            c = va.toString().compare(vb.toString(), Qt::CaseInsensitive);
        }
        return descending ? c > 0 : c < 0;
    });
}

void RecordSetModel::mapFields()
{
    m_fieldIndex.clear();
    for (const GridColumn &c : m_columns)
        m_fieldIndex << m_rs.column(c.field);
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_map.size());
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordSetModel::rawValue(int recordRow, int column) const
{
    if (column < 0 || column >= m_fieldIndex.size())
        return {};
    return m_rs.value(recordRow, m_fieldIndex[column]);
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_map.size())
        return {};
    const GridColumn &c = m_columns[index.column()];
    const QVariant v = rawValue(m_map[index.row()], index.column());
    switch (role) {
    case Qt::DisplayRole: return c.format(v);
    // An integer column edits as rounded text; for example, 3.6 becomes "4".
    case Qt::EditRole: return c.kind == GridColumn::Kind::Integer ? QVariant(QString::number(qRound64(v.toDouble()))) : v;
    case Qt::TextAlignmentRole:
        return int((c.isNumeric()                                          ? Qt::AlignRight
                    : c.centred || c.kind == GridColumn::Kind::YesNo ? Qt::AlignHCenter
                                                                      : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (c.kind == GridColumn::Kind::YesNo)
            return v.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case SortRole:
        if (c.isNumeric())
            return v.isNull() ? 0.0 : v.toDouble();
        return v;
    default: return {};
    }
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_columns[index.column()].editable)
        return f;
    // Editable YesNo columns are toggled by their check box; other editable columns are edited as
    // text.
    return f | (m_columns[index.column()].kind == GridColumn::Kind::YesNo ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

// Only two edits are accepted. A YesNo check state is stored as 1 or 0. Integer text must lie
// between 0 and editLimit: with a limit of 99, " 12 " stores 12, while "-1" or "abc" is refused.
bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_map.size() || !m_columns[index.column()].editable)
        return false;
    const GridColumn &c = m_columns[index.column()];
    QVariant stored;
    if (c.kind == GridColumn::Kind::YesNo && role == Qt::CheckStateRole) {
        stored = qlonglong(value.toInt() == Qt::Checked ? 1 : 0);
    } else if (c.kind == GridColumn::Kind::Integer && role == Qt::EditRole) {
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (!ok || n < 0 || n > c.editLimit)
            return false;
        stored = n;
    } else {
        return false;
    }
    const int record = m_map[index.row()];
    const QVariant before = rawValue(record, index.column());
    setValue(record, index.column(), stored);
    // Carries the value before the edit, so a listener can write the change elsewhere or put the
    // old value back.
    emit cellEdited(record, index.column(), before);
    return true;
}

void RecordSetModel::setValue(int recordRow, int column, const QVariant &value)
{
    if (column < 0 || column >= m_fieldIndex.size() || !m_rs.setValue(recordRow, m_fieldIndex[column], value))
        return;
    // dataChanged is sent only when the row is currently shown.
    const int shown = modelRow(recordRow);
    if (shown >= 0)
        emit dataChanged(index(shown, column), index(shown, column));
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].caption;
    // Every horizontal section is centred, including those beyond the known columns.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
