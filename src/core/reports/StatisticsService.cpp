#include "StatisticsService.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "members/MemberService.h"

#include <cmath>

using namespace Statistics;

TimeRange TimeRange::days(const QDate &from, const QDate &to)
{
    return {DbTime::DayStart(from), DbTime::DayEnd(to), false};
}

TimeRange TimeRange::seconds(const QDateTime &from, const QDateTime &to)
{
    // Stamps carry milliseconds: a sale at 18:00:30.4 belongs to a span that ends at 18:00:30.
    const auto second = [](const QDateTime &t, int ms) {
        const QTime tm = t.time();
        return QDateTime(t.date(), QTime(tm.hour(), tm.minute(), tm.second(), ms));
    };
    return {second(from, 0), second(to, 999), false};
}

TimeRange TimeRange::always()
{
    return {{}, {}, true};
}

TimeRange TimeRange::daysUnless(bool ignored, const QDate &from, const QDate &to)
{
    return ignored ? always() : days(from, to);
}

namespace {

// A statement put together from its conditions; every value becomes a bound parameter of its own.
class Statement
{
public:
    explicit Statement(const QString &base) : m_sql(base) {}

    QString param(const QVariant &value)
    {
        const QString name = QStringLiteral(":P%1").arg(m_binds.size());
        m_binds.push_back({name, value});
        return name;
    }
    Statement &add(const QString &piece)
    {
        m_sql += piece;
        return *this;
    }
    // The whole pattern is one value, so that the column's index serves the prefix; the
    // operator's % and _ stay wildcards.
    Statement &prefix(const QString &column, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            m_sql += QStringLiteral(" and %1 like %2").arg(column, param(text.trimmed() + u'%'));
        return *this;
    }
    Statement &equal(const QString &column, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            m_sql += QStringLiteral(" and %1 = %2").arg(column, param(text.trimmed()));
        return *this;
    }
    // A range on the stored text, never a function of the column.
    Statement &range(const QString &column, const TimeRange &r)
    {
        if (!r.all)
            m_sql += QStringLiteral(" and %1 >= %2 and %1 <= %3")
                         .arg(column, param(DbTime::toStored(r.from)), param(DbTime::toStored(r.to)));
        return *this;
    }
    Statement &wrap(const QString &before, const QString &after)
    {
        m_sql = before + m_sql + after;
        return *this;
    }
    const QString &sql() const { return m_sql; }
    void bindTo(Query &q) const
    {
        for (const auto &[name, value] : m_binds)
            q.bind(name, value);
    }

    PagedQuery paged(const QVector<PagedQuery::SortKey> &order, const QString &unique) const
    {
        PagedQuery q(m_sql, order, unique);
        for (const auto &[name, value] : m_binds)
            q.bind(name, value);
        return q;
    }

private:
    QString m_sql;
    QVector<QPair<QString, QVariant>> m_binds;
};

// Oldest first; equal times keep the order of the key that follows.
QVector<PagedQuery::SortKey> byTime(std::initializer_list<const char *> then = {})
{
    QVector<PagedQuery::SortKey> order = {{QStringLiteral("DOCDAT"), false, true}};
    for (const char *f : then)
        order.push_back({QString::fromLatin1(f), false, true});
    return order;
}

// A commission in units: by amount, TCAMT yuan per unit sold; otherwise a percentage of
// `amount` (units). Each share is rounded to a unit, so sums stay exact.
QString share(const QString &amount)
{
    return QStringLiteral("case when c.tcfs='提成按金额' then cast(round(c.tcamt*l.qty*10000) as integer)"
                          " else cast(round(%1*c.tcamt*0.01) as integer) end")
        .arg(amount);
}

// Base pay is stored in yuan.
const QString BasePay = QStringLiteral("cast(round(coalesce(a.jbgz,0)*10000) as integer)");

QString rankingFigure(RankingSort s)
{
    switch (s) {
    case RankingSort::TotalAmount: return QStringLiteral("LJAMT");
    case RankingSort::TotalCount: return QStringLiteral("LJNUM");
    case RankingSort::Points: return QStringLiteral("HYJF");
    case RankingSort::AveragePrice: return QStringLiteral("AVGPRC");
    case RankingSort::PeriodCount: return QStringLiteral("NUM");
    case RankingSort::PeriodAmount: return QStringLiteral("XFAMT");
    }
    return QStringLiteral("LJAMT");
}

const char *const RankedMember = "a.vipid as VIPID,a.vipno as VIPNO,a.vipname as VIPNAME,a.sex as SEX,a.hydj as HYDJ,"
                                 "a.yhfs as YHFS,a.knamt as KNAMT,a.hyjf as HYJF,a.ljnum as LJNUM,a.ljamt as LJAMT";
// What a sale pays towards the ranking: cash, credit card and stored value; vouchers do not count.
const char *const Spent = "p.xjamt+p.xykamt+p.vipamt";

}

