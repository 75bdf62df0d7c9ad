#pragma once

#include "GridColumn.h"
#include "data/RecordSet.h"

#include <QAbstractTableModel>
#include <QVector>

// A read-only table model over a record set, showing the fields of the column specs.
class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit RecordSetModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    void setRecordSet(const RecordSet &rs);
    const RecordSet &recordSet() const { return m_rs; }
    const QVector<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QVariant rawValue(int row, int column) const;

private:
    void mapFields();
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;
    RecordSet m_rs;
};
