/*
 * Describes how a sale is paid. It holds the caption of each pay way, the radio choices, and the
 * choice of Combined when its box is ticked. A Payment should be built only after its check
 * passes: checkStoredValue, checkCombined or checkTendered. byCash and byVoucher subtract plainly,
 * and combined falls back to 0 when the sum does not fit. CombinedOpening pre-fills the combined
 * dialog from the card balance. receiptLines turns a Payment into the receipt's payment lines.
 */
#include "Payment.h"

namespace PayWays {

QString caption(PayWay way)
{
    switch (way) {
    case PayWay::StoredValue: return QStringLiteral("储值卡消费");
    case PayWay::Cash: return QStringLiteral("现金消费");
    case PayWay::CreditCard: return QStringLiteral("信用卡消费");
    case PayWay::Voucher: return QStringLiteral("代用券消费");
    case PayWay::Combined: return QStringLiteral("联合消费");
    }
    return {};
}

const QVector<PayWay> &radioWays()
{
    // Combined is not a radio; chosen picks it from the tick.
    static const QVector<PayWay> ways = {PayWay::StoredValue, PayWay::Cash, PayWay::CreditCard, PayWay::Voucher};
    return ways;
}

PayWay chosen(PayWay radio, bool combinedTicked)
{
    return combinedTicked ? PayWay::Combined : radio;
}

}

std::optional<Money> PaySplit::sum() const
{
    // Parts 50+30+0+20 sum to 100. The first sum that does not fit makes the whole result nullopt.
    std::optional<Money> total = storedValue;
    for (Money part : {cash, creditCard, voucher})
        total = total ? total->plus(part) : std::nullopt;
    return total;
}

CombinedOpening CombinedOpening::forSale(Money balance, Money total)
{
    CombinedOpening o;
    // Stored value is used first. With balance 100 and total 150, the dialog opens with 100 on the
    // card and 50 in cash. With total 80, it opens with 80 on the card and cash unticked. A zero
    // or negative balance opens with everything in cash.
    if (balance > Money()) {
        o.storedValueAllowed = true;
        o.storedValueTicked = true;
        if (total > balance) {
            o.amounts.storedValue = balance;
            o.cashTicked = true;
            o.amounts.cash = total - balance;
        } else {
            o.amounts.storedValue = total;
        }
    } else {
        o.cashTicked = true;
        o.amounts.cash = total;
    }
    return o;
}

OpResult Payment::checkStoredValue(Money balance, Money total)
{
    // A balance exactly equal to the total is enough.
    if (balance >= total)
        return OpResult::success();
    // With nothing on the card a combined payment would not help either.
    if (balance.isZero())
        return OpResult::failure(QStringLiteral("卡内余额不足,请使用其他消费"));
    return OpResult::failure(QStringLiteral("卡内余额不足,请使用联合消费"));
}

OpResult Payment::checkCombined(const PaySplit &split, Money balance, Money total)
{
    // A card in debt cannot take part, but must not block the other ways either.
    if (split.storedValue > Money() && split.storedValue > balance)
        return OpResult::failure(QStringLiteral("储值卡消费金额不能大于卡余额"));
    const std::optional<Money> sum = split.sum();
    if (!sum)
        return OpResult::failure(Money::tooLargeMessage());
    // The split must equal the total exactly; overpaying is refused too.
    if (*sum != total)
        return OpResult::failure(QStringLiteral("付款金额与消费额不符"));
    return OpResult::success();
}

OpResult Payment::checkTendered(Money tendered, Money due)
{
    if (tendered < due)
        return OpResult::failure(QStringLiteral("付款金额不能小于消费额"));
    // The change (or a voucher's gain) is what is left over.
    if (!tendered.minus(due))
        return OpResult::failure(Money::tooLargeMessage());
    return OpResult::success();
}

namespace {

// A payment made one way only: that part is the whole total.
Payment oneWay(PayWay way, Money Payment::*part, Money total, Money tendered)
{
    Payment p;
    p.way = way;
    p.*part = total;
    p.tendered = tendered;
    return p;
}

}

Payment Payment::byStoredValue(Money total)
{
    // Tendered equals the total, so there is no change.
    return oneWay(PayWay::StoredValue, &Payment::storedValue, total, total);
}

Payment Payment::byCash(Money total, Money tendered)
{
    Payment p = oneWay(PayWay::Cash, &Payment::cash, total, tendered);
    // Tendered 100 on a total of 85 gives change of 15.
    p.change = tendered - total;
    return p;
}

Payment Payment::byCreditCard(Money total)
{
    return oneWay(PayWay::CreditCard, &Payment::creditCard, total, total);
}

Payment Payment::byVoucher(Money total, Money voucherValue)
{
    Payment p = oneWay(PayWay::Voucher, &Payment::voucher, total, voucherValue);
    // A voucher worth 100 on a total of 90 gives a gain of 10.
    p.voucherGain = voucherValue - total;
    return p;
}

Payment Payment::combined(const PaySplit &split)
{
    Payment p;
    p.way = PayWay::Combined;
    p.cash = split.cash;
    p.storedValue = split.storedValue;
    p.creditCard = split.creditCard;
    p.voucher = split.voucher;
    // Falls back to 0 when the sum does not fit.
    p.tendered = split.sum().value_or(Money());
    return p;
}

QStringList Payment::receiptLines() const
{
    auto line = [](const char16_t *label, Money amount) { return QString::fromUtf16(label) + amount.toShortString(); };
    switch (way) {
    case PayWay::Combined: {
        QStringList lines;
        const std::pair<const char16_t *, Money> parts[] = {
            {u"现金 : ", cash}, {u"储值卡 : ", storedValue}, {u"信用卡 : ", creditCard}, {u"购物券 : ", voucher}};
        // Parts that are zero are left off the receipt.
        for (const auto &[label, amount] : parts)
            if (!amount.isZero())
                lines << line(label, amount);
        return lines;
    }
    case PayWay::StoredValue: return {line(u"储值卡 : ", storedValue)};
    // Cash shows the amount tendered rather than the total, followed by the change.
    case PayWay::Cash: return {line(u"现金 : ", tendered), line(u"找零 : ", change)};
    case PayWay::CreditCard: return {line(u"信用卡 : ", creditCard)};
    case PayWay::Voucher: return {line(u"购物券 : ", voucher), line(u"益收 : ", voucherGain)};
    }
    return {};
}
