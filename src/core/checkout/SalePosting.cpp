/*
 * Writes a sale from the cart tables TMPPOS1 and TMPPOS2 into the posted tables. post pays a sale
 * in one transaction: it replaces a retrieved parked order, checks the cart against the payment,
 * writes the POSBF header, charges the member, copies lines and shares, adds points, lowers stock
 * and empties the cart. park stores the cart unpaid under a header with VALID false, without
 * moving money, points or stock. Every failure returns before the commit with a message in the
 * Outcome.
 */
#include "SalePosting.h"

#include "Cart.h"
#include "catalogue/CatalogueService.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/Points.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "data/Transaction.h"

SalePosting::SalePosting(Database &db, const AppSettings &settings, const QString &iniPath)
    : m_db(db), m_settings(settings), m_iniPath(iniPath)
{
}

double SalePosting::cartPoints() const
{
    // Each line earns its amount divided by the product's VIPRAT: a price of 10.00 × 3 at VIPRAT 2
    // adds 15. Lines with VIPRAT 0 earn nothing, and lines whose product is missing from B05 drop
    // out of the join. A failed query leaves the sum at 0 before Points::earned applies the
    // decimal setting.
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
    return Points::earned(sum, decimalPoints);
}

QString SalePosting::cartProblem() const
{
    Query gone(m_db, QStringLiteral("select sno from tmppos1 where pluid not in (select pluid from b05) order by sno"));
    if (!gone.exec())
        return Sql::reason(gone.error());
    QStringList goneLines;
    while (gone.next())
        goneLines << QStringLiteral("第%1行").arg(gone.value(0).toInt());
    if (!goneLines.isEmpty())
        return QStringLiteral("商品已被删除：") + goneLines.join(QStringLiteral("、"));
    return {};
}

bool SalePosting::writeHeader(const SaleHeader &h, const QString &number, const Payment &a, bool paid,
                              const QVariant &points, QString *error)
{
    Query header(m_db, QStringLiteral("insert into posbf(UID,CNO,DOCDAT,VIPID,XJAMT,VIPAMT,XYKAMT,VALID,DSC,LQAMT,YSAMT,ZLAMT,JF)"
                                      "values(:A,:B,:C,:D,:E,:F,:G,:H,:I,:J,:K,:L,:M)"));
    // A walk-in customer's vipId of 0 is stored as -1. A null points value, as park passes, leaves
    // JF empty.
    header.bind(QStringLiteral(":A"), number)
        .bind(QStringLiteral(":B"), h.cashier)
        .bind(QStringLiteral(":C"), h.date)
        .bind(QStringLiteral(":D"), h.vipId == 0 ? -1LL : h.vipId)
        .bind(QStringLiteral(":E"), a.cash)
        .bind(QStringLiteral(":F"), a.storedValue)
        .bind(QStringLiteral(":G"), a.creditCard)
        .bind(QStringLiteral(":H"), paid)
        .bind(QStringLiteral(":I"), h.remark)
        .bind(QStringLiteral(":J"), a.voucher)
        .bind(QStringLiteral(":K"), a.voucherGain)
        .bind(QStringLiteral(":L"), a.change)
        .bind(QStringLiteral(":M"), points);
    if (header.exec())
        return true;
    *error = Sql::reason(header.error());
    return false;
}

bool SalePosting::writeLinesAndShares(const QString &number, QString *error)
{
    // Lines: the amount is each line's unit price × quantity, rounded as the cart shows it.
    Query lines(m_db, QStringLiteral("select pluid,sno,slprc,dzl,qty,absprc from tmppos1 order by sno"));
    if (!lines.exec()) {
        *error = Sql::reason(lines.error());
        return false;
    }
    // Each cart row becomes one POSDT row under the given number. An amount that lineAmount cannot
    // give is posted as zero.
    while (lines.next()) {
        Query line(m_db, QStringLiteral("insert into posdt(uid,pluid,sno,SLPRC,ZKRAT,QTY,ABSPRC,ABSAMT)"
                                        " values(:A,:B,:C,:D,:E,:F,:G,:H)"));
        const Money unit = Money::fromStored(lines.value(5));
        line.bind(QStringLiteral(":A"), number)
            .bind(QStringLiteral(":B"), lines.value(0))
            .bind(QStringLiteral(":C"), lines.value(1))
            .bind(QStringLiteral(":D"), lines.value(2))
            .bind(QStringLiteral(":E"), lines.value(3))
            .bind(QStringLiteral(":F"), lines.value(4))
            .bind(QStringLiteral(":G"), unit)
            .bind(QStringLiteral(":H"), Cart::lineAmount(unit, lines.value(4).toDouble()).value_or(Money()));
        if (!line.exec()) {
            *error = Sql::reason(line.error());
            return false;
        }
    }
    // The shares are copied in one statement, each stamped with the same trade number.
    Query shares(m_db, QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt)"
                                      " select :A,pluid,sno,psnid,tcfs,tcamt from tmppos2"));
    shares.bind(QStringLiteral(":A"), number);
    if (!shares.exec()) {
        *error = Sql::reason(shares.error());
        return false;
    }
    return true;
}

