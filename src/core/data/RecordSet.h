#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// The rows of a query as the core hands them to screens: column names and values, read once.
// Money columns hold their stored units; date-times their stored text.
class RecordSet
{
public:
    RecordSet() = default;
    RecordSet(QStringList columns, QVector<QVector<QVariant>> rows);
    static RecordSet fromQuery(QSqlQuery &q);

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Case-insensitive; -1 when absent.
    int column(const QString &name) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    const QVector<QVariant> &row(int r) const { return m_rows[r]; }
    // Adds the rows of a record set with the same columns (the next page of a list).
    void append(const RecordSet &more);
    // Changes one value (a cell the operator edits); false when there is no such cell.
    bool setValue(int row, int column, const QVariant &value);
    // Adds a row with the record set's columns.
    void appendRow(const QVector<QVariant> &values);

private:
    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
};
