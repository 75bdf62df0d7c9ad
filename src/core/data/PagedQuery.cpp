/*
 * Runs keyset-paged reads over a stored select by wrapping it as subquery t, ordering by the sort
 * keys and, for a later page, adding a condition that keeps only rows after the last key seen. The
 * constructor and orderedBy put the unique field in every order, so keys are distinct and no row
 * is skipped or repeated between pages. Values from bind go into every statement; afterCondition
 * adds its own :KA parameters, which run binds next to them. aggregate and forEach run the stored
 * select without paging.
 */
#include "PagedQuery.h"

#include "Database.h"
#include "Query.h"

#include <QSqlError>
#include <QSqlQuery>

PagedQuery::PagedQuery(const QString &sql, const QVector<SortKey> &order, const QString &uniqueField)
    : m_sql(sql), m_order(order), m_unique(uniqueField.toUpper())
{
    // Uppercased so the comparison with m_unique, itself uppercased, ignores case.
    for (SortKey &k : m_order)
        k.field = k.field.toUpper();
    bool hasUnique = false;
    for (const SortKey &k : m_order)
        hasUnique = hasUnique || k.field == m_unique;
    // The unique field takes the last key's direction and counts as never NULL: order NAME desc
    // with unique ID becomes NAME desc, ID desc.
    if (!hasUnique)
        m_order.push_back({m_unique, !m_order.isEmpty() && m_order.last().descending, true});
}

PagedQuery &PagedQuery::bind(const QString &name, const QVariant &value)
{
    m_binds.push_back({name, value});
    return *this;
}

PagedQuery PagedQuery::orderedBy(const QString &field, bool descending) const
{
    PagedQuery q = *this;
    // A click replaces the whole order; the unique field follows in the same direction, or stands
    // alone when it was the clicked field.
    q.m_order = {{field.toUpper(), descending, field.toUpper() == m_unique}};
    if (field.toUpper() != m_unique)
        q.m_order.push_back({m_unique, descending, true});
    return q;
}

PagedQuery::Key PagedQuery::keyOf(const RecordSet &rows, int row) const
{
    Key key;
    // Values are read by field name and matched to the order by position in afterCondition.
    for (const SortKey &k : m_order)
        key << rows.value(row, k.field);
    return key;
}

QString PagedQuery::orderBy() const
{
    QStringList parts;
    for (const SortKey &k : m_order)
        parts << QStringLiteral("t.") + k.field + (k.descending ? QStringLiteral(" desc") : QString());
    return parts.join(u',');
}

QString PagedQuery::afterCondition(const Key &key, QVector<QPair<QString, QVariant>> &binds) const
{
    // SQLite sorts NULL below every value: in ascending order NULLs come first, in descending
    // order last.
    int n = 0;
    const auto param = [&](const QVariant &v) {
        const QString name = QStringLiteral(":KA%1").arg(n++);
        binds.push_back({name, v});
        return name;
    };
    const auto later = [&](const QString &col, const QVariant &v, bool ascending) -> QString {
        if (ascending)
            return v.isNull() ? col + QStringLiteral(" is not null") : col + QStringLiteral(" > ") + param(v);
        // After a NULL in descending order nothing in that column is later, so only ties on
        // further columns can follow.
        return v.isNull() ? QStringLiteral("0")
                          : QStringLiteral("(%1 < %2 or %1 is null)").arg(col, param(v));
    };
    const auto equal = [&](const QString &col, const QVariant &v) {
        return v.isNull() ? col + QStringLiteral(" is null") : col + QStringLiteral(" = ") + param(v);
    };
    QString cond = QStringLiteral("0");
    // Built from the last column outward, so for order A, B and key (a, b) the result is (A > a or
    // (A = a and (B > b or (B = b and 0)))); the innermost 0 excludes the row with the key itself.
    for (int i = int(m_order.size()) - 1; i >= 0; --i) {
        const QString col = QStringLiteral("t.") + m_order[i].field;
        const QVariant v = key.value(i);
        cond = QStringLiteral("(%1 or (%2 and %3))").arg(later(col, v, !m_order[i].descending), equal(col, v), cond);
    }
    // The same bound on the first column alone, which the planner can take to its index. Rows
    // later in descending order include the NULLs, so that bound needs a column without them.
    const QVariant first = key.value(0);
    if (!first.isNull() && !m_order.isEmpty()) {
        if (!m_order[0].descending)
            cond = QStringLiteral("t.%1 >= %2 and ").arg(m_order[0].field, param(first)) + cond;
        else if (m_order[0].notNull)
            cond = QStringLiteral("t.%1 <= %2 and ").arg(m_order[0].field, param(first)) + cond;
    }
    return cond;
}

RecordSet PagedQuery::run(const Database &db, const QString &where, const QVector<QPair<QString, QVariant>> &extra,
                          const QString &tail, QString *error) const
{
    // The where and the order apply outside the subquery, on its result column names.
    QString sql = QStringLiteral("select * from (%1) t").arg(m_sql);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    sql += QStringLiteral(" order by ") + orderBy() + tail;
    Query q(db, sql);
    for (const auto &[name, value] : m_binds)
        q.bind(name, value);
    for (const auto &[name, value] : extra)
        q.bind(name, value);
    RecordSet rows = q.fetch();
    if (q.failed() && error)
        *error = q.error();
    return rows;
}

RecordSet PagedQuery::page(const Database &db, const std::optional<Key> &after, int limit, QString *error) const
{
    QVector<QPair<QString, QVariant>> binds;
    const QString where = after ? afterCondition(*after, binds) : QString();
    // A negative limit becomes 0, giving no rows.
    return run(db, where, binds, QStringLiteral(" limit %1").arg(qMax(0, limit)), error);
}

RecordSet PagedQuery::aggregate(const Database &db, const QString &aggregates, QString *error) const
{
    // Ignores the order and any key: the aggregates run over every row of the statement.
    Query q(db, QStringLiteral("select %1 from (%2) t").arg(aggregates, m_sql));
    for (const auto &[name, value] : m_binds)
        q.bind(name, value);
    RecordSet rows = q.fetch();
    if (q.failed() && error)
        *error = q.error();
    return rows;
}

QString PagedQuery::orderedStatement() const
{
    return QStringLiteral("select * from (%1) t order by %2").arg(m_sql, orderBy());
}

bool PagedQuery::forEach(const Database &db, const std::function<bool(const QSqlQuery &)> &row, QString *error) const
{
    Query q(db, orderedStatement());
    for (const auto &[name, value] : m_binds)
        q.bind(name, value);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return false;
    }
    // Stopping early because row said false still counts as success.
    while (q.next())
        if (!row(q.raw()))
            break;
    // An error while stepping ends the loop as if the rows ran out; lastError tells the two apart.
    if (q.raw().lastError().isValid()) {
        if (error)
            *error = Sql::engineText(q.raw().lastError());
        return false;
    }
    return true;
}
