#pragma once

#include "Money.h"
#include "RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class Database;

// A prepared statement with named parameters (":A", ":B", ...). Values are always bound, never
// spliced into the text. Money binds as its stored units, date-times in the stored text form.
class Query
{
public:
    Query(const Database &db, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Query &bind(const QString &name, const QVariant &value);
    // A text is always a text: an empty one binds as '', never as NULL.
    Query &bind(const QString &name, const QString &value)
    {
        return bind(name, QVariant(value.isNull() ? QStringLiteral("") : value));
    }
    Query &bind(const QString &name, const char16_t *value) { return bind(name, QString::fromUtf16(value)); }
    Query &bind(const QString &name, int value) { return bind(name, QVariant(value)); }
    Query &bind(const QString &name, qlonglong value) { return bind(name, QVariant(value)); }
    Query &bind(const QString &name, double value) { return bind(name, QVariant(value)); }
    Query &bind(const QString &name, bool value) { return bind(name, QVariant(value ? 1 : 0)); }
    Query &bind(const QString &name, Money value);
    Query &bind(const QString &name, const QDateTime &value);
    Query &bind(const QString &name, const QDate &value);

    bool exec();
    bool next() { return m_q.next(); }
    QVariant value(int i) const { return m_q.value(i); }
    QVariant value(const QString &column) const { return m_q.value(column); }
    // exec(), then true when a first row exists (positioned on it).
    bool execFirst();
    // exec(), then every row; no rows when the statement fails.
    RecordSet fetch();
    qint64 numRowsAffected() const { return m_rowsAffected; }
    QVariant lastInsertId() const { return m_lastInsertId; }

    bool failed() const { return m_failed; }
    // The engine's own message for the last failure.
    QString error() const { return m_error; }
    QSqlQuery &raw() { return m_q; }

private:
    const Database &m_db;
    QString m_sql;
    QSqlQuery m_q;
    bool m_prepared = false;
    bool m_failed = false;
    QString m_error;
    QVariant m_lastInsertId;
    qint64 m_rowsAffected = -1;
};

namespace Sql {
// The operator-facing form of an engine error: "错误原因：" followed by the engine's text.
QString reason(const QString &engineText);
QString engineText(const QSqlError &e);
}
