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

const char *PanelColumns = "select vipid,vipno,vipname,hydj,yhfs,knamt,ljamt,ljnum,isstop,tel,addr,dsc1,fwzk,spzk,hyjf"
                           " from basvip a,b01 b where a.hydj=b.djname and a.isstop=0";

}

RecordSet CounterService::lookup(const QString &text) const
{
    Query q(m_db, QString::fromLatin1(PanelColumns)
                      + QStringLiteral(" and ((vipno like :A || '%') or (vipname like :B || '%')) order by vipno"));
    q.bind(QStringLiteral(":A"), text.trimmed()).bind(QStringLiteral(":B"), text.trimmed());
    return q.fetch();
}

std::optional<CounterMember> CounterService::member(qlonglong vipId) const
{
    Query q(m_db, QString::fromLatin1(PanelColumns) + QStringLiteral(" and a.vipid=:A"));
    q.bind(QStringLiteral(":A"), vipId);
    const RecordSet rows = q.fetch();
    if (rows.isEmpty())
        return std::nullopt;
    return CounterMember::fromRow(rows, 0);
}

RecordSet CounterService::memberSales(qlonglong vipId) const
{
    Query q(m_db, QStringLiteral("select * from posbf where VIPID=:A order by docdat desc"));
    q.bind(QStringLiteral(":A"), vipId);
    return q.fetch();
}

RecordSet CounterService::saleLines(const QString &tradeNo) const
{
    Query q(m_db, QStringLiteral("select pluno,pluname,a.qty as qty,a.absamt as absamt,uid,sno from posdt a,b05 b"
                                 " where a.pluid=b.pluid and a.uid=:A order by sno"));
    q.bind(QStringLiteral(":A"), tradeNo);
    return q.fetch();
}
