/*
 * Maps the rows of one schema table to Record objects and back. readRow turns stored values into
 * Money, bool, double, qlonglong or date-time form through fromStored. toStored converts edited
 * values back before save binds them. Every value travels as a bound parameter; only table and
 * column names taken from the schema are spliced into the SQL text. deleteRecord runs its in-use
 * checks and the delete inside one Transaction, which is committed only after exactly one row is
 * deleted.
 */
#include "RecordStore.h"

#include "Database.h"
#include "DbTime.h"
#include "Query.h"
#include "Transaction.h"

#include <QSqlRecord>

Money Record::money(const QString &column) const
{
    const QVariant v = value(column);
    // A value that already holds a Money is returned as it is. Anything else, such as stored units
    // read from the file or a null, goes through Money::fromStored.
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromStored(v);
}

RecordStore::RecordStore(Database &db, const QString &table, const QString &codeColumn)
    : m_db(db), m_table(Schema::table(table)), m_codeColumn(codeColumn.toUpper())
{
    Q_ASSERT(m_table);
}

QVariant RecordStore::toStored(ColumnKind kind, const QVariant &v)
{
    switch (kind) {
    case ColumnKind::Money:
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toStored();
        // A plain number is taken as an amount, not as stored units: 12.5 goes through
        // Money::fromDouble before toStored.
        return v.isNull() ? QVariant() : Money::fromDouble(v.toDouble()).toStored();
    case ColumnKind::DateTime:
        if (v.typeId() == QMetaType::QDate)
            return DbTime::toStored(v.toDate());
        // A null date-time binds as a null that is typed as text, whereas the other kinds bind an
        // untyped null.
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : DbTime::toStored(v.toDateTime());
    case ColumnKind::YesNo:
        return v.isNull() ? QVariant() : QVariant(v.toBool() ? 1 : 0);
    case ColumnKind::Number:
        return v.isNull() ? QVariant() : QVariant(v.toDouble());
    case ColumnKind::Integer:
    case ColumnKind::Auto:
        return v.isNull() ? QVariant() : QVariant(v.toLongLong());
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        // An empty text is stored as '', never NULL: a comparison such as dptname<>'服务类'
        // skips a NULL row.
        const QString s = v.toString();
        return QVariant(s.isNull() ? QStringLiteral("") : s);
    }
    default:
        return v;
    }
}

QVariant RecordStore::fromStored(ColumnKind kind, const QVariant &v)
{
    // A null money column reads as a default-constructed Money, the same value newRecord gives.
    // Other kinds keep the null.
    if (v.isNull())
        return kind == ColumnKind::Money ? QVariant::fromValue(Money()) : v;
    switch (kind) {
    case ColumnKind::Money: return QVariant::fromValue(Money::fromStored(v));
    case ColumnKind::DateTime: return DbTime::fromStored(v);
    case ColumnKind::YesNo: return v.toLongLong() != 0;
    case ColumnKind::Number: return v.toDouble();
    case ColumnKind::Integer:
    case ColumnKind::Auto: return v.toLongLong();
    default: return v;
    }
}

Record RecordStore::readRow(Query &q) const
{
    Record r;
    const QSqlRecord rec = q.raw().record();
    const QString autoCol = m_table->autoColumn();
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        const ColumnDef *def = m_table->column(name);
        const QVariant v = def ? fromStored(def->kind, q.value(i)) : q.value(i);
        // The auto column's value is also copied into r.id, matched case-insensitively, so a
        // record that is read back is not isNew() and save updates it.
        if (!autoCol.isEmpty() && name.compare(autoCol, Qt::CaseInsensitive) == 0)
            r.id = q.value(i);
        r.setValue(name, v);
    }
    return r;
}

