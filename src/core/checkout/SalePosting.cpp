#include "SalePosting.h"

#include "Cart.h"
#include "catalogue/CatalogueService.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "data/Transaction.h"

#include <cmath>

SalePosting::SalePosting(Database &db, const AppSettings &settings, const QString &iniPath)
    : m_db(db), m_settings(settings), m_iniPath(iniPath)
{
}

double SalePosting::cartPoints() const
{
    Query q(m_db, QStringLiteral("select a.absprc,a.qty,b.viprat from tmppos1 a,b05 b where a.pluid=b.pluid"));
    long double sum = 0;
    if (q.exec()) {
        while (q.next()) {
            const double factor = q.value(2).toDouble();
            if (factor != 0)
                sum += static_cast<long double>(Cart::lineAmount(Money::fromStored(q.value(0)), q.value(1).toDouble()).value_or(Money()).toDouble())
                       / factor;
        }
    }
    return points(sum, m_settings.decimalPoints == 1);
}

double SalePosting::points(long double sum, bool decimalPoints)
{
    if (decimalPoints)
        return double(sum);
    // Whole points, cut toward zero; the tolerance keeps 2.9999999 (binary noise of 3) at 3.
    const long double eps = 1e-9L;
    return double(sum >= 0 ? std::floor(sum + eps) : -std::floor(-sum + eps));
}

