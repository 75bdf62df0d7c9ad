/*
 * Spends and refunds member points on stock items. A TYP of 0 addresses table B04 and any other
 * TYP addresses B05, through stockTable, both for reads and in moveStock. exchange and remove each
 * run in one transaction. exchange inserts a BASVIPUSE row, lowers HYJF under a guard and lowers
 * stock. remove deletes the row and raises points and stock back by the amounts the row recorded.
 * Both return before commit at the first failed step, and fill the optional Done only after a
 * successful commit.
 */
#include "PointsExchange.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Points.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "members/MemberService.h"

namespace {

QString stockTable(int typ)
{
    return typ == 0 ? QStringLiteral("b04") : QStringLiteral("b05");
}

const QString StockFailed = QStringLiteral("更新库存时失败");

// Moves an item's stock by `change`; a failure is told as the exchange's stock failure.
bool moveStock(Database &db, int typ, qlonglong pluId, double change)
{
    Query q(db, QStringLiteral("update %1 set kcqty=kcqty+:A where pluid=:B").arg(stockTable(typ)));
    q.bind(QStringLiteral(":A"), change).bind(QStringLiteral(":B"), pluId);
    // Exactly one row must change, so an item missing from its table counts as a failure, not as a
    // silent no-op.
    return q.exec() && q.numRowsAffected() == 1;
}

}

PointsExchange::PointsExchange(Database &db) : m_db(db) {}

RecordSet PointsExchange::exchanges(qlonglong vipId) const
{
    // Each half reads only its own type: a good and a product may share a PLUID.
    const QString part = QStringLiteral("select a.uid as UID,b.pluno as PLUNO,b.pluname as PLUNAME,a.docdat as DOCDAT,"
                                        "a.qty as QTY,a.dhjf as DHJF,a.syjf as SYJF,a.typ as TYP,a.pluid as PLUID"
                                        " from basvipuse a,%1 b where a.pluid=b.pluid and a.vipid=:%2 and a.typ=%3");
    // The two halves bind separate names, :A and :B, to the same member id. The rows of both
    // tables are ordered together by UID, column 1.
    Query q(m_db, part.arg(QStringLiteral("b04"), QStringLiteral("A"), QStringLiteral("0")) + QStringLiteral(" union all ")
                      + part.arg(QStringLiteral("b05"), QStringLiteral("B"), QStringLiteral("1"))
                      + QStringLiteral(" order by 1"));
    q.bind(QStringLiteral(":A"), vipId).bind(QStringLiteral(":B"), vipId);
    return q.fetch();
}

RecordSet PointsExchange::items(const QString &text) const
{
    const QString part = QStringLiteral("select pluid as PLUID,pluno as PLUNO,pluname as PLUNAME,kcqty as KCQTY,"
                                        "dhjf as DHJF,%1 as TYP from %2 where kcqty>0 and (pluname like :%3 or pyjm like :%4)");
    Query q(m_db, part.arg(QStringLiteral("0"), QStringLiteral("b04"), QStringLiteral("A"), QStringLiteral("B"))
                      + QStringLiteral(" union all ")
                      + part.arg(QStringLiteral("1"), QStringLiteral("b05"), QStringLiteral("C"), QStringLiteral("D")));
    // The name must start with the text, while the initials may contain it anywhere. An empty text
    // gives % and %%, so every item in stock with a name or initials matches.
    const QString t = text.trimmed();
    q.bind(QStringLiteral(":A"), t + u'%')
        .bind(QStringLiteral(":B"), u'%' + t + u'%')
        .bind(QStringLiteral(":C"), t + u'%')
        .bind(QStringLiteral(":D"), u'%' + t + u'%');
    return q.fetch();
}

std::optional<double> PointsExchange::storedPoints(qlonglong vipId) const
{
    Query q(m_db, QStringLiteral("select hyjf from basvip where vipid=:A"));
    q.bind(QStringLiteral(":A"), vipId);
    // No row and a failed query both give nothing, which exchange reports as the member being
    // gone.
    if (!q.execFirst())
        return std::nullopt;
    return q.value(0).toDouble();
}

