/*
 * Posts a member's use of prepaid service counts. consume first checks the grid rows. Then, in one
 * transaction, it writes a posbf header carrying the total uses, and for each row with uses it
 * writes a zero-priced posdt line, lowers that BASVIPJC count, and copies the row's tmppos2 shares
 * into postc. It then empties both work tables and commits. The trade number reaches the caller
 * only after the commit succeeds.
 */
#include "CountConsumption.h"

#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "data/Transaction.h"

CountConsumption::CountConsumption(Database &db, const QString &iniPath) : m_db(db), m_iniPath(iniPath) {}

RecordSet CountConsumption::counts(qlonglong vipId) const
{
    Query q(m_db, QStringLiteral("select b.pluid as PLUID,b.pluname as PLUNAME,b.pluno as PLUNO,a.num as NUM,"
                                 "b.tcfs as TCFS,b.tcamt as TCAMT,a.uid as UID from basvipjc a,b05 b"
                                 " where a.pluid=b.pluid and a.vipid=:A and a.num<>0 order by a.uid"));
    q.bind(QStringLiteral(":A"), vipId);
    return q.fetch();
}

int CountConsumption::TotalCount(const QVector<CountUse> &rows)
{
    int total = 0;
    for (const CountUse &r : rows)
        total += r.uses;
    return total;
}

OpResult CountConsumption::consume(qlonglong vipId, const QString &cashier, const QString &remark,
                                   const QVector<CountUse> &rows, QString *tradeNo)
{
    bool ticked = false;
    for (const CountUse &r : rows) {
        // One negative row refuses the whole batch before anything is written.
        if (r.uses < 0)
            return OpResult::failure(QStringLiteral("消费次数只能是0或正整数"));
        // A tick is required on just one row. Rows are posted by their uses alone, ticked or not.
        ticked = ticked || r.ticked;
    }
    const int total = TotalCount(rows);
    // Nothing used is nothing to post, however the rows are ticked.
    if (!ticked || total == 0)
        return OpResult::refusal(QStringLiteral("请先选择所消费项目"));

    Transaction tx(m_db);
    if (!tx.isActive())
        return OpResult::failure(Sql::reason(tx.error()));
    // The number is drawn inside the transaction that writes it.
    const QString number = TradeNo::NewTradeNo(m_db, m_iniPath);
    Query header(m_db, QStringLiteral("insert into posbf(UID,CNO,DOCDAT,VIPID,XFNUM,VALID,DSC)values(:A,:B,:C,:D,:E,:F,:G)"));
    header.bind(QStringLiteral(":A"), number)
        .bind(QStringLiteral(":B"), cashier)
        .bind(QStringLiteral(":C"), DbTime::now())
        .bind(QStringLiteral(":D"), vipId)
        .bind(QStringLiteral(":E"), total)
        .bind(QStringLiteral(":F"), true)
        .bind(QStringLiteral(":G"), remark);
    if (!header.exec())
        return OpResult::failure(Sql::reason(header.error()));

    int line = 1;
    for (const CountUse &r : rows) {
        if (r.uses <= 0)
            continue;
        // Price and amount are 0 and the rate is 1, so only the quantity carries meaning.
        Query posted(m_db, QStringLiteral("insert into posdt(uid,pluid,sno,SLPRC,ZKRAT,QTY,ABSPRC,ABSAMT)"
                                          "values(:A,:B,:C,0,1,:D,0,0)"));
        posted.bind(QStringLiteral(":A"), number)
            .bind(QStringLiteral(":B"), r.pluId)
            .bind(QStringLiteral(":C"), line)
            .bind(QStringLiteral(":D"), r.uses);
        if (!posted.exec())
            return OpResult::failure(Sql::reason(posted.error()));
        Query used(m_db, QStringLiteral("update BASVIPJC SET NUM = NUM - :A WHERE VIPID=:B AND PLUID=:C AND UID=:D"));
        used.bind(QStringLiteral(":A"), r.uses)
            .bind(QStringLiteral(":B"), vipId)
            .bind(QStringLiteral(":C"), r.pluId)
            .bind(QStringLiteral(":D"), r.uid);
        if (!used.exec())
            return OpResult::failure(Sql::reason(used.error()));
        // Anything other than one row means the count row is gone. The method then returns before
        // the commit.
        if (used.numRowsAffected() != 1)
            return OpResult::failure(QStringLiteral("计次项目已不存在，请重新打开计次消费"));
        Query shares(m_db, QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt)"
                                          " select :A,pluid,:B,psnid,tcfs,tcamt from tmppos2 where pluid=:C and sno=:D"));
        shares.bind(QStringLiteral(":A"), number)
            .bind(QStringLiteral(":B"), line)
            .bind(QStringLiteral(":C"), r.pluId)
            .bind(QStringLiteral(":D"), r.position);
        if (!shares.exec())
            return OpResult::failure(Sql::reason(shares.error()));
        ++line;
    }
    // The work tables are emptied as part of the same transaction.
    for (const char *sql : {"delete from tmppos2", "delete from tmppos1"}) {
        Query q(m_db, QString::fromLatin1(sql));
        if (!q.exec())
            return OpResult::failure(QStringLiteral("清空临时表失败！"));
    }
    if (!tx.commit())
        return OpResult::failure(Sql::reason(tx.error()));
    // Set only after a successful commit.
    if (tradeNo)
        *tradeNo = number;
    return OpResult::success(TradeNo::advanceText(m_iniPath, number));
}
