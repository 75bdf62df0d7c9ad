#include "AccountHistory.h"

namespace AccountHistory {

QString unknown()
{
    return QStringLiteral("—");
}

PagedQuery query(qlonglong vipId)
{
    // r: one row per movement (of the top-ups only a count purchase gives points) with its raw changes (NULL: not recorded). T1 and T2 only make the
    // order of movements of the same moment fixed, so that every page sees the same order.
    // w: the balances, each the card's figure today less the changes of every newer row; a
    // change not recorded among the newer rows leaves that balance unknown.
    const QString sql = QStringLiteral(
        "with r as ("
        "select a.docdat as DOCDAT,1 as SRC,"
        "case when a.dsc like '由卡号【%' or a.dsc like '转入卡号为【%' then '会员转账' else coalesce(a.dsc,'') end as KIND,"
        "case when a.dsc like '由卡号【%' or a.dsc like '转入卡号为【%' then a.dsc else '' end as REF,"
        "case when a.dsc='会员充值' then a.amt+a.yhamt when a.dsc='计次卡充值' then 0 else a.amt end as DAMT,"
        "case when a.dsc='计次卡充值' then a.jf else 0 end as DJF,null as PLUID,null as DNUM,a.lrpsn as OPER,a.amt as T1,coalesce(a.dsc,'') as T2"
        " from basvipadup a where a.vipid=:V1"
        " union all "
        "select h.docdat,2,case when h.refuid is null then '消费' else '退货' end,h.uid,-h.vipamt,h.jf,null,null,h.cno,0,h.uid"
        " from posbf h where h.vipid=:V2 and h.valid=1 and coalesce(h.xfnum,0)=0"
        " union all "
        // A count use moves no money and no points, only uses.
        "select h.docdat,3,'计次消费',h.uid,0,0,d.pluid,-d.qty,h.cno,d.sno,h.uid"
        " from posbf h join posdt d on d.uid=h.uid where h.vipid=:V3 and h.valid=1 and coalesce(h.xfnum,0)<>0"
        " union all "
        "select u.docdat,4,'积分兑换',coalesce(case when u.typ=0 then (select pluname from b04 where pluid=u.pluid)"
        " else (select pluname from b05 where pluid=u.pluid) end,'')||' × '||"
        "case when u.qty=cast(u.qty as integer) then cast(cast(u.qty as integer) as text) else u.qty end,0,-u.dhjf,null,null,u.recpsn,u.uid,''"
        " from basvipuse u where u.vipid=:V4"
        " union all "
        "select j.docdat,5,'计次购买','',0,0,j.pluid,j.buynum,j.lrpsn,j.uid,''"
        " from basvipjc j where j.vipid=:V5"
        "),"
        "m as (select knamt as KNAMT,hyjf as HYJF from basvip where vipid=:V6),"
        "w as (select r.*,"
        "(select KNAMT from m)-coalesce(sum(DAMT) over newer,0) as BAMT,"
        "case when coalesce(sum(case when DJF is null then 1 else 0 end) over newer,0)>0 then null"
        " else (select HYJF from m)-coalesce(sum(DJF) over newer,0) end as BJF,"
        "case when PLUID is null then null"
        " when coalesce(sum(case when DNUM is null then 1 else 0 end) over newerItem,0)>0 then null"
        " else (select coalesce(sum(num),0) from basvipjc j where j.vipid=:V7 and j.pluid=r.PLUID)"
        "-coalesce(sum(DNUM) over newerItem,0) end as BNUM,"
        "row_number() over newest as SEQ"
        " from r window newest as (order by DOCDAT desc,SRC desc,T1 desc,T2 desc),"
        " newer as (newest rows between unbounded preceding and 1 preceding),"
        " newerItem as (partition by PLUID order by DOCDAT desc,SRC desc,T1 desc,T2 desc"
        " rows between unbounded preceding and 1 preceding))"
        "select w.SEQ as SEQ,w.DOCDAT as DOCDAT,w.KIND as KIND,w.REF as REF,w.DAMT as DAMT,w.BAMT as BAMT,"
        "coalesce(w.DJF,'—') as DJF,w.BJF as BJF,b.pluname as PLUNAME,"
        "case when w.PLUID is null then null else coalesce(w.DNUM,'—') end as DNUM,w.BNUM as BNUM,w.OPER as OPER"
        " from w left join b05 b on b.pluid=w.PLUID"
        " union all "
        "select (select count(*) from r)+1,null,'期初','',null,(select KNAMT from m)-coalesce(sum(DAMT),0),null,"
        "case when sum(case when DJF is null then 1 else 0 end)>0 then null else (select HYJF from m)-coalesce(sum(DJF),0) end,"
        "null,null,null,null from r");
    PagedQuery q(sql, {{QStringLiteral("SEQ"), false, true}}, QStringLiteral("SEQ"));
    for (int i = 1; i <= 7; ++i)
        q.bind(QStringLiteral(":V%1").arg(i), vipId);
    return q;
}

}