StatisticsService::StatisticsService(const Database &db) : m_db(db) {}

PagedQuery StatisticsService::ranking(const RankingConditions &c, QString *error) const
{
    const QString figure = rankingFigure(c.sort);
    const bool allTime = c.sort == RankingSort::TotalAmount || c.sort == RankingSort::TotalCount
                         || c.sort == RankingSort::Points;
    const int top = std::max(1, c.top);

    // Walking the members in the order of an all-time total and asking each whether it bought in
    // the period costs about N x members / headers probes; adding up the period's headers costs
    // their number. Walk unless the period holds fewer headers than that.
    bool walk = allTime;
    if (walk) {
        const qint64 enough = qint64(std::ceil(std::sqrt(double(top) * std::max<qint64>(1, memberCount()))));
        Statement count(QStringLiteral("select count(*) from (select 1 from posbf p where 1=1"));
        count.range(QStringLiteral("p.docdat"), c.period);
        count.add(QStringLiteral(" limit ") + count.param(enough) + u')');
        Query q(m_db, count.sql());
        count.bindTo(q);
        if (!q.execFirst()) {
            if (error)
                *error = q.error();
            return {};
        }
        walk = q.value(0).toLongLong() >= enough;
    }

    Statement s(QStringLiteral("select ") + QString::fromLatin1(RankedMember));
    if (walk) {
        // The member's own period figures, each read from the member's sales in the index.
        for (const auto &[what, name] : {std::pair{QStringLiteral("count(*)"), QStringLiteral("NUM")},
                                         std::pair{QStringLiteral("sum(%1)").arg(QString::fromLatin1(Spent)), QStringLiteral("XFAMT")},
                                         std::pair{QStringLiteral("sum(%1)*1.0/count(*)").arg(QString::fromLatin1(Spent)),
                                                   QStringLiteral("AVGPRC")}}) {
            s.add(QStringLiteral(",(select %1 from posbf p where p.vipid=a.vipid").arg(what));
            s.range(QStringLiteral("p.docdat"), c.period);
            s.add(QStringLiteral(") as ") + name);
        }
        s.add(QStringLiteral(" from basvip a where exists(select 1 from posbf p where p.vipid=a.vipid"));
        s.range(QStringLiteral("p.docdat"), c.period);
        s.add(QStringLiteral(")"));
    } else {
        // The average is exact: a real quotient of the units, not an integer division.
        s.add(QStringLiteral(",b.NUM as NUM,b.XFAMT as XFAMT,b.AVGPRC as AVGPRC from (select p.vipid as VIPID,count(*) as NUM,"
                             "sum(%1) as XFAMT,sum(%1)*1.0/count(*) as AVGPRC from posbf p where 1=1")
                  .arg(QString::fromLatin1(Spent)));
        s.range(QStringLiteral("p.docdat"), c.period);
        s.add(QStringLiteral(" group by p.vipid) b, basvip a where a.vipid=b.VIPID"));
    }
    s.prefix(QStringLiteral("a.vipno"), c.vipNo);
    s.equal(QStringLiteral("a.hydj"), c.grade);

    // The N-th value: every row at or above it is listed, ties with it included.
    Statement nth = s;
    nth.wrap(QStringLiteral("select t.%1 from (").arg(figure), QStringLiteral(") t order by t.%1 desc limit 1 offset ").arg(figure));
    nth.add(nth.param(top - 1));
    Query q(m_db, nth.sql());
    nth.bindTo(q);
    if (!q.exec()) {
        if (error)
            *error = q.error();
        return {};
    }
    // Fewer than N members, or the N-th without a figure: everyone is in.
    if (!q.next() || q.value(0).isNull())
        return s.paged({{figure, true, false}}, QStringLiteral("VIPID"));
    const QVariant threshold = q.value(0);
    q.raw().finish();
    Statement listed = s;
    listed.wrap(QStringLiteral("select * from ("), QStringLiteral(") r where r.%1 >= ").arg(figure));
    listed.add(listed.param(threshold));
    return listed.paged({{figure, true, true}}, QStringLiteral("VIPID"));
}

