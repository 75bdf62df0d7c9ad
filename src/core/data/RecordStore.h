#pragma once

#include "Money.h"
#include "OpResult.h"
#include "Schema.h"

#include <QDateTime>
#include <QVariantMap>
#include <optional>
#include <vector>

class Database;
class Query;

// One row of a table as the record dialogs edit it: column -> value, with money as Money,
// date-times as QDateTime, yes/no as bool, numbers as double, integers as qlonglong.
class Record
{
public:
    QVariant id;   // the auto column's value; null for a record not stored yet

    bool isNew() const { return id.isNull(); }
    QVariant value(const QString &column) const { return m_values.value(column.toUpper()); }
    void setValue(const QString &column, const QVariant &v) { m_values.insert(column.toUpper(), v); }
    bool contains(const QString &column) const { return m_values.contains(column.toUpper()); }
    QStringList columns() const { return m_values.keys(); }

    QString text(const QString &column) const { return value(column).toString(); }
    Money money(const QString &column) const;
    double number(const QString &column) const { return value(column).toDouble(); }

private:
    QVariantMap m_values;
};

// Finds a row by its code and stores edited rows: the code-keyed record pattern shared by the
// dialogs for users, groups, grades, schemes, categories, products, exchange goods and staff.
class RecordStore
{
public:
    RecordStore(Database &db, const QString &table, const QString &codeColumn);

    struct Lookup
    {
        bool ok = false;                // false when the statement failed
        QString error;                  // the engine's message then
        std::optional<Record> record;   // the first row with that code
    };
    // Exact match on the code (case-insensitive like every text column).
    Lookup findByCode(const QString &code) const;
    std::optional<Record> findById(const QVariant &id) const;

    // A new record with the table's defaults (0 for numbers, false for yes/no, empty texts).
    Record newRecord() const;
    // Inserts a new record (and sets its id) or updates a stored one; only the columns the
    // record holds are written.
    bool save(Record &record, QString *error) const;

    // What keeps a row from being deleted: a statement that finds a row using it (":A" bound to
    // key) and what the operator is told then.
    struct InUse
    {
        QString sql;
        QVariant key;
        OpResult refusal;
    };
    // Deletes the one row with that id, unless a check finds it in use; checks and deletion in
    // one transaction. Reported as "<kind>编码为【<code>】删除成功！" or "…删除失败" (also when
    // the row is already gone).
    OpResult deleteRecord(const QVariant &id, const QString &code, const QString &kind,
                          const std::vector<InUse> &checks = {}) const;

    const TableDef &table() const { return *m_table; }
    QString codeColumn() const { return m_codeColumn; }

    static QVariant toStored(ColumnKind kind, const QVariant &v);
    static QVariant fromStored(ColumnKind kind, const QVariant &v);

private:
    Record readRow(Query &q) const;

    Database &m_db;
    const TableDef *m_table;
    QString m_codeColumn;
};
