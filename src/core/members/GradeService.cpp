/*
 * Lists, stores and deletes rows of B01 (grades) and B02 (discount schemes) through Query and
 * RecordStore. Members hold a grade or scheme by its name in basvip (HYDJ or YHFS), so the in-use
 * checks and the delete guards look the name up there. depositRatio is the read MemberService uses
 * to turn a payment into an opening balance.
 */
#include "GradeService.h"

#include "data/Database.h"
#include "data/Query.h"

GradeService::GradeService(Database &db) : m_db(db) {}

RecordSet GradeService::grades() const
{
    Query q(m_db, QStringLiteral("select uid,djno,djname,fwzk,spzk,bjfqj,ejfqj,bamt from b01 order by uid"));
    return q.fetch();
}

RecordSet GradeService::schemes() const
{
    Query q(m_db, QStringLiteral("select uid,yhno,yhname,yhzl,ckbl,xfamt,zxamt from b02 order by uid"));
    return q.fetch();
}

RecordStore GradeService::gradeStore() const
{
    return RecordStore(m_db, QStringLiteral("B01"), QStringLiteral("DJNO"));
}

RecordStore GradeService::schemeStore() const
{
    return RecordStore(m_db, QStringLiteral("B02"), QStringLiteral("YHNO"));
}

// True only when the query returns a row. readCard in MemberService treats a false execFirst as
// either no row or a failure, so a failed check also reads as not in use here.
bool GradeService::inUse(const char *sql, const QString &name) const
{
    Query q(m_db, QString::fromLatin1(sql));
    q.bind(QStringLiteral(":A"), name);
    return q.execFirst();
}

bool GradeService::gradeInUse(const QString &name) const
{
    return inUse("select 1 from basvip where hydj=:A", name);
}

bool GradeService::schemeInUse(const QString &name) const
{
    return inUse("select 1 from basvip where yhfs=:A", name);
}

OpResult GradeService::deleteGrade(const QVariant &id, const QString &code, const QString &name)
{
    // The guard query is handed to deleteRecord with the name to bind and the refusal text, so a
    // grade that members still hold is refused.
    return gradeStore().deleteRecord(
        id, code, QStringLiteral("会员等级"),
        {{QStringLiteral("select 1 from basvip WHERE HYDJ=:A"), name,
          OpResult::refusal(QStringLiteral("你要删除的会员等级已经存在有效的会员，不允许删除"))}});
}

OpResult GradeService::deleteScheme(const QVariant &id, const QString &code, const QString &name)
{
    return schemeStore().deleteRecord(
        id, code, QStringLiteral("会员卡优惠方式"),
        {{QStringLiteral("select 1 from basvip WHERE YHFS=:A"), name,
          OpResult::refusal(QStringLiteral("你要删除的会员优惠方式已经存在有效的会员，不允许删除"))}});
}

std::optional<double> GradeService::depositRatio(const QString &schemeName) const
{
    Query q(m_db, QStringLiteral("select CKBL from B02 where YHNAME=:A"));
    q.bind(QStringLiteral(":A"), schemeName);
    if (!q.execFirst())
        return std::nullopt;
    // A scheme row whose CKBL is null yields 0.0, which usableRatio then rejects, so
    // registerMember refuses the deposit instead of opening a card with a zero balance.
    return q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
}

QString GradeService::unusableRatioMessage()
{
    return QStringLiteral("存款比率必须大于0");
}
