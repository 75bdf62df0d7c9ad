/*
 * Table-driven tests of the payment rules. They cover how a combined payment opens for a card
 * balance and a total, and how the combined, stored-value and tendered amounts are checked,
 * including overflow. They also cover which amounts each payment way posts and prints on the
 * receipt, and how the combined box overrides the radio choice. Amounts are written as decimal
 * strings and turned into Money by yuan(), with steps as small as 0.0001.
 */
#include "TestRows.h"
#include "checkout/Payment.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Arguments go in PaySplit's order: stored value, cash, credit card, voucher. WayCase lists its
// amounts in a different order.
PaySplit split(const char *storedValue, const char *cash, const char *creditCard, const char *voucher)
{
    return {yuan(storedValue), yuan(cash), yuan(creditCard), yuan(voucher)};
}

}

struct OpeningCase
{
    const char *balance;
    const char *total;
    bool storedValueAllowed;
    bool storedValueTicked;
    const char *storedValue;
    bool cashTicked;
    const char *cash;
};

// Lets gtest name a failing parameter by its balance and total instead of dumping bytes.
void PrintTo(const OpeningCase &c, std::ostream *os)
{
    *os << "balance " << c.balance << ", total " << c.total;
}

class CombinedOpenings : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(CombinedOpenings, CardPaysWhatItCanAndCashTheRest)
{
    const OpeningCase c = GetParam();
    // The card takes what the balance covers and cash the rest. With balance 60 and total 100,
    // that is 60 on the card and 40 in cash, both ticked. With balance 150 and total 37.5, the
    // card takes all 37.5 and cash stays unticked at 0. A zero or negative balance disallows the
    // card, and cash covers the whole 100.
    const CombinedOpening o = CombinedOpening::forSale(yuan(c.balance), yuan(c.total));
    EXPECT_EQ(o.storedValueAllowed, c.storedValueAllowed);
    EXPECT_EQ(o.storedValueTicked, c.storedValueTicked);
    EXPECT_EQ(o.cashTicked, c.cashTicked);
    EXPECT_EQ(o.amounts, split(c.storedValue, c.cash, "0", "0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CombinedOpenings,
    ::testing::Values(OpeningCase{"60", "100", true, true, "60", true, "40"},        // T > B
                      OpeningCase{"100", "100", true, true, "100", false, "0"},      // T = B
                      OpeningCase{"150", "37.5", true, true, "37.5", false, "0"},    // T < B
                      OpeningCase{"0.0001", "1", true, true, "0.0001", true, "0.9999"},
                      OpeningCase{"0", "100", false, false, "0", true, "100"},
                      OpeningCase{"-5", "100", false, false, "0", true, "100"}));

struct CombinedCheckCase
{
    PaySplit split;
    const char *balance;
    const char *total;
    const char *message;   // empty: accepted
};

void PrintTo(const CombinedCheckCase &c, std::ostream *os)
{
    *os << "balance " << c.balance << ", total " << c.total << ", expecting " << c.message;
}

class CombinedChecks : public ::testing::TestWithParam<CombinedCheckCase> {};

TEST_P(CombinedChecks, CardWithinBalanceAndPartsAddUpToTheTotal)
{
    const CombinedCheckCase c = GetParam();
    // An empty expected message means the split is accepted, with an empty message.
    const OpResult r = Payment::checkCombined(c.split, yuan(c.balance), yuan(c.total));
    EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty());
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
}

// The card part may not exceed the balance, and this is checked before the sum. The 70 + 40 case
// fails on the balance even though 110 is also wrong. The parts must add up exactly: 30 or 50 in
// cash short or over 100 both fail. A negative balance allows 0 on the card, and 0.0001 against a
// zero balance fails. 0.1 + 0.2 meets 0.3 exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombinedChecks,
    ::testing::Values(CombinedCheckCase{split("60", "40", "0", "0"), "60", "100", ""},
                      CombinedCheckCase{split("60", "30", "0", "0"), "60", "100", "付款金额与消费额不符"},
                      CombinedCheckCase{split("60", "50", "0", "0"), "60", "100", "付款金额与消费额不符"},
                      CombinedCheckCase{split("70", "30", "0", "0"), "60", "100", "储值卡消费金额不能大于卡余额"},
                      // The balance is checked first.
                      CombinedCheckCase{split("70", "40", "0", "0"), "60", "100", "储值卡消费金额不能大于卡余额"},
                      CombinedCheckCase{split("0", "50", "30", "20"), "-5", "100", ""},
                      CombinedCheckCase{split("5", "95", "0", "0"), "-5", "100", "储值卡消费金额不能大于卡余额"},
                      CombinedCheckCase{split("0.0001", "99.9999", "0", "0"), "0", "100", "储值卡消费金额不能大于卡余额"},
                      CombinedCheckCase{split("0", "0.1", "0.2", "0"), "0", "0.3", ""}));

