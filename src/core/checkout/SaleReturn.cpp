/*
 * Returns posted sales, in whole or in part, by writing a new sale with negative amounts that
 * points back to the original through REFUID. load reads the sale's header, the summed headers and
 * lines of its earlier returns, and the sale's own lines. figures turns the units chosen per line
 * into an amount, points, a cap for each payment way and a prefilled refund. post runs load and
 * figures again inside a transaction and checks the request. It then writes the header, lines,
 * shares, stock and member totals, commits, and only after that advances the trade counter.
 */
#include "SaleReturn.h"

#include "Cart.h"
#include "SalePosting.h"
#include "catalogue/CatalogueService.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "data/Transaction.h"
#include "security/PasswordHash.h"
#include "security/SecurityService.h"

#include <cmath>

namespace {

// description writes these markers and reasonOf searches for them, so changing either stops
// reasons being read back from descriptions already stored.
const QString Opening = QStringLiteral("退货【原单");
const QString ApprovedBy = QStringLiteral("（授权：");

// The return that empties a line takes exactly what is left of it; others units × unit price.
Money returnAmount(const ReturnLine &line, double units)
{
    // Zero or negative units return nothing.
    if (units <= 0)
        return {};
    // When the return empties the line, it takes the remainder, so a line's returns add up to its
    // ABSAMT exactly: if earlier returns took 6.66 of 10.00, the last unit returns 3.34.
    if (std::fabs(units - line.returnable()) < 1e-9)
        return line.amountLeft();
    // When Cart::lineAmount gives no value, the amount is 0.
    return Cart::lineAmount(line.unit, units).value_or(Money());
}

PaySplit minus(const PaySplit &a, const PaySplit &b)
{
    // The brace order follows PaySplit: stored value, cash, credit card, voucher.
    return {a.storedValue - b.storedValue, a.cash - b.cash, a.creditCard - b.creditCard, a.voucher - b.voucher};
}

}

PaySplit ReturnSale::left() const
{
    // refunded holds positive amounts because load negates them, so the difference is what each
    // way may still give back.
    return minus(paid, refunded);
}

SaleReturnService::SaleReturnService(Database &db, const AppSettings &settings, const QString &iniPath)
    : m_db(db), m_settings(settings), m_iniPath(iniPath)
{
}

QStringList SaleReturnService::reasons()
{
    return {QStringLiteral("质量问题"), QStringLiteral("顾客不满意"), QStringLiteral("收银错误"), QStringLiteral("其他")};
}

QString SaleReturnService::approvingRight()
{
    return QStringLiteral("交班统计");
}

QString SaleReturnService::description(const QString &tradeNo, const QString &reason, const QString &approver)
{
    // The reason is trimmed and the number is used as given; with no approver, no approval part is
    // added.
    QString d = Opening + tradeNo + u'】' + reason.trimmed();
    if (!approver.isEmpty())
        d += ApprovedBy + approver + u'）';
    return d;
}

QString SaleReturnService::reasonOf(const QString &description)
{
    // Text without the opening marker has no reason.
    if (!description.startsWith(Opening))
        return {};
    // The reason starts after the first 】, which closes the sale's number.
    QString rest = description.mid(description.indexOf(u'】') + 1);
    // Only the last approval marker counts, and only when the text ends with ）, so a reason that
    // merely contains the marker keeps it.
    const qsizetype approved = rest.lastIndexOf(ApprovedBy);
    if (approved >= 0 && rest.endsWith(u'）'))
        rest.truncate(approved);
    return rest;
}