RecordSet StatisticsService::rankingRows(const RankingConditions &c, PagedQuery *statement, QString *error) const
{
    QString why;
    const PagedQuery q = ranking(c, &why);
    if (statement)
        *statement = q;
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return {};
    }
    return allRows(m_db, q, error);
}

PagedQuery StatisticsService::commissionSummary(const CommissionConditions &c)
{
    Statement s(QStringLiteral("select a.uid as UID,a.psnno as PSNNO,a.psnname as PSNNAME,a.psnzw as PSNZW,%1 as JBGZ,"
                               "b.TCAMT as TCAMT,%1+b.TCAMT as TOLAMT,a.tel as TEL,a.addr as ADDR,a.dsc as DSC"
                               " from b07 a,(select c.tcpsn as TCPSN,sum(%2) as TCAMT from posbf h,posdt l,postc c"
                               " where h.uid=l.uid and h.uid=c.uid and l.pluid=c.pluid and l.sno=c.sno")
                    .arg(BasePay, share(QStringLiteral("l.absamt"))));
    s.range(QStringLiteral("h.docdat"), c.period);
    if (!c.staffNo.trimmed().isEmpty()) {
        // Only that staff member's shares are added up.
        s.add(QStringLiteral(" and c.tcpsn in (select uid from b07 where 1=1"));
        s.equal(QStringLiteral("psnno"), c.staffNo);
        s.add(QStringLiteral(")"));
    }
    s.add(QStringLiteral(" group by c.tcpsn) b where a.uid=b.TCPSN"));
    s.equal(QStringLiteral("a.psnno"), c.staffNo);
    return s.paged({{QStringLiteral("PSNNO"), false, false}}, QStringLiteral("UID"));
}

PagedQuery StatisticsService::commissionLines(const CommissionConditions &c, qlonglong staffId, Buyers buyers)
{
    const bool members = buyers == Buyers::Members;
    Statement s(QStringLiteral("select h.docdat as DOCDAT,h.uid as TRADENO,l.sno as SNO,d.pluno as PLUNO,d.pluname as PLUNAME,%1"
                               "c.tcfs as TCFS,l.absamt as ABSAMT,case when c.tcfs='提成按金额' then 0 else c.tcamt end as TCBL,"
                               "%2 as TCAMT,c.tcpsn as UID,h.uid||'/'||l.sno as LINEID"
                               " from posbf h,posdt l,postc c,b05 d%3"
                               " where h.uid=l.uid and h.uid=c.uid and l.pluid=c.pluid and l.sno=c.sno and l.pluid=d.pluid")
                    .arg(members ? QStringLiteral("e.vipno as VIPNO,e.vipname as VIPNAME,") : QString(),
                         share(QStringLiteral("l.qty*l.absprc")), members ? QStringLiteral(",basvip e") : QString()));
    s.add(members ? QStringLiteral(" and e.vipid=h.vipid") : QStringLiteral(" and h.vipid=-1"));
    s.range(QStringLiteral("h.docdat"), c.period);
    // The period drives the read: through the staff member's own index it would be every share
    // they ever earned, each looked up for its date.
    s.add(QStringLiteral(" and +c.tcpsn=") + s.param(staffId));
    return s.paged(byTime({"TRADENO", "SNO"}), QStringLiteral("LINEID"));
}