struct StoredValueCase
{
    const char *balance;
    const char *message;
};

void PrintTo(const StoredValueCase &c, std::ostream *os)
{
    *os << "balance " << c.balance;
}

class StoredValueRule : public ::testing::TestWithParam<StoredValueCase> {};

TEST_P(StoredValueRule, BalanceMustCoverTheTotalOfOneHundred)
{
    const StoredValueCase c = GetParam();
    // Any balance of at least 100, even 100.0001, passes. A zero balance gets the message pointing
    // to another way, while a short positive or negative balance points to a combined payment.
    // Neither case is a notice.
    const OpResult r = Payment::checkStoredValue(yuan(c.balance), yuan("100"));
    EXPECT_EQ(r.ok, QString::fromUtf8(c.message).isEmpty()) << c.balance;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.balance;
    EXPECT_FALSE(r.notice);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredValueRule,
                         ::testing::Values(StoredValueCase{"100", ""}, StoredValueCase{"100.0001", ""},
                                           StoredValueCase{"99.9999", "卡内余额不足,请使用联合消费"},
                                           StoredValueCase{"60", "卡内余额不足,请使用联合消费"},
                                           StoredValueCase{"0", "卡内余额不足,请使用其他消费"},
                                           StoredValueCase{"-5", "卡内余额不足,请使用联合消费"}));

TEST(Payment, AmountsThatWouldOverflowAreRefused)
{
    // Two amounts ten units below the qint64 maximum cannot be summed, so the check reports the
    // too-large message instead of a wrapped total.
    const Money huge = Money::fromUnits(std::numeric_limits<qint64>::max() - 10);
    const OpResult sum = Payment::checkCombined({Money(), huge, huge, Money()}, Money(), yuan("100"));
    EXPECT_FALSE(sum.ok);
    EXPECT_EQ(sum.message, Money::tooLargeMessage());
    // A voucher worth far more than a negative amount due: the gain would not fit.
    const OpResult gain = Payment::checkTendered(huge, Money::fromUnits(-100));
    EXPECT_FALSE(gain.ok);
    EXPECT_EQ(gain.message, Money::tooLargeMessage());
}

TEST(Payment, TenderedMustCoverTheAmountDue)
{
    EXPECT_TRUE(Payment::checkTendered(yuan("50"), yuan("37.5")));
    EXPECT_TRUE(Payment::checkTendered(yuan("37.5"), yuan("37.5")));
    // Short by one unit of 0.0001, which is enough to refuse.
    const OpResult short_ = Payment::checkTendered(yuan("37.4999"), yuan("37.5"));
    EXPECT_FALSE(short_.ok);
    EXPECT_EQ(short_.message, QStringLiteral("付款金额不能小于消费额"));
}

struct WayCase
{
    const char *name;
    Payment payment;
    // cash, stored value, credit card, voucher, gain, change, paid total
    const char *amounts[7];
    QStringList lines;
};

