/*
 * Reads and writes report templates kept as rows of S00101, each keyed by grid (GUID) and name,
 * with the template bytes in REP. Each read runs one parameterized query. find and findForPrint
 * share read and differ only in matching the grid against GUID or PGUID. save runs inside a
 * Transaction and tries an update before an insert.
 */
#include "ReportStore.h"

#include "data/Query.h"
#include "data/Transaction.h"

std::optional<QStringList> ReportStore::names(const QString &grid) const
{
    Query q(m_db, QStringLiteral("select name from s00101 where guid=:A order by name"));
    q.bind(QStringLiteral(":A"), grid);
    // A failed query gives nothing, while a grid without templates gives an empty list.
    if (!q.exec())
        return std::nullopt;
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<ReportStore::Stored> ReportStore::read(const QString &sql, const QString &grid, const QString &name,
                                                     QString *error) const
{
    Query q(m_db, sql);
    q.bind(QStringLiteral(":A"), grid).bind(QStringLiteral(":B"), name);
    // execFirst is false both when no row exists and when the query fails; error is set only in
    // the second case.
    if (!q.execFirst()) {
        if (q.failed() && error)
            *error = q.error();
        return std::nullopt;
    }
    // The selects list guid, pguid, name and rep in the order of Stored's members.
    return Stored{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toByteArray()};
}

std::optional<ReportStore::Stored> ReportStore::find(const QString &grid, const QString &name, QString *error) const
{
    return read(QStringLiteral("select guid,pguid,name,rep from s00101 where guid=:A and name=:B"), grid, name, error);
}

std::optional<ReportStore::Stored> ReportStore::findForPrint(const QString &grid, const QString &name,
                                                             QString *error) const
{
    return read(QStringLiteral("select guid,pguid,name,rep from s00101 where pguid=:A and name=:B"), grid, name, error);
}

OpResult ReportStore::checkNewName(const QString &grid, const QString &typed, QString *name) const
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return OpResult::failure(QStringLiteral("报表名称不允许为空！"));
    Query q(m_db, QStringLiteral("select 1 from s00101 where guid=:A and name=:B"));
    q.bind(QStringLiteral(":A"), grid).bind(QStringLiteral(":B"), trimmed);
    // A row found means the name is taken; a false execFirst means a free name only when the query
    // did not fail.
    if (q.execFirst())
        return OpResult::failure(QStringLiteral("此报表名称已经存在，请重新录入。"));
    if (q.failed())
        return OpResult::failure(Sql::reason(q.error()));
    // name is written only on success, with the trimmed text, e.g. " Sales " gives "Sales".
    if (name)
        *name = trimmed;
    return OpResult::success();
}

OpResult ReportStore::save(const QString &grid, const QString &name, const QString &parentGrid, const QByteArray &rep)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    const auto fail = [](const Query &q) { return OpResult::failure(Sql::reason(q.error())); };

    // The row is found and replaced by the same key, so saving twice can never add a second one.
    Query replace(m_db, QStringLiteral("update s00101 set rep=:R where guid=:A and name=:B"));
    replace.bind(QStringLiteral(":R"), QVariant(rep)).bind(QStringLiteral(":A"), grid).bind(QStringLiteral(":B"), name);
    if (!replace.exec())
        return fail(replace);
    // No row updated means this grid has no template of that name yet, so one is inserted; every
    // early return leaves tx uncommitted.
    if (replace.numRowsAffected() == 0) {
        // pkgid is taken from the first row of parentGrid with a non-null pkgid; when there is
        // none, DefaultPkgid is used.
        Query parent(m_db, QStringLiteral("select pkgid from s00101 where guid=:A and pkgid is not null"));
        parent.bind(QStringLiteral(":A"), parentGrid);
        const bool found = parent.execFirst();
        if (parent.failed())
            return fail(parent);
        const QVariant pkgid = found ? parent.value(0) : QVariant(DefaultPkgid);
        Query add(m_db, QStringLiteral("insert into s00101(guid,pguid,name,type,pkgid,isdel,rep) "
                                       "values(:A,:P,:B,1,:K,1,:R)"));
        add.bind(QStringLiteral(":A"), grid)
            .bind(QStringLiteral(":P"), parentGrid)
            .bind(QStringLiteral(":B"), name)
            .bind(QStringLiteral(":K"), pkgid)
            .bind(QStringLiteral(":R"), QVariant(rep));
        if (!add.exec())
            return fail(add);
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    return OpResult::success();
}

OpResult ReportStore::remove(const QString &grid, const QString &name)
{
    Query q(m_db, QStringLiteral("delete from s00101 where guid=:A and name=:B"));
    q.bind(QStringLiteral(":A"), grid).bind(QStringLiteral(":B"), name);
    // A delete that matches no row still succeeds; a failure gives a fixed message without the
    // engine's text.
    if (!q.exec())
        return OpResult::failure(QStringLiteral("删除失败"));
    return OpResult::success();
}