PagedQuery StatisticsService::memberFlow(const MemberFlowConditions &c) const
{
    Statement s(QStringLiteral(
        "select b.uid as UID,b.cno as CNO,b.docdat as DOCDAT,a.vipno as VIPNO,a.vipname as VIPNAME,a.hydj as HYDJ,"
        "b.xfnum as XFNUM,b.xjamt as XJAMT,b.vipamt as VIPAMT,b.xykamt as XYKAMT,b.lqamt as LQAMT,"
        "b.xjamt+b.vipamt+b.xykamt+b.lqamt as AMT,b.ysamt as YSAMT,b.valid as VALID,b.dsc as DSC"
        " from basvip a,posbf b where a.vipid=b.vipid"));
    s.range(QStringLiteral("b.docdat"), c.period);
    // The sales of the few members a card prefix reaches are read member by member and sorted;
    // when it reaches many, reading the sales in their order finds a page of theirs sooner (a
    // prefix of "800" would otherwise sort a hundred thousand members' sales for every page).
    const qint64 enough = qint64(std::ceil(std::sqrt(200.0 * std::max<qint64>(1, memberCount()))));
    const bool few = c.vipNo.trimmed().isEmpty() || fewCards(c.vipNo, enough);
    s.prefix(few ? QStringLiteral("a.vipno") : QStringLiteral("a.vipno||''"), c.vipNo);
    if (c.paid != PaidState::All)
        s.add(c.paid == PaidState::Paid ? QStringLiteral(" and b.valid=1") : QStringLiteral(" and b.valid=0"));
    return s.paged(byTime(), QStringLiteral("UID"));
}

qint64 StatisticsService::memberCount() const
{
    Query q(m_db, QStringLiteral("select coalesce(max(vipid),0) from basvip"));
    return q.execFirst() ? q.value(0).toLongLong() : 0;
}

bool StatisticsService::fewCards(const QString &prefix, qint64 enough) const
{
    Statement s(QStringLiteral("select count(*) from (select 1 from basvip where 1=1"));
    s.prefix(QStringLiteral("vipno"), prefix);
    s.add(QStringLiteral(" limit ") + s.param(enough) + u')');
    Query q(m_db, s.sql());
    s.bindTo(q);
    return !q.execFirst() || q.value(0).toLongLong() < enough;
}

PagedQuery StatisticsService::walkInFlow(const TimeRange &period)
{
    Statement s(QStringLiteral("select uid as UID,cno as CNO,docdat as DOCDAT,xjamt as XJAMT,xykamt as XYKAMT,lqamt as LQAMT,"
                               "ysamt as YSAMT,xjamt+xykamt+lqamt as AMT,dsc as DSC from posbf where vipid=-1"));
    s.range(QStringLiteral("docdat"), period);
    return s.paged(byTime(), QStringLiteral("UID"));
}

PagedQuery StatisticsService::saleLines(const QString &tradeNo)
{
    Statement s(QStringLiteral("select a.uid as UID,a.sno as SNO,c.dptname as DPTNAME,c.pluno as PLUNO,c.pluname as PLUNAME,"
                               "a.slprc as SLPRC,a.zkrat as ZKRAT,a.qty as QTY,a.absprc as ABSPRC,a.absamt as ABSAMT"
                               " from posdt a,b05 c where a.pluid=c.pluid and a.uid="));
    s.add(s.param(tradeNo));
    return s.paged({{QStringLiteral("SNO"), false, true}}, QStringLiteral("SNO"));
}

PagedQuery StatisticsService::recentConsumption(const RecentConditions &c)
{
    // A member qualifies when no sale of theirs is dated on or after the first day that is
    // less than C calendar days ago: one probe of the member's sales, not a maximum over all.
    const QDate firstRecent = c.today.addDays(1 - std::max(1, c.days));
    Statement s(QStringLiteral("select r.*,case when r.LASTXFDAY is null then 999 else datediff('d',r.LASTXFDAY,"));
    s.add(s.param(DbTime::toStored(c.today)));
    s.add(QStringLiteral(") end as XFDAY from (select a.vipid as VIPID,a.vipno as VIPNO,a.vipname as VIPNAME,a.sex as SEX,"
                         "a.hydj as HYDJ,a.yhfs as YHFS,a.rhday as RHDAY,"
                         "(select max(p.docdat) from posbf p where p.vipid=a.vipid) as LASTXFDAY,"
                         "a.hyjf as HYJF,a.ljamt as LJAMT,a.knamt as KNAMT,a.ljnum as LJNUM,a.birday as BIRDAY,a.tel as TEL,"
                         "a.gdtel as GDTEL,a.hyzy as HYZY,a.emain as EMAIN,a.addr as ADDR,a.zjlx as ZJLX,a.zjno as ZJNO,"
                         "a.isgs as ISGS from basvip a where a.isstop=0"
                         " and not exists(select 1 from posbf p where p.vipid=a.vipid and p.docdat>="));
    s.add(s.param(DbTime::toStored(DbTime::DayStart(firstRecent))) + u')');
    s.prefix(QStringLiteral("a.vipno"), c.vipNo);
    s.equal(QStringLiteral("a.hydj"), c.grade);
    // Without a prefix the list walks the card index in its order and stops at a page.
    if (c.vipNo.trimmed().isEmpty())
        s.add(QStringLiteral(" and a.vipno >= ''"));
    s.add(QStringLiteral(") r"));
    return s.paged({{QStringLiteral("VIPNO"), false, true}}, QStringLiteral("VIPID"));
}

