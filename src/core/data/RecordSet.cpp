/*
 * Copies a query's result into memory in one pass, with the column names upper-cased, so the rows
 * stay readable after the QSqlQuery is finished or reused. Lookups out of range return an invalid
 * QVariant, or false, instead of indexing the vectors.
 */
#include "RecordSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

RecordSet::RecordSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

RecordSet RecordSet::fromQuery(QSqlQuery &q)
{
    RecordSet rs;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i)
        rs.m_columns << rec.fieldName(i).toUpper();
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        rs.m_rows.push_back(std::move(row));
    }
    return rs;
}

int RecordSet::column(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[row][column];
}

QVariant RecordSet::value(int row, const QString &column) const
{
    return value(row, this->column(column));
}

void RecordSet::append(const RecordSet &more)
{
    // A set with no columns yet, such as a default-constructed one, takes the columns of the first
    // page appended to it.
    if (m_columns.isEmpty())
        m_columns = more.m_columns;
    m_rows += more.m_rows;
}

bool RecordSet::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return false;
    m_rows[row][column] = value;
    return true;
}

void RecordSet::appendRow(const QVector<QVariant> &values)
{
    QVector<QVariant> row = values;
    // Pads missing values with null QVariants or drops extra ones: two values for four columns
    // leave the last two null.
    row.resize(m_columns.size());
    m_rows.push_back(std::move(row));
}
