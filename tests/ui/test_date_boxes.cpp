/*
 * Tests DateBox three ways: its static parser against a table of typed forms, its keyboard
 * behaviour in a small window, and a whole MemberDialog filled in from the keyboard. The parser
 * table runs each text through DateBox::parse and compares the result with an expected QDate. The
 * window tests build a fresh DateRow for each case, because each case moves the focus and fills
 * the box. The dialog test walks the focus from box to box by object name. It then saves once with
 * an impossible birthday and again after mending it, and checks what reaches basvip.
 */
#include "UiTestKit.h"
#include "common/DateBox.h"
#include "common/LookupCombo.h"
#include "members/MemberDialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// One parser case: the text as typed and the date it must yield, where an invalid QDate stands for
// "refused".
struct DateTextCase
{
    const char *typed;
    QDate date;   // invalid: no date
};

// gtest calls this to name each case by its typed text in failure output.
void PrintTo(const DateTextCase &c, std::ostream *os)
{
    *os << c.typed;
}

class DateForms : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateForms, AreReadAsAShopWritesThem)
{
    const DateTextCase &c = GetParam();
    const std::optional<QDate> d = DateBox::parse(QString::fromLatin1(c.typed));
    // value_or(QDate()) folds an empty optional into an invalid QDate, and two invalid QDates
    // compare equal, so one comparison covers both accepted and refused texts.
    EXPECT_EQ(d.value_or(QDate()), c.date);
}

// Accepted: a four-digit year with '-', '/', '.' or no separator, one-digit months and days when
// separators are present, and blanks around the text. Refused: 29 February in 2023, month 13 in
// either form, a missing day, a two-digit year, mixed separators, a year of 1899, and empty text.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateForms,
    ::testing::Values(DateTextCase{"1990-05-20", QDate(1990, 5, 20)}, DateTextCase{"19900520", QDate(1990, 5, 20)},
                      DateTextCase{"1990/5/20", QDate(1990, 5, 20)}, DateTextCase{"1990.5.2", QDate(1990, 5, 2)},
                      DateTextCase{" 2024-02-29 ", QDate(2024, 2, 29)}, DateTextCase{"2023-02-29", QDate()},
                      DateTextCase{"1990-13-01", QDate()}, DateTextCase{"19901301", QDate()},
                      DateTextCase{"1990-05", QDate()}, DateTextCase{"90-05-20", QDate()},
                      DateTextCase{"1990-05/20", QDate()}, DateTextCase{"1899-12-31", QDate()},
                      DateTextCase{"", QDate()}));

namespace {

// A window with a date box between two plain boxes.
struct DateRow
{
    // The boxes are created in the order before, box, after, and that order is what the tests
    // expect Tab, Backtab and Up to follow.
    DateRow()
    {
        auto *v = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new DateBox(&window);
        after = new QLineEdit(&window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(box), static_cast<QWidget *>(after)})
            v->addWidget(w);
        // Activate first, focus the box last, so the first key each test types goes into the date
        // box.
        ui::activate(&window);
        box->setFocus();
    }
    // The window parents the three boxes, so the raw pointers below live exactly as long as the
    // DateRow.
    QDialog window;
    QLineEdit *before;
    DateBox *box;
    QLineEdit *after;
};

}

TEST(DateBox, TypedDatesStayAsTypedLettersAreRefusedAndEnterMovesOn)
{
    UiFixture f;
    struct C { const char *typed; int key; const char *shown; };
    // Each case is the text typed, the key that leaves the box, and the text shown afterwards. In
    // "19a90x-0b5-20" every letter is dropped as it is typed, which leaves 1990-05-20.
    const C cases[] = {
        {"1990-05-20", Qt::Key_Return, "1990-05-20"},
        {"19900520", Qt::Key_Tab, "1990-05-20"},   // written in the one form when left
        {"19a90x-0b5-20", Qt::Key_Return, "1990-05-20"},
        {"", Qt::Key_Return, ""},   // an empty box is left empty
        {"", Qt::Key_Tab, ""},
        {"1990-02-30", Qt::Key_Return, "1990-02-30"},   // no date: kept for the operator to mend
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.typed);
        // A new window per case, since the previous case left the focus on `after` and text in the
        // box.
        DateRow row;
        ui::type(QString::fromLatin1(c.typed));
        ui::key(c.key);
        EXPECT_EQ(ui::focused(), row.after);
        EXPECT_EQ(row.box->text(), QString::fromLatin1(c.shown));
        // Backtab comes back to the box, and Up then moves on to the box before it, whatever the
        // box holds.
        ui::key(Qt::Key_Backtab);
        EXPECT_EQ(ui::focused(), row.box);
        ui::key(Qt::Key_Up);
        EXPECT_EQ(ui::focused(), row.before);
    }
}

TEST(DateBox, TheCalendarOpensAtTodayOrTheDateTypedAndPicksByKeys)
{
    UiFixture f;
    struct C { const char *typed; int key; Qt::KeyboardModifiers mods; QDate opensAt; };
    // F4 and Alt+Down both open the calendar. An empty box opens on today, and a typed date opens
    // on that date.
    const C cases[] = {
        {"", Qt::Key_F4, Qt::NoModifier, QDate::currentDate()},
        {"", Qt::Key_Down, Qt::AltModifier, QDate::currentDate()},
        {"2001-07-09", Qt::Key_F4, Qt::NoModifier, QDate(2001, 7, 9)},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.typed);
        DateRow row;
        ui::type(QString::fromLatin1(c.typed));
        ui::key(c.key, c.mods);
        // calendar() is null when no popup exists. The case then reports a failure and moves on
        // instead of dereferencing it.
        if (!row.box->calendar()) {
            ADD_FAILURE() << "no calendar";
            continue;
        }
        EXPECT_TRUE(row.box->calendar()->isVisible());
        EXPECT_EQ(row.box->calendar()->selectedDate(), c.opensAt);
        // Checks the page shown as well as the selection, so the typed year is actually displayed.
        EXPECT_EQ(row.box->calendar()->yearShown(), c.opensAt.year());
        ui::key(Qt::Key_Right);    // the next day
        ui::key(Qt::Key_Return);   // taken
        EXPECT_FALSE(row.box->calendar()->isVisible());
        EXPECT_EQ(ui::focused(), row.box);
        // Right then Return picks the day after: 2001-07-09 gives 2001-07-10. From today, addDays
        // also covers month and year ends.
        EXPECT_EQ(row.box->date(), c.opensAt.addDays(1));
        // After a pick the box keeps the focus, so only a second Return leaves it.
        ui::key(Qt::Key_Return);
        EXPECT_EQ(ui::focused(), row.after);
    }
}