PagedQuery StatisticsService::members(const MemberConditions &c)
{
    Statement s(QStringLiteral("select ") + MemberService::listColumns().join(u',') + QStringLiteral(" from basvip where 1=1"));
    s.prefix(QStringLiteral("vipno"), c.vipNo);
    s.prefix(QStringLiteral("vipname"), c.name);
    s.equal(QStringLiteral("yhfs"), c.scheme);
    s.equal(QStringLiteral("hydj"), c.grade);
    s.range(QStringLiteral("rhday"), c.joined);
    // Members who joined in a period are listed as they joined, from the index of that date;
    // otherwise by card number.
    if (!c.joined.all)
        return s.paged({{QStringLiteral("RHDAY"), false, true}}, QStringLiteral("VIPID"));
    if (c.vipNo.trimmed().isEmpty())
        s.add(QStringLiteral(" and vipno >= ''"));
    return s.paged({{QStringLiteral("VIPNO"), false, true}}, QStringLiteral("VIPID"));
}

PagedQuery StatisticsService::topUps(const TopUpConditions &c)
{
    // The entry's own remark (the kind of top-up) shows under "备注", not the member's. A top-up
    // has no id of its own; the row's number tells two of the same moment apart.
    Statement s(QStringLiteral("select b.rowid as RID,a.vipno as VIPNO,a.vipname as VIPNAME,a.yhfs as YHFS,a.hydj as HYDJ,"
                               "b.docdat as DOCDAT,b.amt as AMT,b.yhamt as YHAMT,b.lrpsn as LRPSN,b.dsc as DSC"
                               " from basvip a,basvipadup b where a.vipid=b.vipid"));
    s.range(QStringLiteral("b.docdat"), c.period);
    s.prefix(QStringLiteral("a.vipno"), c.vipNo);
    s.prefix(QStringLiteral("b.lrpsn"), c.operatorName);
    return s.paged(byTime(), QStringLiteral("RID"));
}

PagedQuery StatisticsService::stock(const StockConditions &c)
{
    Statement s(QStringLiteral("select pluid as PLUID,dptname as DPTNAME,pluno as PLUNO,pluname as PLUNAME,slprc as SLPRC,"
                               "csprc as CSPRC,kcqty as KCQTY,cast(round(csprc*kcqty) as integer) as CSAMT from b05 where 1=1"));
    s.prefix(QStringLiteral("pluno"), c.code);
    s.prefix(QStringLiteral("pluname"), c.name);
    s.equal(QStringLiteral("dptname"), c.category);
    return s.paged({{QStringLiteral("PLUNO"), false, false}}, QStringLiteral("PLUID"));
}

PagedQuery StatisticsService::memberSaleLines(const TimeRange &period)
{
    Statement s(QStringLiteral("select a.docdat as DOCDAT,a.uid as UID,b.sno as SNO,d.vipno as VIPNO,d.vipname as VIPNAME,"
                               "d.hydj as HYDJ,c.dptname as DPTNAME,c.pluno as PLUNO,c.pluname as PLUNAME,b.slprc as SLPRC,"
                               "b.qty as QTY,b.zkrat as ZKRAT,b.absprc as ABSPRC,b.absamt as ABSAMT,a.cno as CNO,"
                               "a.uid||'/'||b.sno as LINEID"
                               " from posbf a,posdt b,b05 c,basvip d where a.uid=b.uid and b.pluid=c.pluid and a.vipid=d.vipid"));
    s.range(QStringLiteral("a.docdat"), period);
    return s.paged(byTime({"UID", "SNO"}), QStringLiteral("LINEID"));
}