std::optional<ReturnSale> SaleReturnService::load(const QString &tradeNoText, QString *refusal) const
{
    // Sets the refusal only when the caller passed somewhere to put it.
    const auto refuse = [&](const QString &why) -> std::optional<ReturnSale> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    const QString tradeNo = tradeNoText.trimmed();
    // Columns 0 to 12 come from the header. Columns 13 to 15 come from the member row, which the
    // left join leaves null when that member no longer exists.
    Query h(m_db, QStringLiteral("select h.uid,h.cno,h.docdat,h.vipid,h.xjamt,h.vipamt,h.xykamt,h.lqamt,h.ysamt,h.xfnum,"
                                 "h.valid,h.refuid,h.jf,m.vipid,m.vipno,m.vipname"
                                 " from posbf h left join basvip m on m.vipid=h.vipid where h.uid=:A"));
    h.bind(QStringLiteral(":A"), tradeNo);
    // No row at all is either a failed query or an unknown number; the refusal says which.
    if (!h.execFirst())
        return refuse(h.failed() ? Sql::reason(h.error()) : QStringLiteral("交易序号不存在"));
    // A parked order has VALID false; it has not been paid, so nothing can be returned.
    if (!h.value(10).toBool())
        return refuse(QStringLiteral("挂单不能退货"));
    // A sale with a nonzero XFNUM is refused. Return headers themselves are written with XFNUM 0.
    if (h.value(9).toLongLong() != 0)
        return refuse(QStringLiteral("计次消费单不能退货"));
    // A set REFUID marks the header as a return; returns of returns are refused.
    if (!h.value(11).isNull())
        return refuse(QStringLiteral("退货单不能再退货"));
    ReturnSale s;
    s.tradeNo = h.value(0).toString();
    s.cashier = h.value(1).toString();
    s.date = DbTime::fromStored(h.value(2));
    s.vipId = h.value(3).toLongLong();
    // A stored VIPID of 0 is a walk-in customer; mapping it to -1 is what member() tests.
    if (s.vipId == 0)
        s.vipId = -1;
    // Columns 5, 4, 6 and 7 are placed in PaySplit's order, so VIPAMT comes first even though it
    // is read after XJAMT.
    s.paid = {Money::fromStored(h.value(5)), Money::fromStored(h.value(4)), Money::fromStored(h.value(6)),
              Money::fromStored(h.value(7))};
    s.gain = Money::fromStored(h.value(8));
    // A null JF leaves points empty, and figures then relies only on the points it computes.
    if (!h.value(12).isNull())
        s.points = h.value(12).toDouble();
    // post updates the member's row, so a member deleted since the sale refuses the return here.
    if (s.member() && h.value(13).isNull())
        return refuse(QStringLiteral("该会员已不存在，不能退货"));
    s.vipNo = h.value(14).toString();
    s.vipName = h.value(15).toString();

    // Earlier returns: their headers by the sale's number, their lines by line number.
    Query back(m_db, QStringLiteral("select coalesce(sum(vipamt),0),coalesce(sum(xjamt),0),coalesce(sum(xykamt),0),"
                                    "coalesce(sum(lqamt),0),coalesce(sum(jf),0) from posbf where refuid=:A"));
    back.bind(QStringLiteral(":A"), s.tradeNo);
    if (!back.execFirst())
        return refuse(Sql::reason(back.error()));
    s.refunded = {-Money::fromStored(back.value(0)), -Money::fromStored(back.value(1)), -Money::fromStored(back.value(2)),
                  -Money::fromStored(back.value(3))};
    s.pointsBack = -back.value(4).toDouble();
    QMap<int, QPair<double, Money>> returned;
    // Return lines keep the original line's sno, so grouping by sno matches them to this sale's
    // lines.
    Query r(m_db, QStringLiteral("select d.sno,sum(d.qty),sum(d.absamt) from posbf h,posdt d"
                                 " where h.refuid=:A and d.uid=h.uid group by d.sno"));
    r.bind(QStringLiteral(":A"), s.tradeNo);
    if (!r.exec())
        return refuse(Sql::reason(r.error()));
    while (r.next())
        returned.insert(r.value(0).toInt(), {-r.value(1).toDouble(), -Money::fromStored(r.value(2))});

    // The left join keeps a line whose product has since been deleted. It then has an empty number
    // and name, a points factor of 0 and is not counted as a service line.
    Query l(m_db, QStringLiteral("select d.sno,d.pluid,b.pluno,b.pluname,b.dptname,d.slprc,d.zkrat,d.absprc,d.qty,d.absamt,"
                                 "coalesce(b.viprat,0) from posdt d left join b05 b on b.pluid=d.pluid"
                                 " where d.uid=:A order by d.sno"));
    l.bind(QStringLiteral(":A"), s.tradeNo);
    if (!l.exec())
        return refuse(Sql::reason(l.error()));
    bool anyLeft = false;
    while (l.next()) {
        ReturnLine line;
        line.sno = l.value(0).toInt();
        line.pluId = l.value(1).toLongLong();
        line.pluNo = l.value(2).toString();
        line.pluName = l.value(3).toString();
        // Whether a line is a service line depends on the product's category now, not at the time
        // of sale.
        line.service = l.value(4).toString() == CatalogueService::serviceCategory();
        line.price = Money::fromStored(l.value(5));
        line.rate = l.value(6).toDouble();
        line.unit = Money::fromStored(l.value(7));
        line.qty = l.value(8).toDouble();
        line.amount = Money::fromStored(l.value(9));
        line.viprat = l.value(10).toDouble();
        // A line with no earlier returns gets the default pair, 0 units and a zero amount.
        const auto earlier = returned.value(line.sno);
        line.returned = earlier.first;
        line.amountReturned = earlier.second;
        anyLeft = anyLeft || line.returnable() > 1e-9;
        s.lines << line;
    }
    // A sale whose every line is already fully returned, within 1e-9, is refused.
    if (!anyLeft)
        return refuse(QStringLiteral("该单已全部退货"));
    return s;
}