RecordStore::Lookup RecordStore::findByCode(const QString &code) const
{
    Lookup out;
    Query q(m_db, QStringLiteral("select * from %1 where %2 = :A").arg(m_table->name, m_codeColumn));
    q.bind(QStringLiteral(":A"), code);
    if (!q.exec()) {
        out.error = q.error();
        return out;
    }
    // ok means the statement ran. A code that matches no row still gives ok true, with record left
    // empty.
    out.ok = true;
    if (q.next())
        out.record = readRow(q);
    return out;
}

std::optional<Record> RecordStore::findById(const QVariant &id) const
{
    Query q(m_db, QStringLiteral("select * from %1 where %2 = :A").arg(m_table->name, m_table->autoColumn()));
    q.bind(QStringLiteral(":A"), id);
    if (!q.execFirst())
        return std::nullopt;
    return readRow(q);
}

Record RecordStore::newRecord() const
{
    Record r;
    for (const ColumnDef &c : m_table->columns) {
        switch (c.kind) {
        // The auto column is left out and id stays null, so the first save inserts the record.
        case ColumnKind::Auto: break;
        case ColumnKind::Money: r.setValue(c.name, QVariant::fromValue(Money())); break;
        case ColumnKind::Number: r.setValue(c.name, 0.0); break;
        case ColumnKind::Integer: r.setValue(c.name, 0LL); break;
        case ColumnKind::YesNo: r.setValue(c.name, false); break;
        case ColumnKind::DateTime: r.setValue(c.name, QDateTime()); break;
        case ColumnKind::Blob: r.setValue(c.name, QByteArray()); break;
        default: r.setValue(c.name, QString()); break;
        }
    }
    return r;
}

bool RecordStore::save(Record &record, QString *error) const
{
    QStringList cols;
    // Only the columns the record holds are written, and the auto column never is.
    for (const ColumnDef &c : m_table->columns)
        if (c.kind != ColumnKind::Auto && record.contains(c.name))
            cols << c.name;
    QString sql;
    if (record.isNew()) {
        QStringList params;
        for (int i = 0; i < cols.size(); ++i)
            params << QStringLiteral(":p%1").arg(i);
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_table->name, cols.join(u','), params.join(u','));
    } else {
        QStringList sets;
        for (int i = 0; i < cols.size(); ++i)
            sets << QStringLiteral("%1 = :p%2").arg(cols[i]).arg(i);
        sql = QStringLiteral("update %1 set %2 where %3 = :id")
                  .arg(m_table->name, sets.join(u','), m_table->autoColumn());
    }
    Query q(m_db, sql);
    for (int i = 0; i < cols.size(); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), toStored(m_table->column(cols[i])->kind, record.value(cols[i])));
    if (!record.isNew())
        q.bind(QStringLiteral(":id"), record.id);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return false;
    }
    if (record.isNew()) {
        // The new id is also written into the auto column's value, so the record matches what a
        // re-read would return.
        record.id = q.lastInsertId();
        record.setValue(m_table->autoColumn(), record.id);
    }
    return true;
}

OpResult RecordStore::deleteRecord(const QVariant &id, const QString &code, const QString &kind,
                                   const std::vector<InUse> &checks) const
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::deletion(kind, code, false);
    for (const InUse &check : checks) {
        Query used(m_db, check.sql);
        used.bind(QStringLiteral(":A"), check.key);
        // The first check that finds a row ends the deletion with its refusal. A check statement
        // that fails reports the deletion as failed instead of going on.
        if (used.execFirst())
            return check.refusal;
        if (used.failed())
            return OpResult::deletion(kind, code, false);
    }
    Query q(m_db, QStringLiteral("delete from %1 where %2 = :A").arg(m_table->name, m_table->autoColumn()));
    q.bind(QStringLiteral(":A"), id);
    // The conditions are short-circuited in order. A row that is already gone affects 0 rows, so
    // there is no commit and the result is a failure.
    const bool ok = q.exec() && q.numRowsAffected() == 1 && tx.commit();
    return OpResult::deletion(kind, code, ok);
}