TEST(DateBox, MemberDialogIsFinishedFromTheKeyboardWithItsDates)
{
    UiFixture f;
    f.loginAsAdmin();
    f.settings.receiptsEnabled = 0;
    MemberDialog d(f.ctx);
    d.prepareNewMember();
    ui::activate(&d);
    // Each step: what is typed into the box that has the focus, the key that leaves it, and the
    // box that has the focus then.
    struct Step { const char16_t *typed; int key; const char *next; };
    const Step walk[] = {
        {u"8001", Qt::Key_Return, "ed_vipname"}, {u"李四", Qt::Key_Return, "cx_status"},
        {u"", Qt::Key_Return, "cx_yhfs"},        {u"普", Qt::Key_Return, "cx_hydj"},
        {u"普", Qt::Key_Return, "ed_knamt"},     {u"100", Qt::Key_Return, "cx_pwd"},
        {u"", Qt::Key_Return, "cx_rpwd"},        {u"", Qt::Key_Return, "ed_hyjf"},
        {u"", Qt::Key_Return, "cx_autosj"},      {u"", Qt::Key_Return, "cx_yxq"},
        {u" ", Qt::Key_Return, "ed_yxdat"},   // ticked: the expiry box opens on today
    };
    for (const Step &s : walk) {
        SCOPED_TRACE(s.next);
        ui::type(QString::fromUtf16(s.typed));
        ui::key(s.key);
        // ASSERT stops at the first wrong focus, and SCOPED_TRACE names the box that was expected.
        ASSERT_EQ(ui::focused(), ui::find(&d, QString::fromLatin1(s.next)));
    }
    auto *expiry = ui::find<DateBox>(&d, QStringLiteral("ed_yxdat"));
    EXPECT_EQ(expiry->date(), QDate::currentDate());
    // Selecting the whole text makes the typed date replace today's date instead of joining it.
    expiry->selectAll();
    const Step details[] = {
        {u"2030-12-31", Qt::Key_Return, "ed_dsc"}, {u"常客", Qt::Key_Tab, "qt_tabwidget_tabbar"},
        {u"", Qt::Key_Return, "cx_sex"},           {u"", Qt::Key_Return, "ed_birday"},
        {u"1990-02-30", Qt::Key_Return, "ed_hyzy"},   // no such day: refused on saving, below
        {u"", Qt::Key_Return, "ed_tel"},           {u"", Qt::Key_Return, "ed_gdtel"},
        {u"", Qt::Key_Return, "ed_emain"},         {u"", Qt::Key_Return, "cx_zjno"},
        {u"", Qt::Key_Return, "ed_zjno"},          {u"", Qt::Key_Return, "ed_addr"},
        {u"", Qt::Key_Return, "ed_dsc1"},          {u"", Qt::Key_Return, "ed_rhday"},
        {u"", Qt::Key_Return, "cx_jspsn"},   // 加入日期 left empty
        {u"", Qt::Key_Return, "btn_save"},
    };
    for (const Step &s : details) {
        SCOPED_TRACE(s.next);
        ui::type(QString::fromUtf16(s.typed));
        ui::key(s.key);
        ASSERT_EQ(ui::focused(), ui::find(&d, QString::fromLatin1(s.next)));
    }
    // Saving with the impossible birthday shows the date message and puts the focus on ed_birday.
    // It writes no row.
    ui::key(Qt::Key_Return);   // 保存
    EXPECT_EQ(f.prompter.last(), QStringLiteral("请录入正确的日期，例：1990-05-20"));
    auto *birthday = ui::find<DateBox>(&d, QStringLiteral("ed_birday"));
    EXPECT_EQ(ui::focused(), birthday);
    EXPECT_EQ(f.t.count(QStringLiteral("basvip")), 0);
    ui::type(QStringLiteral("19900520"));   // the refusal selected the wrong date
    ui::key(Qt::Key_Return);
    EXPECT_EQ(birthday->text(), QStringLiteral("1990-05-20"));
    ui::find(&d, QStringLiteral("btn_save"))->setFocus();
    ui::key(Qt::Key_Return);
    ASSERT_EQ(f.t.count(QStringLiteral("basvip")), 1) << f.prompter.last().toStdString();
    // The mended birthday and the typed expiry are stored as text starting yyyy-MM-dd.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select substr(birday,1,10) from basvip")).toString(), QStringLiteral("1990-05-20"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select substr(yxdat,1,10) from basvip")).toString(), QStringLiteral("2030-12-31"));
    // The empty join-date box is stored as NULL, not as an empty string.
    EXPECT_TRUE(f.t.scalar(QStringLiteral("select rhday from basvip")).isNull());
    // The 100 typed into ed_knamt is stored as 1000000, that is, scaled by 10000.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 1000000);
    // After the save the title drops its suffix, so the dialog is ready for another card.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("会员资料"));
}