bool SaleReturnService::unitsAllowed(double units, double returnable)
{
    // Negative units, or more than what is returnable (within 1e-9), are refused.
    if (units < 0 || units > returnable + 1e-9)
        return false;
    // Only whole units are allowed, except the exact remainder. With 2.5 returnable, 0, 2 and 2.5
    // pass, but 1.5 does not.
    return units == std::floor(units) || std::fabs(units - returnable) < 1e-9;
}

ReturnFigures SaleReturnService::figures(const ReturnSale &s, const QMap<int, double> &units) const
{
    ReturnFigures f;
    // completes starts true, and any line left with something returnable clears it; lines that are
    // already fully returned do not count.
    f.completes = true;
    long double before = 0;
    long double after = 0;
    for (const ReturnLine &line : s.lines) {
        const double u = units.value(line.sno);
        const Money amount = returnAmount(line, u);
        if (line.returnable() > 1e-9 && std::fabs(u - line.returnable()) >= 1e-9)
            f.completes = false;
        f.amount += amount;
        // Points come from the difference between the points of what is left before and after the
        // return, so truncation applies to totals. With whole points, a factor of 10 and 95 left:
        // before is 9, returning 10 leaves 85 and 8 points, so 1 point comes back; returning 5
        // leaves 90 and still 9 points, so none comes back.
        if (line.viprat != 0) {
            before += static_cast<long double>(line.amountLeft().toDouble()) / line.viprat;
            after += static_cast<long double>((line.amountLeft() - amount).toDouble()) / line.viprat;
        }
    }
    if (s.member()) {
        const bool decimal = m_settings.decimalPoints == 1;
        f.points = SalePosting::points(before, decimal) - SalePosting::points(after, decimal);
        // When JF is known, the points the sale still holds (JF minus what earlier returns took)
        // bound the take. A completing return takes exactly that rest, even if factors have
        // changed since the sale.
        if (s.points) {
            const double rest = *s.points - s.pointsBack;
            f.points = f.completes ? rest : std::min(f.points, rest);
        }
    }
    f.caps = s.left();
    // A completing return refunds every way's remainder in full, and post ignores the requested
    // split.
    if (f.completes) {
        f.prefill = f.caps;
        return f;
    }
    // Otherwise the amount is spread over stored value, credit card, voucher and cash in that
    // order, each way taking at most its cap and never less than 0. With 50 due and caps of 30, 0,
    // 10 and 100, the parts are 30, 0, 10 and 10. When the caps cannot cover the amount, the
    // prefill falls short and post refuses the mismatch.
    Money due = f.amount;
    const auto take = [&due](Money cap) {
        const Money part = std::max(Money(), std::min(cap, due));
        due -= part;
        return part;
    };
    f.prefill.storedValue = take(f.caps.storedValue);
    f.prefill.creditCard = take(f.caps.creditCard);
    f.prefill.voucher = take(f.caps.voucher);
    f.prefill.cash = take(f.caps.cash);
    return f;
}

ReturnApproval SaleReturnService::selfApproval(int groupId) const
{
    ReturnApproval a;
    // The approver stays empty, so the description carries no approval part.
    a.m_valid = SecurityService(m_db).HasRight(groupId, approvingRight());
    return a;
}

