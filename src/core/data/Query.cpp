/*
 * Runs one SQL statement through a QSqlQuery. The statement is either taken from the Database's
 * store of prepared statements or freshly prepared forward-only, and it is handed back to that
 * store once finished when the Query is destroyed. The bind overloads turn Money, dates and flags
 * into their stored forms. exec records the engine's error text, the last insert id and the rows
 * affected.
 */
#include "Query.h"

#include "Database.h"
#include "DbTime.h"

#include <QSqlError>

Query::Query(const Database &db, const QString &sql) : m_db(db), m_sql(sql)
{
    // A kept statement for the same text skips preparing, since it is already known to be
    // prepared.
    if (auto kept = db.takePrepared(sql)) {
        m_q = *kept;
        m_prepared = true;
        return;
    }
    m_q = QSqlQuery(db.connection());
    m_q.setForwardOnly(true);
    m_prepared = m_q.prepare(sql);
    // A failed prepare leaves m_prepared false, so exec returns false without running and the
    // destructor keeps nothing.
    if (!m_prepared) {
        m_failed = true;
        m_error = Sql::engineText(m_q.lastError());
    }
}

Query::~Query()
{
    if (!m_prepared)
        return;
    // Reset, so that the kept statement holds no read or write lock.
    m_q.finish();
    m_db.keepPrepared(m_sql, m_q);
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_q.bindValue(name, value);
    return *this;
}

Query &Query::bind(const QString &name, Money value)
{
    return bind(name, value.toStored());
}

Query &Query::bind(const QString &name, const QDateTime &value)
{
    return bind(name, DbTime::toStored(value));
}

Query &Query::bind(const QString &name, const QDate &value)
{
    return bind(name, DbTime::toStored(value));
}

bool Query::exec()
{
    if (!m_prepared)
        return false;
    if (!m_q.exec()) {
        m_failed = true;
        m_error = Sql::engineText(m_q.lastError());
        return false;
    }
    m_failed = false;
    m_error.clear();
    // A statement without rows is done; finishing it at once keeps it from holding the
    // transaction open.
    m_lastInsertId = m_q.lastInsertId();
    m_rowsAffected = m_q.numRowsAffected();
    if (!m_q.isSelect())
        m_q.finish();
    return true;
}

bool Query::execFirst()
{
    return exec() && m_q.next();
}

RecordSet Query::fetch()
{
    if (!exec())
        return {};
    return RecordSet::fromQuery(m_q);
}

namespace Sql {

QString reason(const QString &engineText)
{
    return QStringLiteral("错误原因：") + engineText;
}

QString engineText(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    // Falls back to the generic text when the engine gives no message of its own.
    return db.isEmpty() ? e.text().trimmed() : db;
}

}
