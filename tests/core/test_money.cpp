/*
 * Checks Money, a fixed-point amount held as a signed 64-bit count of ten-thousandths. The tests
 * cover parsing decimal text, summing amounts, multiplying by rates, overflow at the ends of the
 * range, and the text forms. Parsing is table-driven through MoneyParse; the other tests compare
 * exact unit counts or strings.
 */
#include "data/Money.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// When ok is false, parse must return no value, and units is then ignored.
struct ParseCase
{
    const char *text;
    bool ok;
    qint64 units;
};

class MoneyParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoneyParse, ReadsDecimalTextExactly)
{
    const ParseCase c = GetParam();
    const auto m = Money::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(m.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
}

// "0.00005" is half a unit and rounds away from zero to 1, "0.00004" rounds to 0, and "-1.23456"
// gives -12346. Exponents, thousands commas, full-width digits, a lone sign or point, empty text
// and values beyond the 64-bit range are refused.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyParse,
                         ::testing::Values(ParseCase{"12.5", true, 125000}, ParseCase{" 3 ", true, 30000},
                                           ParseCase{"-0.0001", true, -1}, ParseCase{"+7", true, 70000},
                                           ParseCase{".5", true, 5000}, ParseCase{"5.", true, 50000},
                                           ParseCase{"0.00005", true, 1}, ParseCase{"0.00004", true, 0},
                                           ParseCase{"-1.23456", true, -12346}, ParseCase{"", false, 0},
                                           ParseCase{"abc", false, 0}, ParseCase{"1e3", false, 0},
                                           ParseCase{"1,000", false, 0}, ParseCase{"-", false, 0},
                                           ParseCase{".", false, 0}, ParseCase{"１２", false, 0},
                                           ParseCase{"99999999999999999999", false, 0}));

TEST(Money, ThousandTopUpsOfATenthMakeExactlyOneHundred)
{
    Money total;
    for (int i = 0; i < 1000; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromYuan(100));
    EXPECT_EQ(total.toString(), QStringLiteral("100.00"));
}

TEST(Money, RateMultiplicationRoundsHalfAwayFromZeroOnce)
{
    // 12345 units times 0.7 is 8641.5, which rounds once, away from zero, to 8642; the negative
    // case mirrors it. 199900 times 0.85 gives 169915.
    EXPECT_EQ(Money::parse(QStringLiteral("1.2345"))->times(0.7)->units(), 8642);   // 8641.5
    EXPECT_EQ(Money::parse(QStringLiteral("-1.2345"))->times(0.7)->units(), -8642);
    EXPECT_EQ(Money::fromYuan(100).times(1.5), Money::fromYuan(150));
    EXPECT_EQ(Money::parse(QStringLiteral("19.99"))->times(0.85)->units(), 169915);
}

// Checked arithmetic at the ends of the range: a result that does not fit is nothing, never a
// wrapped-round value.
TEST(Money, ArithmeticThatWouldOverflowGivesNothing)
{
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    const Money max = Money::fromUnits(top);
    const Money min = Money::fromUnits(bottom);
    const Money one = Money::fromUnits(1);
    struct C { const char *name; std::optional<Money> result; std::optional<Money> expected; };
    // Each operation returns an optional that is empty on overflow. 0 - min has no positive
    // counterpart in 64 bits, so it is empty. 999999999999 units times 99999 is 99998999999900001,
    // which still fits, while the same count of whole yuan is 10000 times larger and does not. NaN
    // and infinite rates give nothing.
    const C cases[] = {
        {"max + 1", max.plus(one), std::nullopt},
        {"max - 1 + 1", Money::fromUnits(top - 1).plus(one), max},
        {"min - 1", min.minus(one), std::nullopt},
        {"min + 1 - 1", Money::fromUnits(bottom + 1).minus(one), min},
        {"0 - min", Money().minus(min), std::nullopt},
        {"-1 + min", (-one).plus(min.plus(one).value()), min},
        {"deposit 100000 at ratio 999999999999", Money::fromYuan(100000).times(999999999999.0), std::nullopt},
        {"price 999999999999 on 99999 pieces", Money::fromYuan(999999999999).times(99999), std::nullopt},
        {"negative overflow", Money::fromYuan(-999999999999).times(99999), std::nullopt},
        {"largest box amount on the largest quantity", Money::fromUnits(999999999999).times(99999),
         Money::fromUnits(99998999999900001)},
        {"not a number", Money::fromYuan(1).times(std::nan("")), std::nullopt},
        {"infinite", Money::fromYuan(1).times(HUGE_VAL), std::nullopt},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    // A double far out of range is held at the end of the range, not converted at random.
    EXPECT_EQ(Money::fromDouble(1e300), max);
    EXPECT_EQ(Money::fromDouble(-1e300).units(), bottom);
}

TEST(Money, TextForms)
{
    // toShortString drops trailing zeros. toString(2) rounds half away from zero: -50 units is
    // -0.005 and becomes -0.01, 49 becomes 0.00, and 129999 becomes 13.00. toExactString keeps at
    // least two decimals and every nonzero one, so 1250 units is 0.125.
    EXPECT_EQ(Money::parse(QStringLiteral("12.5"))->toShortString(), QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromYuan(3).toShortString(), QStringLiteral("3"));
    EXPECT_EQ(Money::fromUnits(1).toShortString(), QStringLiteral("0.0001"));
    EXPECT_EQ(Money::fromUnits(-1).toShortString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(Money::fromUnits(-50).toString(2), QStringLiteral("-0.01"));
    EXPECT_EQ(Money::fromUnits(49).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Money::fromUnits(-125000).toString(2), QStringLiteral("-12.50"));
    EXPECT_EQ(Money::fromUnits(129999).toString(2), QStringLiteral("13.00"));
    EXPECT_EQ(Money::fromUnits(125000).toExactString(), QStringLiteral("12.50"));
    EXPECT_EQ(Money::fromUnits(1250).toExactString(), QStringLiteral("0.125"));
    EXPECT_EQ(Money::fromUnits(-1).toExactString(), QStringLiteral("-0.0001"));
}