PagedQuery StatisticsService::exchanges(const ExchangeConditions &c)
{
    Statement s(QStringLiteral("select a.uid as UID,b.pluno as PLUNO,b.pluname as PLUNAME,a.docdat as DOCDAT,a.qty as QTY,"
                               "a.dhjf as DHJF,a.syjf as SYJF,a.recpsn as RECPSN,c.vipno as VIPNO,c.vipname as VIPNAME"
                               " from basvipuse a,b04 b,basvip c where a.vipid=c.vipid and a.pluid=b.pluid and a.typ=0"));
    s.range(QStringLiteral("a.docdat"), c.period);
    s.prefix(QStringLiteral("c.vipno"), c.vipNo);
    return s.paged(byTime(), QStringLiteral("UID"));
}

PagedQuery StatisticsService::takingsCard(CardKind kind, const TimeRange &period, const QString &operatorName)
{
    const bool combined = kind == CardKind::Combined;
    // Sums over no rows count as nothing: every figure is a number, 0 for an empty part.
    Statement s(QStringLiteral("select "));
    s.add(s.param(DbTime::toStored(period.from)) + QStringLiteral(" as BDAT,"));
    s.add(s.param(DbTime::toStored(period.to)) + QStringLiteral(" as EDAT,"));
    s.add(s.param(operatorName) + QStringLiteral(" as LRPSN,"));
    s.add(QStringLiteral("s.VIPAMT as VIPAMT,s.XJAMT as XJAMT,s.XYKAMT as XYKAMT,%1s.TOLAMT as TOLAMT,s.NUM as NUM,"
                         "u.NUMCZ as NUMCZ,u.AMTCZ as AMTCZ,u.AMTYH as AMTYH,%2 as ALLAMT"
                         " from (select coalesce(sum(vipamt),0) as VIPAMT,coalesce(sum(xjamt),0) as XJAMT,"
                         "coalesce(sum(xykamt),0) as XYKAMT,coalesce(sum(lqamt),0) as LQAMT,coalesce(sum(ysamt),0) as YSAMT,"
                         "coalesce(sum(xfnum),0) as NUM,coalesce(sum(%3),0) as TOLAMT from posbf where 1=1")
              .arg(combined ? QStringLiteral("s.LQAMT as LQAMT,s.YSAMT as YSAMT,") : QString(),
                   combined ? QStringLiteral("s.XJAMT+u.AMTCZ+s.LQAMT+s.YSAMT") : QStringLiteral("s.XJAMT+u.AMTCZ"),
                   combined ? QStringLiteral("xjamt+xykamt+vipamt+lqamt") : QStringLiteral("xjamt+xykamt+vipamt")));
    s.range(QStringLiteral("docdat"), period);
    s.add(QStringLiteral(") s,(select count(*) as NUMCZ,coalesce(sum(amt),0) as AMTCZ,coalesce(sum(yhamt),0) as AMTYH"
                         " from basvipadup where 1=1"));
    s.range(QStringLiteral("docdat"), period);
    s.add(QStringLiteral(") u"));
    return s.paged({{QStringLiteral("BDAT"), false, false}}, QStringLiteral("BDAT"));
}

PagedQuery StatisticsService::dailyTakings(const TimeRange &period)
{
    Statement s(QStringLiteral("select substr(docdat,1,10) as DAY,sum(xjamt) as XJAMT,sum(vipamt) as VIPAMT,"
                               "sum(xykamt) as XYKAMT,sum(lqamt) as LQAMT,sum(ysamt) as YSAMT,count(*) as N"
                               " from posbf where 1=1"));
    s.range(QStringLiteral("docdat"), period);
    s.add(QStringLiteral(" group by substr(docdat,1,10)"));
    return s.paged({{QStringLiteral("DAY"), false, true}}, QStringLiteral("DAY"));
}

RecordSet StatisticsService::allRows(const Database &db, const PagedQuery &query, QString *error)
{
    Query q(db, query.orderedStatement());
    for (const auto &[name, value] : query.binds())
        q.bind(name, value);
    RecordSet rows = q.fetch();
    if (q.failed() && error)
        *error = q.error();
    return rows;
}
