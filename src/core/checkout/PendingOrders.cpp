/*
 * Reads and restores parked sales. list summarises a member's unpaid headers (VALID false) joined
 * to their lines. load copies one order's rows from POSDT and POSTC into the cart tables TMPPOS1
 * and TMPPOS2 inside one transaction, and fills the caller's PendingOrder only after the commit.
 */
#include "PendingOrders.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/Transaction.h"

PendingOrders::PendingOrders(Database &db) : m_db(db) {}

RecordSet PendingOrders::list(qlonglong vipId) const
{
    Query q(m_db, QStringLiteral("select a.uid as UID,a.docdat as DOCDAT,sum(b.qty) as QTY,sum(b.absamt) as AMT,"
                                 "max(a.dsc) as DSC from posbf a,posdt b where a.uid=b.uid and a.vipid=:A and a.valid=:B"
                                 " group by a.uid,a.docdat order by a.docdat,a.uid"));
    q.bind(QStringLiteral(":A"), vipId).bind(QStringLiteral(":B"), false);
    return q.fetch();
}

OpResult PendingOrders::load(const QString &tradeNo, PendingOrder *order)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    Query header(m_db, QStringLiteral("select uid,docdat,dsc from posbf where uid=:A and valid=0"));
    header.bind(QStringLiteral(":A"), tradeNo);
    // Only a header still at VALID 0 qualifies. No row without a query error means the order was
    // paid or removed.
    if (!header.execFirst())
        return OpResult::failure(header.failed() ? Sql::reason(header.error()) : QStringLiteral("该挂单已结账或已不存在"));
    PendingOrder found{header.value(0).toString(), DbTime::fromStored(header.value(1)), header.value(2).toString()};
    header.raw().finish();
    // Both cart tables are emptied before the copy, so the cart ends up holding only this order.
    // The copy renames ZKRAT to DZL and TCPSN to PSNID.
    const char *steps[] = {
        "delete from tmppos2",
        "delete from tmppos1",
        "insert into TMPpos1(PLUID,QTY,DZL,SLPRC,SNO,ABSPRC) SELECT PLUID,QTY,ZKRAT,SLPRC,SNO,ABSPRC FROM POSDT WHERE UID=:A",
        "insert into TMPpos2(PLUID,SNO,PSNID,TCFS,TCAMT) SELECT PLUID,SNO,TCPSN,TCFS,TCAMT FROM POSTC WHERE UID=:A",
    };
    for (const char *sql : steps) {
        Query q(m_db, QString::fromLatin1(sql));
        if (QString::fromLatin1(sql).contains(QStringLiteral(":A")))
            q.bind(QStringLiteral(":A"), tradeNo);
        if (!q.exec())
            return OpResult::failure(Sql::reason(q.error()));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    *order = found;
    return OpResult::success();
}