void PrintTo(const WayCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaymentWays : public ::testing::TestWithParam<WayCase> {};

TEST_P(PaymentWays, PostedAmountsAndReceiptLines)
{
    const WayCase &c = GetParam();
    const Payment &p = c.payment;
    // paidTotal is the amount due, not what was handed over. Cash of 50 for 37.5 posts 37.5 with
    // 12.5 change. A voucher of 50 for 37.5 posts 37.5 with a 12.5 gain and no change. Combined
    // adds the parts: 1 + 2.5 + 3 + 0.0001 = 6.5001.
    const Money got[7] = {p.cash, p.storedValue, p.creditCard, p.voucher, p.voucherGain, p.change, p.paidTotal()};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(got[i], yuan(c.amounts[i])) << c.name << " amount " << i;
    // Cash always prints the tendered amount and the change, even when the change is 0. Combined
    // prints cash, stored value, credit card and voucher in that order and leaves out zero parts.
    EXPECT_EQ(p.receiptLines(), c.lines) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentWays,
    ::testing::Values(
        WayCase{"stored", Payment::byStoredValue(yuan("100")), {"0", "100", "0", "0", "0", "0", "100"},
                {QStringLiteral("储值卡 : 100")}},
        WayCase{"cash", Payment::byCash(yuan("37.5"), yuan("50")), {"37.5", "0", "0", "0", "0", "12.5", "37.5"},
                {QStringLiteral("现金 : 50"), QStringLiteral("找零 : 12.5")}},
        WayCase{"cash exact", Payment::byCash(yuan("37.5"), yuan("37.5")), {"37.5", "0", "0", "0", "0", "0", "37.5"},
                {QStringLiteral("现金 : 37.5"), QStringLiteral("找零 : 0")}},
        WayCase{"card", Payment::byCreditCard(yuan("19.99")), {"0", "0", "19.99", "0", "0", "0", "19.99"},
                {QStringLiteral("信用卡 : 19.99")}},
        WayCase{"voucher", Payment::byVoucher(yuan("37.5"), yuan("50")), {"0", "0", "0", "37.5", "12.5", "0", "37.5"},
                {QStringLiteral("购物券 : 37.5"), QStringLiteral("益收 : 12.5")}},
        WayCase{"combined", Payment::combined(split("60", "40", "0", "0")), {"40", "60", "0", "0", "0", "0", "100"},
                {QStringLiteral("现金 : 40"), QStringLiteral("储值卡 : 60")}},
        WayCase{"combined all", Payment::combined(split("1", "2.5", "3", "0.0001")),
                {"2.5", "1", "3", "0.0001", "0", "0", "6.5001"},
                {QStringLiteral("现金 : 2.5"), QStringLiteral("储值卡 : 1"), QStringLiteral("信用卡 : 3"),
                 QStringLiteral("购物券 : 0.0001")}},
        WayCase{"combined no cash", Payment::combined(split("0", "0", "30", "70")), {"0", "0", "30", "70", "0", "0", "100"},
                {QStringLiteral("信用卡 : 30"), QStringLiteral("购物券 : 70")}}));

TEST(PayWays, CombinedOverridesTheRadioGroup)
{
    QStringList captions;
    // The radio group holds four ways in this order. Combined is not among them and has its own
    // caption.
    for (PayWay w : PayWays::radioWays())
        captions << PayWays::caption(w);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("储值卡消费"), QStringLiteral("现金消费"),
                                     QStringLiteral("信用卡消费"), QStringLiteral("代用券消费")}));
    EXPECT_EQ(PayWays::caption(PayWay::Combined), QStringLiteral("联合消费"));
    // A ticked combined box turns any radio choice into Combined. Unticked, the radio choice
    // stands.
    for (PayWay w : PayWays::radioWays()) {
        EXPECT_EQ(PayWays::chosen(w, true), PayWay::Combined);
        EXPECT_EQ(PayWays::chosen(w, false), w);
    }
}
