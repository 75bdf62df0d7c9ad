/*
 * Feeds a list's rows to reports and export, and reduces them to footer totals and printed texts.
 * RowSource::forEach walks either a held RecordSet or a re-run PagedQuery. It hands each row to a
 * callback as a vector ordered like the requested fields, with any secret field left null.
 * ColumnTotal is fed one stored value per row through add and read at the end through value or
 * text; once a sum overflows it stays overflowed. ReportValue::text turns one stored value into a
 * template column's format.
 */
#include "Dataset.h"

#include "data/DbTime.h"
#include "data/Money.h"

#include <QSqlQuery>
#include <QSqlRecord>

bool RowSource::isSecret(const QString &field)
{
    // Matches PWD in any case, so pwd or Pwd is withheld as well.
    return field.compare(u"PWD", Qt::CaseInsensitive) == 0;
}

bool RowSource::forEach(const Database &db, const QStringList &fields, const Row &row, QString *error) const
{
    // One vector is reused for every row: each slot is overwritten before the callback sees it, so
    // a callback must copy whatever it keeps.
    QVector<QVariant> values(fields.size());
    // Maps each requested field to a column index through the given lookup, or to -1 for a secret
    // field, so that field's slot stays a null QVariant.
    const auto positions = [&fields](const auto &indexOf) {
        QVector<int> at;
        for (const QString &f : fields)
            at << (isSecret(f) ? -1 : indexOf(f));
        return at;
    };
    if (!m_statement.isValid()) {
        // For held rows the positions come from the RecordSet's own lookup, and this path returns
        // true even when the callback stops early.
        const QVector<int> at = positions([this](const QString &f) { return m_rows.column(f); });
        for (int r = 0; r < m_rows.rowCount(); ++r) {
            for (int i = 0; i < at.size(); ++i)
                values[i] = at[i] >= 0 ? m_rows.value(r, at[i]) : QVariant();
            if (!row(values))
                break;
        }
        return true;
    }
    QVector<int> at;
    bool first = true;
    return m_statement.forEach(
        db,
        [&](const QSqlQuery &q) {
            // Positions are resolved once, from the first row's record, matching names without
            // case; a field the statement does not return maps to -1 and reads as null.
            if (first) {
                const QSqlRecord record = q.record();
                at = positions([&record](const QString &f) {
                    for (int i = 0; i < record.count(); ++i)
                        if (record.fieldName(i).compare(f, Qt::CaseInsensitive) == 0)
                            return i;
                    return -1;
                });
                first = false;
            }
            for (int i = 0; i < at.size(); ++i)
                values[i] = at[i] >= 0 ? q.value(at[i]) : QVariant();
            return row(values);
        },
        error);
}

const Dataset::Field *Dataset::field(const QString &name) const
{
    // The first field whose name matches without case wins; the pointer points into fields and is
    // good only while that vector is unchanged.
    for (const Field &f : fields)
        if (f.field.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const Field &f : fields)
        out << f.field;
    return out;
}

void ColumnTotal::add(const QVariant &stored)
{
    if (m_total == ReportTemplate::Total::None)
        return;
    // Every row counts, null or not, for both Count and Sum; only Sum goes on to add the value.
    ++m_count;
    if (m_total != ReportTemplate::Total::Sum || stored.isNull() || m_overflow)
        return;
    Money v;
    switch (m_format.kind) {
    case CellFormat::Kind::Money: v = Money::fromStored(stored); break;
    // Integer columns are rounded to whole units before adding, e.g. 2.5 adds 3.
    case CellFormat::Kind::Integer: v = Money::fromYuan(qRound64(stored.toDouble())); break;
    default: v = Money::fromDouble(stored.toDouble()); break;
    }
    // plus gives nothing when the sum would overflow; from then on add skips every value, value
    // returns null and text shows the overflow text.
    const std::optional<Money> sum = m_sum.plus(v);
    if (sum)
        m_sum = *sum;
    else
        m_overflow = true;
}

QVariant ColumnTotal::value() const
{
    if (m_total == ReportTemplate::Total::Count)
        return m_count;
    if (m_total == ReportTemplate::Total::None || m_overflow)
        return {};
    switch (m_format.kind) {
    case CellFormat::Kind::Money: return m_sum.toStored();
    // Whole units come from integer division by Money::Scale, so any fraction is dropped toward
    // zero.
    case CellFormat::Kind::Integer: return qlonglong(m_sum.units() / Money::Scale);
    default: return m_sum.toDouble();
    }
}

QString ColumnTotal::text() const
{
    if (m_overflow)
        return QStringLiteral("溢出");
    if (m_total == ReportTemplate::Total::Count)
        return QString::number(m_count);
    if (m_total == ReportTemplate::Total::None)
        return {};
    switch (m_format.kind) {
    case CellFormat::Kind::Money: return m_sum.toString(m_format.decimals);
    case CellFormat::Kind::Integer: return QString::number(m_sum.units() / Money::Scale);
    case CellFormat::Kind::Number:
        // A negative decimals count means no fixed precision, so the short form is used.
        return m_format.decimals < 0 ? m_sum.toShortString() : m_sum.toString(m_format.decimals);
    default: return m_sum.toShortString();
    }
}

namespace ReportValue {

QString text(const QVariant &stored, const CellFormat &source, ReportTemplate::Format format)
{
    if (stored.isNull())
        return {};
    using F = ReportTemplate::Format;
    const auto amount = [&] {
        return source.kind == CellFormat::Kind::Money ? Money::fromStored(stored) : Money::fromDouble(stored.toDouble());
    };
    const auto moment = [&](const QString &pattern) {
        const QDateTime dt = DbTime::fromStored(stored);
        return dt.isValid() ? dt.toString(pattern) : stored.toString();
    };
    const bool numeric = format == F::Money || format == F::Fixed2 || format == F::Integer;
    // A numeric format on a non-numeric column needs text that parses as a number after trimming:
    // " 12.5 " passes, "n/a" prints unchanged.
    if (numeric && !source.isNumeric()) {
        // A text that is no number prints as it is.
        bool ok = false;
        stored.toString().trimmed().toDouble(&ok);
        if (!ok)
            return stored.toString();
    }
    switch (format) {
    case F::Text: return source.text(stored);
    case F::Money: {
        // Grouped thousands: "12,345.60".
        const QString plain = amount().rounded(2).toString(2);
        const bool negative = plain.startsWith(u'-');
        QString whole = plain.mid(negative ? 1 : 0).section(u'.', 0, 0);
        for (int at = int(whole.size()) - 3; at > 0; at -= 3)
            whole.insert(at, u',');
        return (negative ? QStringLiteral("-") : QString()) + whole + u'.' + plain.section(u'.', 1, 1);
    }
    case F::Fixed2: return amount().rounded(2).toString(2);
    case F::Integer: {
        const Money m = amount().rounded(0);
        return QString::number(m.units() / Money::Scale);
    }
    case F::Date: return moment(QStringLiteral("yyyy-MM-dd"));
    case F::DateTime: return moment(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case F::YesNo: return CellFormat{CellFormat::Kind::YesNo}.text(stored);
    }
    // Reached only for a format value the switch does not list; the column's own formatting is
    // used.
    return source.text(stored);
}

}