bool SalePosting::emptyCart(QString *error)
{
    // Any failure here is reported with a fixed message rather than the database's reason.
    for (const char *sql : {"delete from tmppos2", "delete from tmppos1"}) {
        Query q(m_db, QString::fromLatin1(sql));
        if (!q.exec()) {
            *error = QStringLiteral("清空临时表失败！");
            return false;
        }
    }
    return true;
}

SalePosting::Outcome SalePosting::post(const SaleHeader &h, const Payment &a, bool retrievedOrder)
{
    Outcome out;
    QString error;
    const auto fail = [&](const QString &message) {
        out.result = OpResult::failure(message);
        return out;
    };
    Transaction tx(m_db);
    if (!tx.isActive())
        return fail(Sql::reason(tx.error()));
    const auto run = [](Query &q) { return q.exec(); };

    // A retrieved order keeps its own number. Its old header, lines and shares are deleted so that
    // the rows written below take their place.
    if (retrievedOrder) {
        // Only a parked order is replaced: one paid meanwhile is not paid again.
        Query parked(m_db, QStringLiteral("delete from posbf where uid=:A and valid=0"));
        parked.bind(QStringLiteral(":A"), h.tradeNo);
        if (!run(parked))
            return fail(Sql::reason(parked.error()));
        if (parked.numRowsAffected() != 1)
            return fail(QStringLiteral("该挂单已结账或已不存在"));
        for (const char *sql : {"delete from posdt where uid=:A", "delete from postc where uid=:A"}) {
            Query q(m_db, QString::fromLatin1(sql));
            q.bind(QStringLiteral(":A"), h.tradeNo);
            if (!run(q))
                return fail(Sql::reason(q.error()));
        }
    }

    // Every figure below comes from the same cart rows: the lines posted, the amount checked
    // against the payment and the receipt the screen prints from the posted cart.
    if (const QString problem = cartProblem(); !problem.isEmpty())
        return fail(problem);
    // A cart total that differs from what the payment adds up to means the cart changed after the
    // amount was taken.
    if (Cart(m_db).CartTotal() != a.paidTotal())
        return fail(QStringLiteral("消费商品已改变，请重新收款"));

    out.tradeNo = h.tradeNo;
    // Only a new sale can get a fresh number. A number already taken by another header is replaced
    // by the next one.
    if (!retrievedOrder && TradeNo::isTaken(m_db, out.tradeNo))
        out.tradeNo = TradeNo::NewTradeNo(m_db, m_iniPath, h.date.date());

    // The header keeps the points it gave, so that a return never takes back more.
    out.points = h.memberShown ? cartPoints() : 0;
    if (!writeHeader(h, out.tradeNo, a, true, out.points, &error))
        return fail(error);

    // The card is charged only while what is stored covers its part: the balance the screen
    // showed may be stale (a transfer, another counter).
    Query member(m_db, QStringLiteral("update basvip set knamt=knamt-:A,LJNUM=LJNUM+1,LJAMT=LJAMT+:B WHERE VIPID=:C"
                                      " and (:D<=0 or knamt>=:E)"));
    // With no stored value to charge, the guard passes whatever the balance is, so the use count
    // and total spent still grow. With 80.00 to charge and KNAMT at 50.00, no row changes.
    member.bind(QStringLiteral(":A"), a.storedValue)
        .bind(QStringLiteral(":B"), a.paidTotal())
        .bind(QStringLiteral(":C"), h.vipId)
        .bind(QStringLiteral(":D"), a.storedValue)
        .bind(QStringLiteral(":E"), a.storedValue);
    if (!run(member))
        return fail(Sql::reason(member.error()));
    // When no row changed but stored value was to be charged, KNAMT is re-read to tell the cases
    // apart. A row found means the balance fell short, and its current value is shown; no row
    // means the member was deleted.
    if (h.vipId != 0 && member.numRowsAffected() == 0 && a.storedValue > Money()) {
        Query balance(m_db, QStringLiteral("select knamt from basvip where vipid=:A"));
        balance.bind(QStringLiteral(":A"), h.vipId);
        if (balance.execFirst())
            return fail(QStringLiteral("储值卡消费金额不能大于卡余额（当前余额：%1）")
                            .arg(Money::fromStored(balance.value(0)).toString(2)));
        return fail(QStringLiteral("该会员已不存在"));
    }

    if (!writeLinesAndShares(out.tradeNo, &error))
        return fail(error);

    // Points go only to a sale whose member was shown, and they add the same figure the header
    // recorded.
    if (h.memberShown) {
        Query points(m_db, QStringLiteral("update basvip set hyjf=hyjf+:A where vipid=:B"));
        points.bind(QStringLiteral(":A"), out.points).bind(QStringLiteral(":B"), h.vipId);
        if (!run(points))
            return fail(Sql::reason(points.error()));
    }

    // Two lines of one product both lower its stock; services carry none.
    Query stock(m_db, QStringLiteral("update b05 set kcqty=kcqty-(select sum(t.qty) from tmppos1 t where t.pluid=b05.pluid)"
                                     " where pluid in (select pluid from tmppos1) and dptname<>:A"));
    // Products in the service category are skipped. Each other product's stock drops by the sum of
    // its cart quantities, and a failure reports a fixed message.
    stock.bind(QStringLiteral(":A"), CatalogueService::serviceCategory());
    if (!run(stock))
        return fail(QStringLiteral("更新商品库存时错误"));

    if (!emptyCart(&error))
        return fail(error);
    if (!tx.commit())
        return fail(Sql::reason(tx.error()));

    // advanceText is called only after the commit and only for a sale that was not retrieved; its
    // text becomes the result message.
    if (!retrievedOrder)
        out.result.message = TradeNo::advanceText(m_iniPath, out.tradeNo);
    // The warning uses the balance the screen showed. With 120.00 shown, 100.00 paid by card and a
    // limit of 30.00, 20.00 is left, which triggers the warning.
    if (m_settings.lowBalanceWarning == 1 && !a.storedValue.isZero()
        && h.balanceShown - a.storedValue <= m_settings.lowBalanceLimit)
        out.warning = QStringLiteral("会员卡余额不多，请尽快充值");
    out.result.ok = true;
    return out;
}

