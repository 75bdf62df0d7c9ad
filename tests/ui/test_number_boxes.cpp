/*
 * Checks NumberEdit from two sides: it types strings key by key into a box with a given limit and
 * compares what the box then shows, and it opens each dialog to read the limit set on one of its
 * named number boxes. Each case in both parameterised suites carries a readable name, which its
 * PrintTo overload prints. UiFixture and the ui helpers send real key events, so a box must have
 * focus in an active window before anything is typed.
 */
#include "UiTestKit.h"
#include "catalogue/ExchangeGoodsDialog.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/StaffDialog.h"
#include "catalogue/StockDialog.h"
#include "checkout/Cart.h"
#include "checkout/PriceChangeDialog.h"
#include "common/NumberEdit.h"
#include "members/GradeDialogs.h"
#include "members/MemberDialog.h"

#include <QDialog>
#include <memory>

// Number boxes take what a shop can use and refuse a key that would go beyond it.
struct TypingCase
{
    const char *name;
    // One of NumberEdit's limit constants, which every key typed in this case is checked against.
    Money limit;
    // Passed to the constructor; the negative-amount case shows that a leading minus is kept when
    // this is true.
    bool negative;
    const char *typed;
    // The text expected once every character of typed has been offered; a refused key is dropped
    // and the keys after it are still tried.
    const char *shown;
};

// Google Test calls this to name a case in its output, so a failure shows the name field rather
// than the struct's raw bytes.
void PrintTo(const TypingCase &c, std::ostream *os)
{
    *os << c.name;
}

class NumberBoxTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumberBoxTyping, KeysBeyondTheLimitAreRefused)
{
    const TypingCase &c = GetParam();
    UiFixture f;
    QDialog window;
    // Parented to the window, so Qt deletes the box along with the window at the end of the test.
    auto *box = new NumberEdit(&window, 2, c.negative);
    box->setLimit(c.limit);
    ui::activate(&window);
    box->setFocus();
    ui::type(QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), QString::fromLatin1(c.shown));
}

// Worked cases: with AmountLimit, 123456789 loses its ninth digit and 99999999.999 loses its third
// decimal. With QuantityLimit, 99999 is accepted but the last 0 of 100000 is refused. With
// RateLimit, 10. is accepted but the 5 that would make it 10.5 is not. From 1a-2,3 the letter, the
// minus (the box allows no negatives) and the comma are all dropped.
INSTANTIATE_TEST_SUITE_P(
    Limits, NumberBoxTyping,
    ::testing::Values(TypingCase{"largest amount", NumberEdit::AmountLimit, false, "99999999.99", "99999999.99"},
                      TypingCase{"amount one digit too long", NumberEdit::AmountLimit, false, "123456789", "12345678"},
                      TypingCase{"amount a cent too much", NumberEdit::AmountLimit, false, "99999999.999", "99999999.99"},
                      TypingCase{"negative amount", NumberEdit::AmountLimit, true, "-999999999", "-99999999"},
                      TypingCase{"quantity", NumberEdit::QuantityLimit, false, "100000", "10000"},
                      TypingCase{"largest quantity", NumberEdit::QuantityLimit, false, "99999", "99999"},
                      TypingCase{"rate", NumberEdit::RateLimit, false, "10.5", "10."},
                      TypingCase{"rate below one", NumberEdit::RateLimit, false, "0.85", "0.85"},
                      TypingCase{"ratio", NumberEdit::RatioLimit, false, "1000", "100"},
                      TypingCase{"letters and signs", NumberEdit::AmountLimit, false, "1a-2,3", "123"}));