ReturnApproval SaleReturnService::approve(const QString &userNo, const QString &password) const
{
    ReturnApproval a;
    Query q(m_db, QStringLiteral("select username,pwd,optid from S00202 where userno=:A"));
    q.bind(QStringLiteral(":A"), userNo.trimmed());
    // An unknown user and a wrong password give the same invalid approval.
    if (!q.execFirst() || !PasswordHash::verify(q.value(1).toString(), password))
        return a;
    if (!SecurityService(m_db).HasRight(q.value(2).toInt(), approvingRight()))
        return a;
    a.m_valid = true;
    a.m_approver = q.value(0).toString();
    return a;
}

SaleReturnService::Outcome SaleReturnService::post(const ReturnRequest &req, const ReturnApproval &approval)
{
    Outcome out;
    const auto fail = [&](const QString &message) {
        out.result = OpResult::failure(message);
        return out;
    };
    if (!approval.valid())
        return fail(QStringLiteral("授权失败"));
    Transaction tx(m_db);
    // Every failure below returns before commit, so nothing written in this transaction is
    // committed.
    if (!tx.isActive())
        return fail(Sql::reason(tx.error()));

    // Read again inside the transaction: what is returnable and what each way may give back
    // are those of the rows as they are now, not as a screen once showed them.
    QString refusal;
    // A refusal from load, such as a sale that is now fully returned, becomes the failure message.
    const std::optional<ReturnSale> sale = load(req.tradeNo, &refusal);
    if (!sale)
        return fail(refusal);
    const ReturnSale &s = *sale;
    bool anyUnits = false;
    // Units entered for numbers that are not lines of the sale are never looked at.
    for (const ReturnLine &line : s.lines) {
        const double u = req.units.value(line.sno);
        if (!unitsAllowed(u, line.returnable()))
            return fail(QStringLiteral("第%1行退货数量超出可退数量").arg(line.sno));
        anyUnits = anyUnits || u > 0;
    }
    if (!anyUnits)
        return fail(QStringLiteral("请录入退货数量"));
    if (req.reason.trimmed().isEmpty())
        return fail(QStringLiteral("请录入退货原因"));

    const ReturnFigures f = figures(s, req.units);
    // A completing return refunds the caps, whatever the request asked for.
    const PaySplit refund = f.completes ? f.caps : req.refund;
    const struct { Money part; Money cap; } ways[] = {{refund.storedValue, f.caps.storedValue},
                                                     {refund.creditCard, f.caps.creditCard},
                                                     {refund.voucher, f.caps.voucher},
                                                     {refund.cash, f.caps.cash}};
    for (const auto &w : ways) {
        if (w.part < Money())
            return fail(QStringLiteral("退款金额不能为负数"));
        if (w.part > w.cap)
            return fail(QStringLiteral("退款不能超过原单该方式付款"));
    }
    // The refund must match the return amount exactly, in Money.
    if (refund.sum() != f.amount)
        return fail(QStringLiteral("退款金额与退货金额不符"));

    out.points = f.points;
    // Nothing has been written yet when the question is set, so the caller can ask and post again
    // with allowNegativePoints set.
    if (s.member() && !req.allowNegativePoints && f.points > 0) {
        Query p(m_db, QStringLiteral("select hyjf from basvip where vipid=:A"));
        p.bind(QStringLiteral(":A"), s.vipId);
        if (!p.execFirst())
            return fail(p.failed() ? Sql::reason(p.error()) : QStringLiteral("该会员已不存在，不能退货"));
        const double after = p.value(0).toDouble() - f.points;
        if (after < 0) {
            out.pointsQuestion = QStringLiteral("会员积分不足，退货后积分为%1，是否继续？")
                                     .arg(Money::fromDouble(after).toShortString());
            return out;
        }
    }

    // The number is taken inside the transaction; the counter in the settings file moves on only
    // after the commit.
    out.tradeNo = TradeNo::NewTradeNo(m_db, m_iniPath, req.date.date());
    // The return header stores negative amounts, ZLAMT and XFNUM 0, VALID 1 and REFUID set to the
    // sale's number; load finds earlier returns through that REFUID.
    Query header(m_db, QStringLiteral("insert into posbf(UID,CNO,DOCDAT,VIPID,XJAMT,VIPAMT,XYKAMT,LQAMT,YSAMT,ZLAMT,XFNUM,VALID,"
                                      "DSC,REFUID,JF) values(:A,:B,:C,:D,:E,:F,:G,:H,:I,0,0,1,:J,:K,:L)"));
    header.bind(QStringLiteral(":A"), out.tradeNo)
        .bind(QStringLiteral(":B"), req.cashier)
        .bind(QStringLiteral(":C"), req.date)
        .bind(QStringLiteral(":D"), s.vipId)
        .bind(QStringLiteral(":E"), -refund.cash)
        .bind(QStringLiteral(":F"), -refund.storedValue)
        .bind(QStringLiteral(":G"), -refund.creditCard)
        .bind(QStringLiteral(":H"), -refund.voucher)
        // The voucher's surplus was the shop's only while the sale stood.
        .bind(QStringLiteral(":I"), f.completes ? -s.gain : Money())
        .bind(QStringLiteral(":J"), description(s.tradeNo, req.reason, approval.approver()))
        .bind(QStringLiteral(":K"), s.tradeNo)
        .bind(QStringLiteral(":L"), f.points == 0 ? 0.0 : -f.points);
    if (!header.exec())
        return fail(Sql::reason(header.error()));

    for (const ReturnLine &line : s.lines) {
        const double u = req.units.value(line.sno);
        // Lines with no units get no row; the rows that are written keep the original sno.
        if (u <= 0)
            continue;
        // This is the same amount figures added up, so the written lines sum to f.amount.
        const Money amount = returnAmount(line, u);
        Query l(m_db, QStringLiteral("insert into posdt(uid,pluid,sno,SLPRC,ZKRAT,QTY,ABSPRC,ABSAMT)"
                                     " values(:A,:B,:C,:D,:E,:F,:G,:H)"));
        l.bind(QStringLiteral(":A"), out.tradeNo)
            .bind(QStringLiteral(":B"), line.pluId)
            .bind(QStringLiteral(":C"), line.sno)
            .bind(QStringLiteral(":D"), line.price)
            .bind(QStringLiteral(":E"), line.rate)
            .bind(QStringLiteral(":F"), -u)
            .bind(QStringLiteral(":G"), line.unit)
            .bind(QStringLiteral(":H"), -amount);
        if (!l.exec())
            return fail(Sql::reason(l.error()));
        // The same shares over the negative line give the negative commission.
        Query c(m_db, QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt)"
                                     " select :A,pluid,sno,tcpsn,tcfs,tcamt from postc where uid=:B and sno=:C"));
        c.bind(QStringLiteral(":A"), out.tradeNo).bind(QStringLiteral(":B"), s.tradeNo).bind(QStringLiteral(":C"), line.sno);
        if (!c.exec())
            return fail(Sql::reason(c.error()));
        if (!line.service) {
            // The where clause checks the product's category again, as the row stands at the time
            // of the update.
            Query k(m_db, QStringLiteral("update b05 set kcqty=kcqty+:A where pluid=:B and dptname<>:C"));
            k.bind(QStringLiteral(":A"), u).bind(QStringLiteral(":B"), line.pluId)
                .bind(QStringLiteral(":C"), CatalogueService::serviceCategory());
            if (!k.exec())
                return fail(QStringLiteral("更新商品库存时错误"));
        }
    }

    if (s.member()) {
        // The card balance gets back the stored-value part. The accumulated amount loses the
        // return amount, the sale count drops by 1 only for a completing return, and the points
        // lose f.points.
        Query m(m_db, QStringLiteral("update basvip set knamt=knamt+:A,ljamt=ljamt-:B,ljnum=ljnum-:C,hyjf=hyjf-:D"
                                     " where vipid=:E"));
        m.bind(QStringLiteral(":A"), refund.storedValue)
            .bind(QStringLiteral(":B"), f.amount)
            .bind(QStringLiteral(":C"), f.completes ? 1 : 0)
            .bind(QStringLiteral(":D"), f.points)
            .bind(QStringLiteral(":E"), s.vipId);
        if (!m.exec())
            return fail(Sql::reason(m.error()));
        // A member row that has disappeared since load refuses the whole return.
        if (m.numRowsAffected() != 1)
            return fail(QStringLiteral("该会员已不存在，不能退货"));
    }
    if (!tx.commit())
        return fail(Sql::reason(tx.error()));

    QString error;
    // The return is already committed, so a failure to store the counter is only reported, with ok
    // still set.
    if (!TradeNo::AdvanceTradeNo(m_iniPath, out.tradeNo, &error))
        out.result.message = Sql::reason(QStringLiteral("交易序号无法写入设置文件：") + error);
    out.result.ok = true;
    return out;
}