SalePosting::Outcome SalePosting::park(const SaleHeader &h)
{
    Outcome out;
    QString error;
    const auto fail = [&](const QString &message) {
        out.result = OpResult::failure(message);
        return out;
    };
    // Park refuses an empty cart and a walk-in sale before opening the transaction.
    if (Cart(m_db).lineCount() == 0)
        return fail(QStringLiteral("请先录入所消费的商品后再挂单"));
    if (h.vipId == 0)
        return fail(QStringLiteral("请先选择会员"));
    Transaction tx(m_db);
    if (!tx.isActive())
        return fail(Sql::reason(tx.error()));
    if (const QString problem = cartProblem(); !problem.isEmpty())
        return fail(problem);
    // As in post, a taken number is replaced. The header, lines and shares are then written and
    // the cart emptied in that order, stopping at the first failed step with that step's error.
    out.tradeNo = h.tradeNo;
    if (TradeNo::isTaken(m_db, out.tradeNo))
        out.tradeNo = TradeNo::NewTradeNo(m_db, m_iniPath, h.date.date());
    // The order is stored only: the member's totals, points and stock move when it is paid.
    // A parked order has moved no points yet: its paying writes them.
    if (!writeHeader(h, out.tradeNo, Payment(), false, QVariant(), &error) || !writeLinesAndShares(out.tradeNo, &error)
        || !emptyCart(&error))
        return fail(error);
    if (!tx.commit())
        return fail(Sql::reason(tx.error()));
    // The advance text is set after every successful park, since a parked order always takes its
    // own number here.
    out.result.message = TradeNo::advanceText(m_iniPath, out.tradeNo);
    out.result.ok = true;
    return out;
}