OpResult PointsExchange::exchange(qlonglong vipId, qlonglong pluId, int typ, int quantity, const QString &cashier,
                                  Done *done)
{
    if (quantity < 1)
        return OpResult::failure(QStringLiteral("兑换数量不能小于1"));
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    const std::optional<double> points = storedPoints(vipId);
    if (!points)
        return OpResult::failure(MemberService::goneText());
    Query item(m_db, QStringLiteral("select dhjf from %1 where pluid=:A").arg(stockTable(typ)));
    item.bind(QStringLiteral(":A"), pluId);
    if (!item.execFirst())
        return OpResult::failure(item.failed() ? Sql::reason(item.error()) : QStringLiteral("兑换商品已不存在"));
    // The need is rounded before any comparison. 3 units at 12.5 points need 37.5, and a stored
    // 37.5 is enough because equal passes.
    const double need = Points::rounded(quantity * item.value(0).toDouble());
    item.raw().finish();
    if (Points::units(*points) < Points::units(need))
        return OpResult::failure(QStringLiteral("兑换积分不能大于剩余积分"));
    // left is written into the row's SYJF, and it is also the fallback for Done when the points
    // cannot be re-read after the commit.
    const double left = Points::rounded(*points - need);

    Query row(m_db, QStringLiteral("insert into basvipuse(VIPID,DOCDAT,PLUID,QTY,DHJF,SYJF,RECPSN,TYP)"
                                   "values(:A,:B,:C,:D,:E,:F,:G,:H)"));
    row.bind(QStringLiteral(":A"), vipId)
        .bind(QStringLiteral(":B"), DbTime::now())
        .bind(QStringLiteral(":C"), pluId)
        .bind(QStringLiteral(":D"), quantity)
        .bind(QStringLiteral(":E"), need)
        .bind(QStringLiteral(":F"), left)
        .bind(QStringLiteral(":G"), cashier)
        .bind(QStringLiteral(":H"), typ);
    if (!row.exec())
        return OpResult::failure(Sql::reason(row.error()));
    // The points are checked again where they are taken: another counter may have spent them.
    Query take(m_db, QStringLiteral("UPDATE BASVIP SET HYJF=HYJF-:A WHERE VIPID=:B and round(HYJF*10000)>=:C"));
    take.bind(QStringLiteral(":A"), need).bind(QStringLiteral(":B"), vipId).bind(QStringLiteral(":C"), Points::units(need));
    if (!take.exec())
        return OpResult::failure(Sql::reason(take.error()));
    // No row changed means the guard failed after the read above. This gives the same refusal as
    // the earlier check, and the inserted row is never committed.
    if (take.numRowsAffected() != 1)
        return OpResult::failure(QStringLiteral("兑换积分不能大于剩余积分"));
    if (!moveStock(m_db, typ, pluId, -quantity))
        return OpResult::failure(StockFailed);
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    // pointsLeft is re-read after the commit, so it shows what is stored now rather than the
    // figure computed here.
    if (done)
        *done = {need, storedPoints(vipId).value_or(left), true};
    return OpResult::success();
}

OpResult PointsExchange::remove(qlonglong vipId, qlonglong uid, Done *done)
{
    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // The row must belong to this member as well as carry this UID, so another member's exchange
    // is never removed here.
    Query row(m_db, QStringLiteral("select pluid,qty,dhjf,typ from basvipuse where uid=:A and vipid=:B"));
    row.bind(QStringLiteral(":A"), uid).bind(QStringLiteral(":B"), vipId);
    if (!row.execFirst()) {
        if (row.failed())
            return OpResult::failure(Sql::reason(row.error()));
        // Already taken back elsewhere: nothing to give back twice.
        if (done)
            *done = {0, storedPoints(vipId).value_or(0), false};
        return OpResult::success();
    }
    // The points returned are the DHJF recorded on the row, not the item's current points price,
    // so a later price change does not alter the refund.
    const qlonglong pluId = row.value(0).toLongLong();
    const double quantity = row.value(1).toDouble();
    const double points = row.value(2).toDouble();
    const int typ = row.value(3).toInt();
    row.raw().finish();

    // The row is deleted inside the same transaction as the refund. A later remove of this UID
    // therefore finds nothing and returns success with changed false.
    Query gone(m_db, QStringLiteral("delete from basvipuse where uid=:A"));
    gone.bind(QStringLiteral(":A"), uid);
    if (!gone.exec())
        return OpResult::failure(Sql::reason(gone.error()));
    Query back(m_db, QStringLiteral("UPDATE BASVIP SET HYJF=HYJF+:A WHERE VIPID=:B"));
    back.bind(QStringLiteral(":A"), points).bind(QStringLiteral(":B"), vipId);
    if (!back.exec())
        return OpResult::failure(Sql::reason(back.error()));
    if (!moveStock(m_db, typ, pluId, quantity))
        return OpResult::failure(StockFailed);
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    if (done)
        *done = {points, storedPoints(vipId).value_or(0), true};
    return OpResult::success();
}