SalePosting::Outcome SalePosting::post(const SaleHeader &h, const Payment &a, bool retrievedOrder)
{
    Outcome out;
    const auto fail = [&](const QString &message) {
        out.result = OpResult::failure(message);
        return out;
    };
    Transaction tx(m_db);
    if (!tx.isActive())
        return fail(Sql::reason(tx.error()));
    const auto run = [](Query &q) { return q.exec(); };

    if (retrievedOrder) {
        for (const char *sql : {"delete from posbf where uid=:A", "delete from posdt where uid=:A", "delete from postc where uid=:A"}) {
            Query q(m_db, QString::fromLatin1(sql));
            q.bind(QStringLiteral(":A"), h.tradeNo);
            if (!run(q))
                return fail(Sql::reason(q.error()));
        }
    }

    // Every figure below comes from the same cart rows: the lines posted, the amount checked
    // against the payment and the receipt the screen prints from the posted cart.
    Query gone(m_db, QStringLiteral("select sno from tmppos1 where pluid not in (select pluid from b05) order by sno"));
    if (!gone.exec())
        return fail(Sql::reason(gone.error()));
    QStringList goneLines;
    while (gone.next())
        goneLines << QStringLiteral("第%1行").arg(gone.value(0).toInt());
    if (!goneLines.isEmpty())
        return fail(QStringLiteral("商品已被删除：") + goneLines.join(QStringLiteral("、")));
    if (Cart(m_db).CartTotal() != a.paidTotal())
        return fail(QStringLiteral("消费商品已改变，请重新收款"));

    out.tradeNo = h.tradeNo;
    if (!retrievedOrder && TradeNo::isTaken(m_db, out.tradeNo))
        out.tradeNo = TradeNo::NewTradeNo(m_db, m_iniPath, h.date.date());

    // The header keeps the points it gave, so that a return never takes back more.
    out.points = h.memberShown ? cartPoints() : 0;
    Query header(m_db, QStringLiteral("insert into posbf(UID,CNO,DOCDAT,VIPID,XJAMT,VIPAMT,XYKAMT,VALID,DSC,LQAMT,YSAMT,ZLAMT,JF)"
                                      "values(:A,:B,:C,:D,:E,:F,:G,:H,:I,:J,:K,:L,:M)"));
    header.bind(QStringLiteral(":A"), out.tradeNo)
        .bind(QStringLiteral(":B"), h.cashier)
        .bind(QStringLiteral(":C"), h.date)
        .bind(QStringLiteral(":D"), h.vipId == 0 ? -1LL : h.vipId)
        .bind(QStringLiteral(":E"), a.cash)
        .bind(QStringLiteral(":F"), a.storedValue)
        .bind(QStringLiteral(":G"), a.creditCard)
        .bind(QStringLiteral(":H"), true)
        .bind(QStringLiteral(":I"), h.remark)
        .bind(QStringLiteral(":J"), a.voucher)
        .bind(QStringLiteral(":K"), a.voucherGain)
        .bind(QStringLiteral(":L"), a.change)
        .bind(QStringLiteral(":M"), out.points);
    if (!run(header))
        return fail(Sql::reason(header.error()));

    // The card is charged only while what is stored covers its part: the balance the screen
    // showed may be stale (a transfer, another counter).
    Query member(m_db, QStringLiteral("update basvip set knamt=knamt-:A,LJNUM=LJNUM+1,LJAMT=LJAMT+:B WHERE VIPID=:C"
                                      " and (:D<=0 or knamt>=:E)"));
    member.bind(QStringLiteral(":A"), a.storedValue)
        .bind(QStringLiteral(":B"), a.paidTotal())
        .bind(QStringLiteral(":C"), h.vipId)
        .bind(QStringLiteral(":D"), a.storedValue)
        .bind(QStringLiteral(":E"), a.storedValue);
    if (!run(member))
        return fail(Sql::reason(member.error()));
    if (h.vipId != 0 && member.numRowsAffected() == 0 && a.storedValue > Money()) {
        Query balance(m_db, QStringLiteral("select knamt from basvip where vipid=:A"));
        balance.bind(QStringLiteral(":A"), h.vipId);
        if (balance.execFirst())
            return fail(QStringLiteral("储值卡消费金额不能大于卡余额（当前余额：%1）")
                            .arg(Money::fromStored(balance.value(0)).toString(2)));
        return fail(QStringLiteral("该会员已不存在"));
    }

    // Lines: the amount is each line's unit price × quantity, rounded as the cart shows it.
    Query lines(m_db, QStringLiteral("select pluid,sno,slprc,dzl,qty,absprc from tmppos1 order by sno"));
    if (!lines.exec())
        return fail(Sql::reason(lines.error()));
    while (lines.next()) {
        Query line(m_db, QStringLiteral("insert into posdt(uid,pluid,sno,SLPRC,ZKRAT,QTY,ABSPRC,ABSAMT)"
                                        " values(:A,:B,:C,:D,:E,:F,:G,:H)"));
        const Money unit = Money::fromStored(lines.value(5));
        line.bind(QStringLiteral(":A"), out.tradeNo)
            .bind(QStringLiteral(":B"), lines.value(0))
            .bind(QStringLiteral(":C"), lines.value(1))
            .bind(QStringLiteral(":D"), lines.value(2))
            .bind(QStringLiteral(":E"), lines.value(3))
            .bind(QStringLiteral(":F"), lines.value(4))
            .bind(QStringLiteral(":G"), unit)
            .bind(QStringLiteral(":H"), Cart::lineAmount(unit, lines.value(4).toDouble()).value_or(Money()));
        if (!run(line))
            return fail(Sql::reason(line.error()));
    }

    Query shares(m_db, QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt)"
                                      " select :A,pluid,sno,psnid,tcfs,tcamt from tmppos2"));
    shares.bind(QStringLiteral(":A"), out.tradeNo);
    if (!run(shares))
        return fail(Sql::reason(shares.error()));

    if (h.memberShown) {
        Query points(m_db, QStringLiteral("update basvip set hyjf=hyjf+:A where vipid=:B"));
        points.bind(QStringLiteral(":A"), out.points).bind(QStringLiteral(":B"), h.vipId);
        if (!run(points))
            return fail(Sql::reason(points.error()));
    }

    // Two lines of one product both lower its stock; services carry none.
    Query stock(m_db, QStringLiteral("update b05 set kcqty=kcqty-(select sum(t.qty) from tmppos1 t where t.pluid=b05.pluid)"
                                     " where pluid in (select pluid from tmppos1) and dptname<>:A"));
    stock.bind(QStringLiteral(":A"), CatalogueService::serviceCategory());
    if (!run(stock))
        return fail(QStringLiteral("更新商品库存时错误"));

    for (const char *sql : {"delete from tmppos2", "delete from tmppos1"}) {
        Query q(m_db, QString::fromLatin1(sql));
        if (!run(q))
            return fail(QStringLiteral("清空临时表失败！"));
    }
    if (!tx.commit())
        return fail(Sql::reason(tx.error()));

    if (!retrievedOrder) {
        QString error;
        // The sale stands; the next number is checked against the posted ones anyway.
        if (!TradeNo::AdvanceTradeNo(m_iniPath, out.tradeNo, &error))
            out.result.message = Sql::reason(QStringLiteral("交易序号无法写入设置文件：") + error);
    }
    if (m_settings.lowBalanceWarning == 1 && !a.storedValue.isZero()
        && h.balanceShown - a.storedValue <= m_settings.lowBalanceLimit)
        out.warning = QStringLiteral("会员卡余额不多，请尽快充值");
    out.result.ok = true;
    return out;
}
