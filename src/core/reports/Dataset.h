#pragma once

#include "ReportTemplate.h"
#include "data/CellFormat.h"
#include "data/Money.h"
#include "data/PagedQuery.h"
#include "data/RecordSet.h"

#include <QString>
#include <QVector>
#include <functional>

class Database;

// Where a list's rows come from when it is printed or exported: the list's own statement, run
// again in full and streamed a row at a time, or (for a short list handed over whole) the rows
// it holds.
class RowSource
{
public:
    RowSource() = default;
    explicit RowSource(PagedQuery statement) : m_statement(std::move(statement)) {}
    explicit RowSource(RecordSet rows) : m_rows(std::move(rows)) {}

    bool isStatement() const { return m_statement.isValid(); }
    const PagedQuery &statement() const { return m_statement; }

    // The values of `fields` of every row in order (NULL for a field the rows lack, and for a
    // card password whatever the rows hold); stops when `row` says false. False with the
    // engine's text when the rows cannot be read to the end.
    using Row = std::function<bool(const QVector<QVariant> &values)>;
    bool forEach(const Database &db, const QStringList &fields, const Row &row, QString *error = nullptr) const;

    // A password never leaves the database through a list, a report or a file.
    static bool isSecret(const QString &field);

private:
    PagedQuery m_statement;
    RecordSet m_rows;
};

// One list's data as reports and export see it: named "frx" + the list's data source, its
// shown columns with their captions, formats and footers, and its rows.
struct Dataset
{
    struct Field
    {
        QString field;
        QString caption;
        CellFormat format;
        ReportTemplate::Total footer = ReportTemplate::Total::None;
    };

    QString name;      // frxds_jbtj
    QString caption;   // the tab's or view's caption: a sheet's name, a report's title
    QVector<Field> fields;
    RowSource rows;

    const Field *field(const QString &name) const;
    QStringList fieldNames() const;
};

// A column's sum or count over rows, exact: money in units, numbers to four places.
class ColumnTotal
{
public:
    ColumnTotal(const CellFormat &format, ReportTemplate::Total total) : m_format(format), m_total(total) {}

    void add(const QVariant &stored);
    bool isNone() const { return m_total == ReportTemplate::Total::None; }
    bool overflowed() const { return m_overflow; }
    qint64 count() const { return m_count; }
    // The total as a value of the column's own kind (money in stored units), or the count.
    QVariant value() const;
    // As the grid's footer shows it.
    QString text() const;

private:
    CellFormat m_format;
    ReportTemplate::Total m_total;
    Money m_sum;
    qint64 m_count = 0;
    bool m_overflow = false;
};

namespace ReportValue {
// A stored value of a column of `source` kind printed in a template column's format.
QString text(const QVariant &stored, const CellFormat &source, ReportTemplate::Format format);
}
