#include "RecordSetModel.h"

#include "data/Money.h"

RecordSetModel::RecordSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordSetModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    mapFields();
    endResetModel();
}

void RecordSetModel::setRecordSet(const RecordSet &rs)
{
    beginResetModel();
    m_rs = rs;
    mapFields();
    endResetModel();
}

void RecordSetModel::mapFields()
{
    m_fieldIndex.clear();
    for (const GridColumn &c : m_columns)
        m_fieldIndex << m_rs.column(c.field);
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rs.rowCount();
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordSetModel::rawValue(int row, int column) const
{
    if (column < 0 || column >= m_fieldIndex.size())
        return {};
    return m_rs.value(row, m_fieldIndex[column]);
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn &c = m_columns[index.column()];
    const QVariant v = rawValue(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return c.format(v);
    case Qt::TextAlignmentRole:
        return int((c.isNumeric() ? Qt::AlignRight : (c.kind == GridColumn::Kind::YesNo ? Qt::AlignHCenter : Qt::AlignLeft))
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

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].caption;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
