#pragma once

#include "data/Money.h"
#include "data/OpResult.h"

#include <QStringList>
#include <QVector>
#include <optional>

// How a sale is paid. The radio group of the sale dialog offers the first four; a ticked
// 联合消费 overrides whatever the group shows.
enum class PayWay { StoredValue, Cash, CreditCard, Voucher, Combined };

namespace PayWays {

// "储值卡消费", "现金消费", "信用卡消费", "代用券消费", "联合消费".
QString caption(PayWay way);
// The radio group's ways, in their order.
const QVector<PayWay> &radioWays();
PayWay chosen(PayWay radio, bool combinedTicked);

}

// The four parts of a combined payment.
struct PaySplit
{
    Money storedValue;
    Money cash;
    Money creditCard;
    Money voucher;

    // Nothing when the parts add up to more than a Money holds.
    std::optional<Money> sum() const;
    bool operator==(const PaySplit &) const = default;
};

// What the combined payment window shows when it opens for a balance and a total: the card
// pays what it can, cash the rest.
struct CombinedOpening
{
    PaySplit amounts;
    bool storedValueTicked = false;
    bool cashTicked = false;
    bool storedValueAllowed = false;   // a card without credit cannot be ticked at all

    static CombinedOpening forSale(Money balance, Money total);
};

// The money side of one paid sale: the six amounts the header stores, and what the customer
// handed over.
struct Payment
{
    PayWay way = PayWay::StoredValue;
    Money cash;          // the amount due, never the amount tendered
    Money storedValue;
    Money creditCard;
    Money voucher;
    Money voucherGain;   // a voucher's value above the amount due
    Money change;
    Money tendered;      // cash or voucher handed over; otherwise what was paid

    // Stored value is taken only when the balance covers the whole total.
    static OpResult checkStoredValue(Money balance, Money total);
    static OpResult checkCombined(const PaySplit &split, Money balance, Money total);
    // A cash payment or a voucher must cover the amount due.
    static OpResult checkTendered(Money tendered, Money due);

    // The factories expect their check to have passed.
    static Payment byStoredValue(Money total);
    static Payment byCash(Money total, Money tendered);
    static Payment byCreditCard(Money total);
    static Payment byVoucher(Money total, Money voucherValue);
    static Payment combined(const PaySplit &split);

    // What the member's total spent grows by: neither gain nor change counts.
    Money paidTotal() const { return cash + storedValue + creditCard + voucher; }
    // The receipt's payment lines, in their order, without line ends.
    QStringList receiptLines() const;
};