TEST(NumberBoxes, ErasingIsNeverRefusedAndAStoredLargerValueCanBeShortened)
{
    UiFixture f;
    QDialog window;
    auto *box = new NumberEdit(&window, 2, false);
    box->setLimit(NumberEdit::RateLimit);
    ui::activate(&window);
    // 0.8 is shown with two decimals, so deleting its first two characters from the start leaves
    // 80. That is more than RateLimit lets anyone type, which shows that erasing is not checked
    // against the limit.
    box->setMoney(*Money::parse(QStringLiteral("0.8")));
    box->setFocus();
    box->home(false);
    ui::key(Qt::Key_Delete);
    ui::key(Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("80"));
    // Shown as 12345.00, so Backspace leaves 12345.0. The 5 typed next would lengthen a value
    // already above the limit, so it is dropped.
    box->setMoney(Money::fromYuan(12345));   // above the limit, as a stored value may be
    box->end(false);
    ui::key(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12345.0"));
    ui::type(QStringLiteral("5"));   // but not made longer
    EXPECT_EQ(box->text(), QStringLiteral("12345.0"));
}

// Which limit each dialog's boxes have.
struct BoxLimitCase
{
    const char *name;
    // Builds the dialog under test; only the price-change dialog uses the cart, and the others
    // ignore it.
    std::function<std::unique_ptr<QWidget>(UiFixture &, Cart &)> make;
    const char *box;
    Money limit;
};

void PrintTo(const BoxLimitCase &c, std::ostream *os)
{
    *os << c.name;
}

namespace {

template <class D>
std::function<std::unique_ptr<QWidget>(UiFixture &, Cart &)> dialog()
{
    // Each of these dialog types is built from the fixture's context alone.
    return [](UiFixture &f, Cart &) { return std::unique_ptr<QWidget>(new D(f.ctx)); };
}

std::unique_ptr<QWidget> priceChange(UiFixture &f, Cart &cart)
{
    // Built with the test's cart and an empty last argument.
    return std::unique_ptr<QWidget>(new PriceChangeDialog(f.ctx, cart, {}));
}

}

class NumberBoxLimits : public ::testing::TestWithParam<BoxLimitCase> {};

TEST_P(NumberBoxLimits, FitWhatTheBoxHolds)
{
    const BoxLimitCase &c = GetParam();
    UiFixture f;
    Cart cart(f.t.db());
    // Held in a unique_ptr so the dialog and its child boxes are deleted when the case ends.
    const std::unique_ptr<QWidget> d = c.make(f, cart);
    // ui::find locates the box by object name inside the dialog; its limit() must equal the
    // constant the case names for that field.
    EXPECT_EQ(ui::find<NumberEdit>(d.get(), QString::fromLatin1(c.box))->limit(), c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, NumberBoxLimits,
    ::testing::Values(
        BoxLimitCase{"deposit", dialog<MemberDialog>(), "ed_knamt", NumberEdit::AmountLimit},
        BoxLimitCase{"points", dialog<MemberDialog>(), "ed_hyjf", NumberEdit::AmountLimit},
        BoxLimitCase{"service rate", dialog<GradeDialog>(), "ed_fwzk", NumberEdit::RateLimit},
        BoxLimitCase{"goods rate", dialog<GradeDialog>(), "ed_spzk", NumberEdit::RateLimit},
        BoxLimitCase{"grade amount", dialog<GradeDialog>(), "ed_bamt", NumberEdit::AmountLimit},
        BoxLimitCase{"deposit ratio", dialog<SchemeDialog>(), "ed_ckbl", NumberEdit::RatioLimit},
        BoxLimitCase{"retail price", dialog<ProductDialog>(), "cx_slprc", NumberEdit::AmountLimit},
        BoxLimitCase{"purchase discount", dialog<ProductDialog>(), "cx_jhzk", NumberEdit::RateLimit},
        BoxLimitCase{"stock", dialog<ProductDialog>(), "cx_kcqty", NumberEdit::QuantityLimit},
        BoxLimitCase{"lowest rate", dialog<ProductDialog>(), "cx_zdzk", NumberEdit::RateLimit},
        BoxLimitCase{"stock lower limit", dialog<ProductDialog>(), "cx_kctx", NumberEdit::QuantityLimit},
        BoxLimitCase{"exchange goods stock", dialog<ExchangeGoodsDialog>(), "cx_kcqty", NumberEdit::QuantityLimit},
        BoxLimitCase{"salary", dialog<StaffDialog>(), "cx_jbgz", NumberEdit::AmountLimit},
        BoxLimitCase{"booked quantity", dialog<StockDialog>(), "cx_jhqty", NumberEdit::QuantityLimit},
        BoxLimitCase{"new rate", priceChange, "ed_newrate", NumberEdit::RateLimit},
        BoxLimitCase{"new price", priceChange, "ed_newprice", NumberEdit::AmountLimit}));
