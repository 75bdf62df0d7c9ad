#include "Counter.h"

#include "data/Query.h"

CounterMember CounterMember::fromRow(const RecordSet &rows, int row)
{
    const auto v = [&](const char *c) { return rows.value(row, QString::fromLatin1(c)); };
    CounterMember m;
    m.vipId = v("VIPID").toLongLong();
    m.vipNo = v("VIPNO").toString();
    m.name = v("VIPNAME").toString();
    m.grade = v("HYDJ").toString();
    m.scheme = v("YHFS").toString();
    m.balance = Money::fromStored(v("KNAMT"));
    m.total = Money::fromStored(v("LJAMT"));
    m.purchases = v("LJNUM").toLongLong();
    m.stopped = v("ISSTOP").toLongLong() != 0;
    m.tel = v("TEL").toString();
    m.addr = v("ADDR").toString();
    m.other = v("DSC1").toString();
    m.serviceRate = v("FWZK").toDouble();
    m.goodsRate = v("SPZK").toDouble();
    m.points = v("HYJF").toDouble();
    return m;
}

CounterService::CounterService(Database &db) : m_db(db) {}

namespace {

// The members drive the join (CROSS JOIN keeps that order in SQLite): reading them through the
// grade would take every member of a grade to find two.
const char *PanelColumns = "select a.vipid as VIPID,a.vipno as VIPNO,a.vipname as VIPNAME,a.hydj as HYDJ,a.yhfs as YHFS,"
                           "a.knamt as KNAMT,a.ljamt as LJAMT,a.ljnum as LJNUM,a.isstop as ISSTOP,a.tel as TEL,"
                           "a.addr as ADDR,a.dsc1 as DSC1,b.fwzk as FWZK,b.spzk as SPZK,a.hyjf as HYJF"
                           " from basvip a cross join b01 b where a.hydj=b.djname and a.isstop=0";

}

PagedQuery CounterService::lookupQuery(const QString &text)
{
    const QString t = text.trimmed();
    const QVector<PagedQuery::SortKey> order = {{QStringLiteral("VIPNO"), false, true}};
    // Every member: a range over the whole card index gives the order without a sort.
    if (t.isEmpty())
        return PagedQuery(QString::fromLatin1(PanelColumns) + QStringLiteral(" and a.vipno >= ''"), order,
                          QStringLiteral("VIPNO"));
    // One search on the card numbers' index, one on the names': each reads only the ids its
    // index holds, and only the members found are read whole. A single condition with OR
    // would walk the whole card index instead.
    PagedQuery q(QString::fromLatin1(PanelColumns)
                     + QStringLiteral(" and a.vipid in (select vipid from basvip where vipno like :A"
                                      " union all select vipid from basvip where vipname like :B)"),
                 order, QStringLiteral("VIPNO"));
    q.bind(QStringLiteral(":A"), t + u'%').bind(QStringLiteral(":B"), t + u'%');
    return q;
}

RecordSet CounterService::lookup(const QString &text, int limit, QString *error) const
{
    return lookupQuery(text).page(m_db, std::nullopt, limit, error);
}

std::optional<CounterMember> CounterService::member(qlonglong vipId, QString *error) const
{
    Query q(m_db, QString::fromLatin1(PanelColumns) + QStringLiteral(" and a.vipid=:A"));
    q.bind(QStringLiteral(":A"), vipId);
    const RecordSet rows = q.fetch();
    if (q.failed() && error)
        *error = q.error();
    if (rows.isEmpty())
        return std::nullopt;
    return CounterMember::fromRow(rows, 0);
}

PagedQuery CounterService::memberSalesQuery(qlonglong vipId)
{
    PagedQuery q(QStringLiteral("select uid as UID,cno as CNO,docdat as DOCDAT,xfnum as XFNUM,xjamt as XJAMT,"
                                "vipamt as VIPAMT,xykamt as XYKAMT,lqamt as LQAMT,ysamt as YSAMT,zlamt as ZLAMT,"
                                "valid as VALID,dsc as DSC from posbf where vipid=:A"),
                 {{QStringLiteral("DOCDAT"), true, true}}, QStringLiteral("UID"));
    // A walk-in's sales belong to nobody on the counter.
    q.bind(QStringLiteral(":A"), vipId == 0 ? qlonglong(-2) : vipId);
    return q;
}

RecordSet CounterService::saleLines(const QString &tradeNo) const
{
    Query q(m_db, QStringLiteral("select pluno,pluname,a.qty as qty,a.absamt as absamt,uid,sno from posdt a,b05 b"
                                 " where a.pluid=b.pluid and a.uid=:A order by sno"));
    q.bind(QStringLiteral(":A"), tradeNo);
    return q.fetch();
}

PagedQuery CounterService::recentSalesQuery()
{
    return PagedQuery(QStringLiteral("select h.uid as UID,h.docdat as DOCDAT,h.cno as CNO,m.vipno as VIPNO,m.vipname as VIPNAME,"
                                     "h.xjamt as XJAMT,h.vipamt as VIPAMT,h.xykamt as XYKAMT,h.lqamt as LQAMT,h.dsc as DSC"
                                     " from posbf h left join basvip m on m.vipid=h.vipid"),
                      {{QStringLiteral("DOCDAT"), true, true}}, QStringLiteral("UID"));
}
