#pragma once

#include "RecordSet.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Database;
class QSqlQuery;

// A list over a statement, read a page at a time in a fixed order. Pages follow each other by
// the values of the order's columns (keyset paging), so the thousandth page costs what the first
// does.
//
// The statement is a plain select of the rows (no ORDER BY, no LIMIT) whose result columns carry
// the names the order and the grids use; it runs as a subquery, which SQLite folds into the outer
// statement so that the order and the keyset conditions reach the tables' indexes.
class PagedQuery
{
public:
    struct SortKey
    {
        QString field;
        bool descending = false;
        // A column that never holds NULL gives the planner a plain range in either direction.
        bool notNull = false;
    };
    using Key = QVector<QVariant>;

    PagedQuery() = default;
    // `uniqueField` ends every order so that no two rows have the same key.
    PagedQuery(const QString &sql, const QVector<SortKey> &order, const QString &uniqueField);

    PagedQuery &bind(const QString &name, const QVariant &value);
    bool isValid() const { return !m_sql.isEmpty(); }

    // The same rows in another order (a click on a caption); ties keep the unique field's order.
    PagedQuery orderedBy(const QString &field, bool descending) const;
    const QVector<SortKey> &order() const { return m_order; }
    QString uniqueField() const { return m_unique; }

    // The key of a row of a page.
    Key keyOf(const RecordSet &rows, int row) const;

    // Up to `limit` rows after `after` (from the first row when there is none).
    RecordSet page(const Database &db, const std::optional<Key> &after, int limit, QString *error = nullptr) const;
    // One row of aggregates over every row, e.g. "count(*) as N, sum(KNAMT) as KNAMT".
    RecordSet aggregate(const Database &db, const QString &aggregates, QString *error = nullptr) const;
    // Every row in order, one at a time, for printing and export; stops when `row` says false.
    bool forEach(const Database &db, const std::function<bool(const QSqlQuery &)> &row, QString *error = nullptr) const;

    // The statement of every row in order, with its values, as forEach runs it.
    QString orderedStatement() const;
    const QVector<QPair<QString, QVariant>> &binds() const { return m_binds; }

private:
    QString orderBy() const;
    // The rows after the key.
    QString afterCondition(const Key &key, QVector<QPair<QString, QVariant>> &binds) const;
    RecordSet run(const Database &db, const QString &where, const QVector<QPair<QString, QVariant>> &extra,
                  const QString &tail, QString *error) const;

    QString m_sql;
    QVector<SortKey> m_order;
    QString m_unique;
    QVector<QPair<QString, QVariant>> m_binds;
};
