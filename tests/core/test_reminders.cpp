/*
 * Exercises the reminder and appointment services and the auto-reminder window against a
 * TestDatabase: how each reminder kind's TXTIM text is written and read back, which reminders are
 * due on a date, the page's filters and paging, saving, editing and deleting with their messages,
 * and the window's birthday, pending-order, low-stock and dormant-member lists. Helpers insert raw
 * rows into basvip, sjtx, posbf, posdt, b05 and basyy by SQL, so stored forms that other writers
 * may leave can be tried too. Each test builds its own TestDatabase. Parameterized suites pair a
 * case struct with a PrintTo so gtest names each case. The last tests record query plans to check
 * that the lists use their indexes and that the schema creates them.
 */
#include "PlanRecorder.h"
#include "TestDatabase.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "reminders/AppointmentService.h"
#include "reminders/AutoReminders.h"
#include "reminders/ReminderService.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using K = ReminderKind;

// Turns a UTF-16 literal such as u"一五" into a QString, so case tables can hold Chinese text as
// plain char16_t pointers.
QString u(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Inserts a member row and returns its new row id, which callers pass as posbf.vipid when they add
// sales. The phone is "139" plus the card, so card 1001 gets 1391001, as the pending-order test
// checks. A null birthday is stored as NULL rather than passed through DbTime::toStored.
qlonglong addMember(TestDatabase &t, const QString &card, const QString &name, const QVariant &birthday = {},
                    qlonglong balanceUnits = 0, bool stopped = false)
{
    Query q(t.db(), QStringLiteral("insert into basvip(vipno,vipname,birday,knamt,isstop,pwd,tel) values(:A,:B,:C,:D,:E,'secret',:F)"));
    q.bind(QStringLiteral(":A"), card)
        .bind(QStringLiteral(":B"), name)
        .bind(QStringLiteral(":C"), birthday.isNull() ? QVariant() : DbTime::toStored(birthday.toDate()))
        .bind(QStringLiteral(":D"), balanceUnits)
        .bind(QStringLiteral(":E"), stopped)
        .bind(QStringLiteral(":F"), QStringLiteral("139") + card);
    // A failed insert is reported with the driver's error text, but the test goes on, so later
    // checks show what the missing row changed.
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

// A reminder row as any writer may have left it, so that odd stored forms can be tried too.
qlonglong addReminder(TestDatabase &t, const QString &card, K kind, const QString &when,
                      const QString &state = QStringLiteral("未联系"), const QString &name = {})
{
    // The kind is written through ReminderTime::kindText, while TXTIM takes whatever text the
    // caller passes, valid or not. With no name given, the stored name is 会员 followed by the card,
    // e.g. 会员1001.
    Query q(t.db(), QStringLiteral("insert into sjtx(vipno,vipname,txfs,txtim,txnr,txzt) values(:A,:B,:C,:D,:E,:F)"));
    q.bind(QStringLiteral(":A"), card)
        .bind(QStringLiteral(":B"), name.isEmpty() ? QStringLiteral("会员") + card : name)
        .bind(QStringLiteral(":C"), ReminderTime::kindText(kind))
        .bind(QStringLiteral(":D"), when)
        .bind(QStringLiteral(":E"), QStringLiteral("回访"))
        .bind(QStringLiteral(":F"), state);
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

// Collects one numeric field of every row into a set, so row order and duplicates play no part
// when UIDs are compared.
QSet<qlonglong> column(const RecordSet &rows, const char *field)
{
    QSet<qlonglong> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out.insert(rows.value(r, QString::fromLatin1(field)).toLongLong());
    return out;
}

// Unlike column, keeps the rows' order and any repeats, for checks of sort order or of texts that
// may occur twice.
QStringList texts(const RecordSet &rows, const char *field)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QString::fromLatin1(field)).toString();
    return out;
}

// Reads the first page with no start key and a limit of 100000, which for these small tables is
// every row. The error pointer receives the query's failure text.
RecordSet everyRow(TestDatabase &t, const PagedQuery &q, QString *error = nullptr)
{
    return q.page(t.db(), std::nullopt, 100000, error);
}

// Runs the page's list query for a filter and a date, fails the test if it reports an error, and
// returns the UIDs of the reminders it lists.
QSet<qlonglong> listed(TestDatabase &t, const ReminderFilter &f, const QDate &today)
{
    QString error;
    const RecordSet rows = everyRow(t, ReminderService::listQuery(f, today), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return column(rows, "UID");
}

// Parses yyyy-MM-dd. A date that cannot exist, such as 2011-02-30, gives an invalid QDate, and the
// validity test relies on this.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

}

// ---------------------------------------------------------------------------------------------
// The text of TXTIM

struct TimeCase
{
    const char *name;
    // The rule the case builds; it must be valid and must write exactly the case's text.
    ReminderTime time;
    const char16_t *text;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReminderTimeText : public ::testing::TestWithParam<TimeCase> {};

// Checks both directions: the rule writes the expected text, and parsing that text gives the same
// rule back.
TEST_P(ReminderTimeText, IsBuiltAndReadBackTheSame)
{
    const TimeCase &c = GetParam();
    ASSERT_TRUE(c.time.isValid());
    EXPECT_EQ(c.time.text(), u(c.text));
    // Read back from the text into a dialog that showed something else before.
    ReminderTime before;
    // Fields are seeded with values that no case uses, so a field that parse failed to set shows
    // up as the old value instead of a default that happens to match.
    before.date = day("2000-01-01");
    before.month = 7;
    before.day = 9;
    before.weekdays = {2};
    // parse takes the kind apart from the text, because the same text is read differently for each
    // kind, and it fills in a copy of before.
    const ReminderTime back = ReminderTime::parse(c.time.kind, u(c.text), before);
    EXPECT_EQ(back.text(), u(c.text));
    // Only the fields that belong to the kind are compared; the others may keep before's values.
    switch (c.time.kind) {
    case K::Once: EXPECT_EQ(back.date, c.time.date); break;
    case K::Weekly: EXPECT_EQ(back.weekdays, c.time.weekdays); break;
    case K::Monthly: EXPECT_EQ(back.day, c.time.day); break;
    case K::Yearly:
        EXPECT_EQ(back.month, c.time.month);
        EXPECT_EQ(back.day, c.time.day);
        break;
    }
}

namespace {

// Sets only the date and leaves kind at whatever a default ReminderTime holds; the one-off cases
// build their rules this way.
ReminderTime once(const char *d)
{
    ReminderTime t;
    t.date = day(d);
    return t;
}
// Weekdays run from 1 for Monday to 7 for Sunday, as the text cases show: {1, 7} writes 一日.
ReminderTime weekly(QVector<int> days)
{
    ReminderTime t;
    t.kind = K::Weekly;
    t.weekdays = days;
    return t;
}
ReminderTime monthly(int d)
{
    ReminderTime t;
    t.kind = K::Monthly;
    t.day = d;
    return t;
}
ReminderTime yearly(int m, int d)
{
    ReminderTime t;
    t.kind = K::Yearly;
    t.month = m;
    t.day = d;
    return t;
}

}

// Covers each kind, Sunday's place after Saturday, an empty weekly rule that writes empty text,
// month days written without a leading zero, and the leap day.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderTimeText,
    ::testing::Values(TimeCase{"one-off date", once("2011-03-08"), u"2011-03-08"},
                      TimeCase{"Monday, Wednesday, Friday", weekly({1, 3, 5}), u"一三五"},
                      TimeCase{"Sunday is 日 and comes last", weekly({1, 7}), u"一日"},
                      TimeCase{"every day", weekly({1, 2, 3, 4, 5, 6, 7}), u"一二三四五六日"},
                      TimeCase{"no day ticked", weekly({}), u""},
                      TimeCase{"day 8 without a zero", monthly(8), u"8日"},
                      TimeCase{"day 31", monthly(31), u"31日"},
                      TimeCase{"3月8日", yearly(3, 8), u"3月8日"},
                      TimeCase{"12月31日", yearly(12, 31), u"12月31日"},
                      TimeCase{"leap day", yearly(2, 29), u"2月29日"}));

TEST(ReminderTimeText, WeekdaysTickedOutOfOrderAreWrittenMondayFirst)
{
    // Duplicates are dropped and the days are sorted, so {7, 5, 1, 5} becomes 一五日.
    EXPECT_EQ(weekly({7, 5, 1, 5}).text(), u(u"一五日"));
}

TEST(ReminderTimeText, ReadingOddStoredFormsKeepsWhatCannotBeRead)
{
    // The base holds month 4, day 20 and date 2020-05-05, so each case shows which of these the
    // text replaced and which it left alone.
    ReminderTime base = yearly(4, 20);
    base.date = day("2020-05-05");
    struct Case
    {
        K kind;
        const char16_t *text;
        int month;
        int day;
        QDate date;
    } cases[] = {
        {K::Monthly, u"08日", 4, 8, day("2020-05-05")},   // a zero someone else wrote reads as the day
        {K::Monthly, u"日", 4, 20, day("2020-05-05")},
        {K::Yearly, u"3月", 3, 20, day("2020-05-05")},
        {K::Yearly, u"x月8日", 4, 20, day("2020-05-05")},
        {K::Once, u"2011/3/8", 4, 20, day("2020-05-05")},
        {K::Once, u"2011-03-08", 4, 20, day("2011-03-08")},
    };
    // Per case: 08日 reads as day 8 while month and date stay; 日 and x月8日 change nothing; 3月 sets
    // only the month, giving month 3 and day 20; a one-off written with slashes keeps the base
    // date, and only the dashed form replaces it.
    for (const Case &c : cases) {
        SCOPED_TRACE(u(c.text).toStdString());
        const ReminderTime t = ReminderTime::parse(c.kind, u(c.text), base);
        // In every case the kind comes from the argument, whatever the text holds.
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.date, c.date);
    }
    // Weekdays are read wherever they stand in the text.
    EXPECT_EQ(ReminderTime::parse(K::Weekly, u(u"星期五和一"), base).weekdays, (QVector<int>{1, 5}));
}

TEST(ReminderTimeText, DaysThatCanNeverComeAreNotValid)
{
    // Month and day limits: 30 February, 31 April and month 13 are rejected, as are month days
    // outside 1 to 31 and a weekday of 8.
    EXPECT_FALSE(yearly(2, 30).isValid());
    EXPECT_FALSE(yearly(4, 31).isValid());
    EXPECT_FALSE(yearly(13, 1).isValid());
    EXPECT_FALSE(monthly(0).isValid());
    EXPECT_FALSE(monthly(32).isValid());
    // Invalid because day() returns an invalid QDate for 2011-02-30.
    EXPECT_FALSE(once("2011-02-30").isValid());
    EXPECT_FALSE(weekly({8}).isValid());
    EXPECT_TRUE(yearly(2, 29).isValid());
    EXPECT_TRUE(monthly(31).isValid());
    // daysInMonth takes no year, so February counts 29 days; this is why 2月29日 is a valid yearly
    // rule.
    EXPECT_EQ(ReminderTime::daysInMonth(2), 29);
    EXPECT_EQ(ReminderTime::daysInMonth(4), 30);
    EXPECT_EQ(ReminderTime::daysInMonth(12), 31);
}

// ---------------------------------------------------------------------------------------------
// Due today: one rule for the rule itself, the page's due list and the reminder window

struct DueCase
{
    const char *name;
    K kind;
    const char16_t *text;
    const char *today;
    bool due;
};

void PrintTo(const DueCase &c, std::ostream *os)
{
    *os << c.name;
}

class DueToday : public ::testing::TestWithParam<DueCase> {};

// Each case is checked three ways: the isDue rule alone, the page's list with dueOnly set, and the
// window's dueReminders. All three must agree.
TEST_P(DueToday, RuleAndBothListsAgree)
{
    const DueCase &c = GetParam();
    const QDate today = day(c.today);
    ASSERT_TRUE(today.isValid());
    EXPECT_EQ(ReminderTime::isDue(c.kind, u(c.text), today), c.due);

    TestDatabase t;
    // The window leaves out reminders whose card has no member (see the orphan in the next test),
    // so a member for card 1001 must exist.
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    // Stored as 已联系, so a match in the window also shows that the window lists due reminders
    // whatever their contact state.
    const qlonglong uid = addReminder(t, QStringLiteral("1001"), c.kind, u(c.text), QStringLiteral("已联系"));
    ReminderFilter due;
    due.dueOnly = true;
    EXPECT_EQ(listed(t, due, today).contains(uid), c.due);
    QString error;
    // The error text stays empty when the query succeeds.
    const RecordSet window = AutoReminders(t.db()).dueReminders(today, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(window.rowCount(), c.due ? 1 : 0);
}

// In 2024, 4 March is a Monday, 8 March a Friday and 10 March a Sunday. A monthly day past a
// month's end is not moved to the last day or into the next month. 08日 is not due even though
// parse reads it as day 8. 2月29日 is due only in a leap year. A one-off is due only on its own
// date.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueToday,
    ::testing::Values(DueCase{"weekly 一五 on a Monday", K::Weekly, u"一五", "2024-03-04", true},
                      DueCase{"weekly 一五 on a Friday", K::Weekly, u"一五", "2024-03-08", true},
                      DueCase{"weekly 一五 on a Tuesday", K::Weekly, u"一五", "2024-03-05", false},
                      DueCase{"weekly 一五 on a Sunday", K::Weekly, u"一五", "2024-03-10", false},
                      DueCase{"weekly 日 on a Sunday", K::Weekly, u"日", "2024-03-10", true},
                      DueCase{"weekly without a day on a Monday", K::Weekly, u"", "2024-03-04", false},
                      DueCase{"weekly without a day on a Sunday", K::Weekly, u"", "2024-03-10", false},
                      DueCase{"31日 on 30 April", K::Monthly, u"31日", "2024-04-30", false},
                      DueCase{"31日 on 1 May", K::Monthly, u"31日", "2024-05-01", false},
                      DueCase{"31日 on 31 March", K::Monthly, u"31日", "2024-03-31", true},
                      DueCase{"8日 on 8 March", K::Monthly, u"8日", "2024-03-08", true},
                      DueCase{"08日 on 8 March", K::Monthly, u"08日", "2024-03-08", false},
                      DueCase{"2月29日 in 2024", K::Yearly, u"2月29日", "2024-02-29", true},
                      DueCase{"2月29日 on 28 February 2025", K::Yearly, u"2月29日", "2025-02-28", false},
                      DueCase{"2月29日 on 1 March 2025", K::Yearly, u"2月29日", "2025-03-01", false},
                      DueCase{"3月8日 on 8 March", K::Yearly, u"3月8日", "2025-03-08", true},
                      DueCase{"3月8日 on 8 April", K::Yearly, u"3月8日", "2025-04-08", false},
                      DueCase{"one-off today", K::Once, u"2024-03-08", "2024-03-08", true},
                      DueCase{"one-off yesterday", K::Once, u"2024-03-07", "2024-03-08", false},
                      DueCase{"one-off tomorrow", K::Once, u"2024-03-09", "2024-03-08", false}));

// Goes through every date of 2024 and 2025 and compares both lists with the rule, so the SQL of
// the page and of the window must match isDue across every month length and the leap day.
TEST(DueToday, EveryDayOfTwoYearsTheListsHoldExactlyWhatTheRuleSays)
{
    TestDatabase t;
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    struct Row
    {
        K kind;
        QString text;
        qlonglong uid;
    };
    QVector<Row> rows;
    // Each row keeps its kind, text and UID, so the expected set for any date can be computed with
    // isDue.
    const auto add = [&](K kind, const QString &text) { rows.push_back({kind, text, addReminder(t, QStringLiteral("1001"), kind, text)}); };
    // Includes an empty weekly text that is never due and the every-day text 一二三四五六日.
    for (const char16_t *w : {u"一", u"二五", u"日", u"六日", u"", u"一二三四五六日"})
        add(K::Weekly, u(w));
    // Days 29 to 31 are missing from some months, which tests that those months are skipped.
    for (int d : {1, 8, 28, 29, 30, 31})
        add(K::Monthly, QStringLiteral("%1日").arg(d));
    for (const char16_t *y : {u"1月1日", u"2月28日", u"2月29日", u"3月1日", u"12月31日"})
        add(K::Yearly, u(y));
    for (const char *o : {"2024-02-29", "2025-03-01", "2024-12-31"})
        add(K::Once, QString::fromLatin1(o));
    // A reminder of a card that names no member: on the page, never in the window.
    const qlonglong orphan = addReminder(t, QStringLiteral("9999"), K::Monthly, QStringLiteral("1日"));

    ReminderFilter due;
    due.dueOnly = true;
    int dueDays = 0;
    // 2024 has 366 days and 2025 has 365, so the loop makes 731 passes.
    for (QDate d = day("2024-01-01"); d <= day("2025-12-31"); d = d.addDays(1)) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        QSet<qlonglong> expected;
        QStringList expectedTexts;
        for (const Row &r : rows) {
            if (ReminderTime::isDue(r.kind, r.text, d)) {
                expected.insert(r.uid);
                expectedTexts << r.text;
            }
        }
        QSet<qlonglong> page = listed(t, due, d);
        // remove returns true only if the orphan was listed, and its rule 1日 means it must be
        // listed exactly on the first day of each month.
        EXPECT_EQ(page.remove(orphan), d.day() == 1);
        EXPECT_EQ(page, expected);
        const RecordSet window = AutoReminders(t.db()).dueReminders(d);
        // Window rows are compared by their TXTIM texts, sorted on both sides, so two due rows
        // with the same text must both appear.
        QStringList windowTexts = texts(window, "TXTIM");
        windowTexts.sort();
        expectedTexts.sort();
        EXPECT_EQ(windowTexts, expectedTexts);
        // Counts the days that had at least one due reminder.
        dueDays += expected.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(dueDays, 731);   // the every-day weekly reminder is due each day
}

// ---------------------------------------------------------------------------------------------
// The page's filters

struct FilterCase
{
    const char *name;
    const char *card;
    const char16_t *memberName;
    const char16_t *state;
    std::optional<K> kind;
    bool dueOnly;
    std::vector<const char *> expected;   // the reminders' keys (see the fixture)
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReminderFilters : public ::testing::TestWithParam<FilterCase> {};

// Each case builds the same six reminders for Friday 8 March 2024 and maps their UIDs to readable
// keys, so the expected results can be written as keys.
TEST_P(ReminderFilters, ListExactlyTheMatchingReminders)
{
    const FilterCase &c = GetParam();
    TestDatabase t;
    const QDate today = day("2024-03-08");   // a Friday
    QHash<qlonglong, QString> keys;
    const auto add = [&](const char *key, const char *card, const char16_t *name, K kind, const char16_t *when,
                         const char16_t *state) {
        // Only sjtx rows are added here and no basvip rows, yet every reminder is listed, so the
        // page does not need a member behind a reminder.
        keys.insert(addReminder(t, QString::fromLatin1(card), kind, u(when), u(state), u(name)), QString::fromLatin1(key));
    };
    add("1001 due weekly", "1001", u"张三", K::Weekly, u"五", u"未联系");
    add("1001 not due", "1001", u"张三", K::Monthly, u"9日", u"未联系");
    add("10011 due monthly contacted", "10011", u"张四", K::Monthly, u"8日", u"已联系");
    add("1002 due once", "1002", u"李四", K::Once, u"2024-03-08", u"未联系");
    add("2001 due yearly", "2001", u"张五", K::Yearly, u"3月8日", u"已联系");
    // Card 1X01 is matched by the _X wildcard case, and the apostrophe and % in the name must
    // still match by prefix as plain text.
    add("1_01 quote", "1X01", u"O'Neil 100%", K::Once, u"2024-01-01", u"未联系");

    ReminderFilter f;
    f.card = QString::fromLatin1(c.card);
    // In the all case the state is 全部, which lists every state, just as an empty state does.
    f.name = u(c.memberName);
    f.state = u(c.state);
    f.kind = c.kind;
    f.dueOnly = c.dueOnly;
    QStringList got;
    // Each listed UID is turned back into its key; a UID not in keys would show up as an empty
    // string.
    for (qlonglong uid : listed(t, f, today))
        got << keys.value(uid);
    got.sort();
    QStringList expected;
    for (const char *e : c.expected)
        expected << QString::fromLatin1(e);
    expected.sort();
    EXPECT_EQ(got, expected);
}

// Card and name match by prefix, so 1001 also finds 10011, and 张 finds 张三, 张四 and 张五. The card is
// trimmed before matching. An _ in the card matches any one character, so _X finds 1X01. Due-only
// combines with every other filter; for example, due-only with 未联系 leaves only the weekly 五 and
// today's one-off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderFilters,
    ::testing::Values(
        FilterCase{"all", "", u"", u"全部", std::nullopt, false,
                   {"1001 due weekly", "1001 not due", "10011 due monthly contacted", "1002 due once", "2001 due yearly",
                    "1_01 quote"}},
        FilterCase{"card prefix", "1001", u"", u"", std::nullopt, false,
                   {"1001 due weekly", "1001 not due", "10011 due monthly contacted"}},
        FilterCase{"name prefix", "", u"张", u"", std::nullopt, false,
                   {"1001 due weekly", "1001 not due", "10011 due monthly contacted", "2001 due yearly"}},
        FilterCase{"state", "", u"", u"已联系", std::nullopt, false, {"10011 due monthly contacted", "2001 due yearly"}},
        FilterCase{"kind", "", u"", u"", K::Monthly, false, {"1001 not due", "10011 due monthly contacted"}},
        FilterCase{"card and kind and state", "1", u"张", u"未联系", K::Weekly, false, {"1001 due weekly"}},
        FilterCase{"_ and % are wildcards", "_X", u"", u"", std::nullopt, false, {"1_01 quote"}},
        FilterCase{"a quote and a % in the name", "", u"O'Neil 100%", u"", std::nullopt, false, {"1_01 quote"}},
        FilterCase{"due only", "", u"", u"", std::nullopt, true,
                   {"1001 due weekly", "10011 due monthly contacted", "1002 due once", "2001 due yearly"}},
        FilterCase{"due only with card 1001", "1001", u"", u"", std::nullopt, true,
                   {"1001 due weekly", "10011 due monthly contacted"}},
        FilterCase{"due only with a card and blanks", " 1001 ", u"", u"", std::nullopt, true,
                   {"1001 due weekly", "10011 due monthly contacted"}},
        FilterCase{"due only, monthly", "", u"", u"", K::Monthly, true, {"10011 due monthly contacted"}},
        FilterCase{"due only, not contacted", "", u"", u"未联系", std::nullopt, true, {"1001 due weekly", "1002 due once"}},
        FilterCase{"due only, name", "", u"张", u"", std::nullopt, true,
                   {"1001 due weekly", "10011 due monthly contacted", "2001 due yearly"}},
        FilterCase{"due only, a card of no reminder", "3", u"", u"", std::nullopt, true, {}}));

// ---------------------------------------------------------------------------------------------
// Saving, editing and deleting reminders

TEST(Reminders, EmptyOrUnknownCardWritesNothing)
{
    // The card is checked before any write: empty and blank cards are refused, and so are cards
    // with no exact member, including 100, which is only a prefix of 1001.
    TestDatabase t;
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    ReminderService s(t.db());
    const QDateTime now = DbTime::fromText(QStringLiteral("2024-03-08 10:00:00.000"));
    struct Case
    {
        const char *card;
        const char16_t *message;
    } cases[] = {{"", u"会员卡号不能为空!"}, {"   ", u"会员卡号不能为空!"}, {"1002", u"卡号不存在"}, {"100", u"卡号不存在"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        Reminder r;
        r.vipNo = QString::fromLatin1(c.card);
        r.time = monthly(8);
        // save gets the time as an argument, so the stored entry time is fixed in tests.
        const ReminderService::SaveResult out = s.save(r, now);
        EXPECT_FALSE(out.result.ok);
        EXPECT_EQ(out.result.message, u(c.message));
        // Each of these failures names the card field.
        EXPECT_EQ(out.field, ReminderService::Field::Card);
        // uid stays 0 because nothing was inserted.
        EXPECT_EQ(r.uid, 0);
    }
    EXPECT_EQ(t.count(QStringLiteral("sjtx")), 0);
}

TEST(Reminders, NewReminderTakesTheCardsMemberNameAndStartsNotContacted)
{
    TestDatabase t;
    addMember(t, QStringLiteral("A1001"), QStringLiteral("张三"));
    addMember(t, QStringLiteral("1002"), QStringLiteral("李四"));
    ReminderService s(t.db());
    Reminder r;
    r.vipNo = QStringLiteral(" a1001 ");        // as typed: blanks and another case
    r.vipName = QStringLiteral("李四");           // a name left over from another card
    r.content = QStringLiteral("生日前一天回访 \"VIP\" 'x' 100%_ 😀");
    // Set to 已联系, yet a new reminder is stored as 未联系, as checked below.
    r.state = QStringLiteral("已联系");
    // Ticked as {5, 1}, it is stored sorted as 一五.
    r.time = weekly({5, 1});
    const QDateTime now = DbTime::fromText(QStringLiteral("2024-03-08 10:11:12.345"));
    // On success, uid is set to the new row's id and the message is empty.
    const ReminderService::SaveResult out = s.save(r, now);
    ASSERT_TRUE(out.result.ok) << out.result.message.toStdString();
    EXPECT_TRUE(out.result.message.isEmpty());
    ASSERT_GT(r.uid, 0);
    Query q(t.db(), QStringLiteral("select vipno,vipname,txfs,txtim,txnr,txzt,docdat from sjtx where uid=:A"));
    q.bind(QStringLiteral(":A"), r.uid);
    ASSERT_TRUE(q.execFirst());
    // Stored as the member's own A1001, found from " a1001 " by trimming and by matching
    // regardless of case.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("A1001"));
    // The name comes from the member, not from the leftover 李四.
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("每周提醒"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("一五"));
    EXPECT_EQ(q.value(4).toString(), r.content);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("未联系"));
    // docdat holds now in DbTime's text form, with milliseconds.
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("2024-03-08 10:11:12.345"));

    // The reminder reads back as it was saved.
    const std::optional<Reminder> back = s.find(r.uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vipNo, QStringLiteral("A1001"));
    EXPECT_EQ(back->content, r.content);
    // Read back, the rule equals the sorted weekly({1, 5}).
    EXPECT_EQ(back->time, weekly({1, 5}));
    EXPECT_EQ(back->entered, now);
}

TEST(Reminders, EditingChangesStateResultAndTimeButNotTheCard)
{
    TestDatabase t;
    const qlonglong vip = addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    addMember(t, QStringLiteral("1002"), QStringLiteral("李四"));
    ReminderService s(t.db());
    Reminder r;
    r.vipNo = QStringLiteral("1001");
    r.time = once("2024-03-08");
    // The first save inserts and sets r.uid. Later saves with that uid update the same row, as the
    // row count of 1 shows.
    ASSERT_TRUE(s.save(r, DbTime::fromText(QStringLiteral("2024-03-01 09:00:00.000"))).result.ok);

    Reminder e = *s.find(r.uid);
    EXPECT_EQ(e.state, QStringLiteral("未联系"));
    e.vipNo = QStringLiteral("1002");   // ignored: the dialog does not let the card change
    e.state = QStringLiteral("已联系");
    // A result of 10240 characters checks that long text survives the update.
    e.result = QString(10 * 1024, QChar(u'好'));
    e.time = yearly(2, 29);
    ASSERT_TRUE(s.save(e, DbTime::fromText(QStringLiteral("2024-03-08 17:30:00.000"))).result.ok);
    const Reminder after = *s.find(r.uid);
    EXPECT_EQ(after.vipNo, QStringLiteral("1001"));
    EXPECT_EQ(after.vipName, QStringLiteral("张三"));
    EXPECT_EQ(after.state, QStringLiteral("已联系"));
    EXPECT_EQ(after.result, e.result);
    EXPECT_EQ(after.time, yearly(2, 29));
    // The entry time is that of the last save, not the first.
    EXPECT_EQ(DbTime::toText(after.entered), QStringLiteral("2024-03-08 17:30:00.000"));
    EXPECT_EQ(t.count(QStringLiteral("sjtx")), 1);

    // Saving again keeps "已联系" unless the operator changes it; any other text is "已联系".
    e = after;
    ASSERT_TRUE(s.save(e, DbTime::now()).result.ok);
    EXPECT_EQ(s.find(r.uid)->state, QStringLiteral("已联系"));
    e.state = QStringLiteral("未联系");
    ASSERT_TRUE(s.save(e, DbTime::now()).result.ok);
    EXPECT_EQ(s.find(r.uid)->state, QStringLiteral("未联系"));
    e.state = QStringLiteral("其他");
    ASSERT_TRUE(s.save(e, DbTime::now()).result.ok);
    EXPECT_EQ(s.find(r.uid)->state, QStringLiteral("已联系"));

    // A member who has gone since: the reminder can still be marked and keeps its name.
    t.exec(QStringLiteral("delete from basvip where vipid=%1").arg(vip));
    e.result = QStringLiteral("电话已停机");
    // The save still succeeds, and the name stays the one stored on the reminder.
    ASSERT_TRUE(s.save(e, DbTime::now()).result.ok);
    EXPECT_EQ(s.find(r.uid)->vipName, QStringLiteral("张三"));
    EXPECT_EQ(s.find(r.uid)->result, QStringLiteral("电话已停机"));
}

TEST(Reminders, FailingWritesSayWhyAndLeaveNoTrace)
{
    TestDatabase t;
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    ReminderService s(t.db());
    Reminder kept;
    kept.vipNo = QStringLiteral("1001");
    kept.content = QStringLiteral("原内容");
    kept.time = monthly(8);
    ASSERT_TRUE(s.save(kept, DbTime::now()).result.ok);

    // Temp triggers abort every insert, update and delete on sjtx with a set message, so each
    // write fails inside SQLite and that text reaches the result.
    t.exec(QStringLiteral("create temp trigger no_sjtx_insert before insert on sjtx begin select raise(abort,'磁盘已满'); end"));
    t.exec(QStringLiteral("create temp trigger no_sjtx_update before update on sjtx begin select raise(abort,'磁盘已满'); end"));
    t.exec(QStringLiteral("create temp trigger no_sjtx_delete before delete on sjtx begin select raise(abort,'磁盘已满'); end"));
    Reminder r;
    r.vipNo = QStringLiteral("1001");
    r.time = monthly(9);
    ReminderService::SaveResult out = s.save(r, DbTime::now());
    EXPECT_FALSE(out.result.ok);
    // The message is the database's error text after the prefix 错误原因：.
    EXPECT_EQ(out.result.message, QStringLiteral("错误原因：磁盘已满"));
    // The failed insert leaves uid at 0.
    EXPECT_EQ(r.uid, 0);
    Reminder e = kept;
    e.content = QStringLiteral("改过");
    out = s.save(e, DbTime::now());
    EXPECT_EQ(out.result.message, QStringLiteral("错误原因：磁盘已满"));
    // A failed delete names the reminder's UID instead of quoting the database text.
    const OpResult del = s.remove(kept.uid);
    EXPECT_FALSE(del.ok);
    EXPECT_EQ(del.message, QStringLiteral("提醒编码为【%1】删除失败").arg(kept.uid));
    // The earlier row is still there, with its content unchanged.
    EXPECT_EQ(t.count(QStringLiteral("sjtx")), 1);
    EXPECT_EQ(s.find(kept.uid)->content, QStringLiteral("原内容"));
}

TEST(Reminders, DeletingSaysWhichReminderWent)
{
    TestDatabase t;
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    const qlonglong a = addReminder(t, QStringLiteral("1001"), K::Monthly, QStringLiteral("8日"));
    const qlonglong b = addReminder(t, QStringLiteral("1001"), K::Monthly, QStringLiteral("9日"));
    // remove builds a message that names the deleted UID.
    const OpResult r = ReminderService(t.db()).remove(a);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("提醒编码为【%1】删除成功！").arg(a));
    // An empty filter lists every reminder, so only b remains.
    EXPECT_EQ(column(everyRow(t, ReminderService::listQuery({}, day("2024-03-08"))), "UID"), QSet<qlonglong>{b});
}

TEST(Reminders, EditingAReminderDeletedMeanwhileSaysSo)
{
    TestDatabase t;
    addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    ReminderService s(t.db());
    Reminder r;
    r.vipNo = QStringLiteral("1001");
    r.time = monthly(8);
    ASSERT_TRUE(s.save(r, DbTime::now()).result.ok);
    ASSERT_TRUE(s.remove(r.uid).ok);
    // r still carries the deleted uid, so this save is an update of a missing row. It fails with
    // the error prefix and does not insert a new row.
    const ReminderService::SaveResult out = s.save(r, DbTime::now());
    EXPECT_FALSE(out.result.ok);
    EXPECT_TRUE(out.result.message.startsWith(QStringLiteral("错误原因：")));
    EXPECT_EQ(t.count(QStringLiteral("sjtx")), 0);
}

// ---------------------------------------------------------------------------------------------
// Appointments

namespace {

// Saves an appointment through the service and returns the uid that save wrote into it; a failed
// save is reported but the test goes on.
qlonglong addAppointment(AppointmentService &s, const char *date, int hour, int minute, const char16_t *staff,
                         const QString &customer = QStringLiteral("王女士"))
{
    Appointment a;
    a.date = day(date);
    a.time = QTime(hour, minute);
    a.staff = u(staff);
    a.customer = customer;
    const AppointmentService::SaveResult r = s.save(a);
    EXPECT_TRUE(r.result.ok) << r.result.message.toStdString();
    return a.uid;
}

}

struct RangeCase
{
    const char *name;
    const char *from;
    const char *to;
    bool ignoreDates;
    const char16_t *staff;
    std::vector<const char *> expected;   // customers in the listed order
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppointmentRanges : public ::testing::TestWithParam<RangeCase> {};

// Five appointments are added in mixed order; the expected lists follow date, then time.
TEST_P(AppointmentRanges, ListTheRangeAndStaffByDateAndTime)
{
    const RangeCase &c = GetParam();
    TestDatabase t;
    AppointmentService s(t.db());
    addAppointment(s, "2024-03-05", 14, 0, u"甲", QStringLiteral("c"));
    addAppointment(s, "2024-03-01", 10, 0, u"乙", QStringLiteral("a"));
    addAppointment(s, "2024-03-05", 9, 30, u"乙", QStringLiteral("b"));
    addAppointment(s, "2024-03-10", 8, 0, u"甲", QStringLiteral("d"));
    // Written by hand late on the last day: the end bound takes the whole day.
    t.exec(QStringLiteral("insert into basyy(docdat,time,yykh,yypsn) values('2024-03-10 23:59:59.999','1899-12-30 20:00:00.000','e','甲')"));
    // ignoreDates drops both date bounds. The staff name is trimmed, and a blank one means any
    // staff.
    AppointmentFilter f;
    f.from = day(c.from);
    f.to = day(c.to);
    f.ignoreDates = c.ignoreDates;
    f.staff = u(c.staff);
    QString error;
    const RecordSet rows = everyRow(t, AppointmentService::listQuery(f), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList expected;
    for (const char *e : c.expected)
        expected << QString::fromLatin1(e);
    EXPECT_EQ(texts(rows, "YYKH"), expected);
}

// End before start lists nothing, while with ignoreDates even an inverted range lists all five. e,
// stored at 23:59:59.999 on 10 March, is inside a range that ends that day. Within a day the time
// column sets the order, so b at 9:30 comes before c at 14:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppointmentRanges,
    ::testing::Values(RangeCase{"the end day is included", "2024-03-01", "2024-03-05", false, u"", {"a", "b", "c"}},
                      RangeCase{"one day", "2024-03-05", "2024-03-05", false, u"", {"b", "c"}},
                      RangeCase{"the last moment of the end day", "2024-03-06", "2024-03-10", false, u"", {"d", "e"}},
                      RangeCase{"end before start", "2024-03-05", "2024-03-01", false, u"", {}},
                      RangeCase{"dates ignored", "2030-01-01", "2000-01-01", true, u"", {"a", "b", "c", "d", "e"}},
                      RangeCase{"staff", "2024-03-01", "2024-03-31", false, u"甲", {"c", "d", "e"}},
                      RangeCase{"staff with blanks, dates ignored", "2024-03-01", "2024-03-01", true, u" 乙 ", {"a", "b"}},
                      RangeCase{"staff of no appointment", "2024-03-01", "2024-03-31", false, u"丙", {}},
                      RangeCase{"blank staff means any", "2024-03-05", "2024-03-05", false, u"  ", {"b", "c"}}));

// Required fields are checked in order: with no date the date message comes first; with a date but
// no time, the time message follows.
TEST(Appointments, DateAndTimeAreRequiredAndStoredInTheirFixedForms)
{
    TestDatabase t;
    AppointmentService s(t.db());
    Appointment a;
    a.time = QTime(14, 30);
    AppointmentService::SaveResult r = s.save(a);
    EXPECT_EQ(r.result.message, QStringLiteral("预约日期不能为空!"));
    EXPECT_EQ(r.field, AppointmentService::Field::Date);
    a.date = day("2024-03-05");
    // reset clears the time, so the appointment holds no time at all.
    a.time.reset();
    r = s.save(a);
    EXPECT_EQ(r.result.message, QStringLiteral("预约时间不能为空!"));
    EXPECT_EQ(r.field, AppointmentService::Field::Time);
    EXPECT_EQ(t.count(QStringLiteral("basyy")), 0);

    a.time = QTime(14, 30, 45);
    a.staff = QStringLiteral("甲");
    a.customer = QStringLiteral("O'Brien 😀");
    a.description = QString(10 * 1024, QChar(u'剪'));
    r = s.save(a);
    ASSERT_TRUE(r.result.ok) << r.result.message.toStdString();
    // The date is stored at midnight with milliseconds and the time on the day 1899-12-30. The 45
    // seconds are not kept, and read-back gives 14:30.
    EXPECT_EQ(t.scalar(QStringLiteral("select docdat from basyy")).toString(), QStringLiteral("2024-03-05 00:00:00.000"));
    EXPECT_EQ(t.scalar(QStringLiteral("select time from basyy")).toString(), QStringLiteral("1899-12-30 14:30:00.000"));
    // No check of clashes: the same staff at the same time is stored twice.
    Appointment b = a;
    // A uid of 0 makes the copy a new appointment rather than an update of a.
    b.uid = 0;
    ASSERT_TRUE(s.save(b).result.ok);
    EXPECT_EQ(t.count(QStringLiteral("basyy")), 2);

    Appointment e = *s.find(a.uid);
    EXPECT_EQ(e.date, day("2024-03-05"));
    EXPECT_EQ(e.time, QTime(14, 30));
    EXPECT_EQ(e.customer, a.customer);
    EXPECT_EQ(e.description, a.description);
    e.time = QTime(9, 5);
    e.staff = QStringLiteral("乙");
    // Editing a changes only its own row, and b keeps 甲.
    ASSERT_TRUE(s.save(e).result.ok);
    EXPECT_EQ(s.find(a.uid)->staff, QStringLiteral("乙"));
    EXPECT_EQ(s.find(a.uid)->time, QTime(9, 5));
    EXPECT_EQ(s.find(b.uid)->staff, QStringLiteral("甲"));
}

TEST(Appointments, DeletionIsWordedAsForRemindersAndAFailureLeavesTheRow)
{
    TestDatabase t;
    AppointmentService s(t.db());
    const qlonglong a = addAppointment(s, "2024-03-05", 10, 0, u"甲");
    const qlonglong b = addAppointment(s, "2024-03-05", 11, 0, u"甲");
    // The success message uses the reminder wording with the appointment's uid.
    OpResult r = s.remove(a);
    EXPECT_EQ(r.message, QStringLiteral("提醒编码为【%1】删除成功！").arg(a));
    // From here on, deletes from basyy abort, so removing b fails.
    t.exec(QStringLiteral("create temp trigger no_basyy before delete on basyy begin select raise(abort,'只读'); end"));
    r = s.remove(b);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("提醒编码为【%1】删除失败").arg(b));
    // A second trigger makes inserts fail too; the message is the database text after the prefix.
    t.exec(QStringLiteral("create temp trigger no_basyy_write before insert on basyy begin select raise(abort,'只读'); end"));
    Appointment c;
    c.date = day("2024-03-06");
    c.time = QTime(8, 0);
    const AppointmentService::SaveResult out = s.save(c);
    EXPECT_EQ(out.result.message, QStringLiteral("错误原因：只读"));
    // Only b is left: a was deleted, while b's delete and c's insert both failed.
    EXPECT_EQ(t.count(QStringLiteral("basyy")), 1);
}

// ---------------------------------------------------------------------------------------------
// The reminder window's lists

struct BirthdayCase
{
    const char *name;
    const char *today;
    int ahead;
    QStringList cards;
};

void PrintTo(const BirthdayCase &c, std::ostream *os)
{
    *os << c.name;
}

class Birthdays : public ::testing::TestWithParam<BirthdayCase> {};

// Eight members are born on days around month and year ends, plus one with no birthday. birthdays
// lists those whose month and day fall exactly ahead days after today.
TEST_P(Birthdays, ListTheOneDayAhead)
{
    const BirthdayCase &c = GetParam();
    TestDatabase t;
    const std::pair<const char *, const char *> members[] = {
        {"0131", "2000-01-31"}, {"0201", "1990-02-01"}, {"0202", "1985-02-02"}, {"0228", "1999-02-28"},
        {"0229", "2000-02-29"}, {"0301", "1980-03-01"}, {"1231", "1970-12-31"}, {"0101", "1990-01-01"},
    };
    for (const auto &[card, born] : members)
        addMember(t, QString::fromLatin1(card), QStringLiteral("会员"), day(born));
    addMember(t, QStringLiteral("none"), QStringLiteral("无生日"));
    QString error;
    const RecordSet rows = AutoReminders(t.db()).birthdays(day(c.today), c.ahead, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(texts(rows, "VIPNO"), c.cards);
    // The birthday list has exactly these seven columns, in this order.
    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("VIPNO"), QStringLiteral("VIPNAME"), QStringLiteral("BIRDAY"),
                                           QStringLiteral("TEL"), QStringLiteral("GDTEL"), QStringLiteral("EMAIN"),
                                           QStringLiteral("ADDR")}));
}

// ahead counts whole days from today and lists only the day it lands on: 30 January plus 3 is 2
// February. 28 February 2025 plus 1 is 1 March, so 0229 is not listed that year, while in 2024 the
// day is 29 February. 31 December plus 1 crosses into January. The birth year plays no part.
INSTANTIATE_TEST_SUITE_P(
    Cases, Birthdays,
    ::testing::Values(BirthdayCase{"today", "2025-01-31", 0, {QStringLiteral("0131")}},
                      BirthdayCase{"one day ahead across the month", "2025-01-31", 1, {QStringLiteral("0201")}},
                      BirthdayCase{"three days ahead, only that day", "2025-01-30", 3, {QStringLiteral("0202")}},
                      BirthdayCase{"28 February in a common year", "2025-02-28", 0, {QStringLiteral("0228")}},
                      BirthdayCase{"the day after 28 February 2025", "2025-02-28", 1, {QStringLiteral("0301")}},
                      BirthdayCase{"the day after 28 February 2024", "2024-02-28", 1, {QStringLiteral("0229")}},
                      BirthdayCase{"31 December", "2024-12-31", 0, {QStringLiteral("1231")}},
                      BirthdayCase{"across the year", "2024-12-31", 1, {QStringLiteral("0101")}},
                      BirthdayCase{"nobody", "2024-06-15", 0, {}}));

TEST(PendingOrders, OneRowPerMembersUnpaidOrderWithTheExactSumOfItsLines)
{
    TestDatabase t;
    const qlonglong a = addMember(t, QStringLiteral("1001"), QStringLiteral("张三"));
    const qlonglong b = addMember(t, QStringLiteral("1002"), QStringLiteral("李四"));
    // Inserts a posbf header and one posdt line per amount, with sno numbered from 1.
    const auto order = [&](const char *uid, qlonglong vip, int valid, std::initializer_list<qlonglong> lines) {
        Query h(t.db(), QStringLiteral("insert into posbf(uid,cno,docdat,vipid,valid) values(:A,'收银员',:B,:C,:D)"));
        // The day digit of the header date is uid[11], the last character, so 202403040004 is
        // dated 2024-03-04 10:00.
        h.bind(QStringLiteral(":A"), QString::fromLatin1(uid))
            .bind(QStringLiteral(":B"), QStringLiteral("2024-03-0%1 10:00:00.000").arg(QLatin1Char(uid[11])))
            .bind(QStringLiteral(":C"), vip)
            .bind(QStringLiteral(":D"), valid);
        ASSERT_TRUE(h.exec()) << h.error().toStdString();
        int sno = 0;
        for (qlonglong amount : lines) {
            Query l(t.db(), QStringLiteral("insert into posdt(uid,pluid,sno,qty,absamt) values(:A,1,:B,1,:C)"));
            l.bind(QStringLiteral(":A"), QString::fromLatin1(uid)).bind(QStringLiteral(":B"), ++sno).bind(QStringLiteral(":C"), amount);
            ASSERT_TRUE(l.exec());
        }
    };
    // The lines add up to 100000123456, beyond the 32-bit range, so the sum must be kept as a
    // 64-bit value.
    order("202403010001", a, 0, {123456, 1, 99999999999});   // 12.3456 + 0.0001 + 9999999.9999
    order("202403020002", a, 1, {50000});                    // paid
    order("202403030003", -1, 0, {70000});                   // a walk-in's pending order
    order("202403040004", b, 0, {10000, 20000});
    order("202403050005", a, 0, {});                         // no lines: nothing owed on it
    QString error;
    const RecordSet rows = AutoReminders(t.db()).pendingOrders(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Only members' pending orders (valid 0) that have lines are listed. The paid order, the
    // walk-in order with vipid -1 and the order without lines are left out.
    ASSERT_EQ(rows.rowCount(), 2);
    // The two orders are expected in this order, with their members' cards and names.
    EXPECT_EQ(texts(rows, "UID"), (QStringList{QStringLiteral("202403010001"), QStringLiteral("202403040004")}));
    EXPECT_EQ(texts(rows, "VIPNO"), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    EXPECT_EQ(texts(rows, "VIPNAME"), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // ABSAMT is the exact sum of the lines: 100000123456 for the first order and 30000 for the
    // second.
    EXPECT_EQ(rows.value(0, QStringLiteral("ABSAMT")).toLongLong(), 123456 + 1 + 99999999999);
    EXPECT_EQ(rows.value(1, QStringLiteral("ABSAMT")).toLongLong(), 30000);
    EXPECT_EQ(rows.value(0, QStringLiteral("CNO")).toString(), QStringLiteral("收银员"));
    // TEL comes from the member: 139 plus the card.
    EXPECT_EQ(rows.value(0, QStringLiteral("TEL")).toString(), QStringLiteral("1391001"));
}

TEST(LowStock, AtOrBelowTheLimitAndNeverAService)
{
    TestDatabase t;
    struct P
    {
        const char *code;
        const char16_t *category;   // null: none stored
        double stock;
        double limit;
        qlonglong purchaseUnits;
        bool listed;
        qlonglong amount;
    } products[] = {
        {"EQ", u"日用", 5, 5, 123456, true, 617280},      // 12.3456 × 5
        {"BELOW", u"日用", 2.5, 5, 123456, true, 308640}, // 12.3456 × 2.5
        {"ABOVE", u"日用", 6, 5, 10000, false, 0},
        {"NEG", u"日用", -1, 0, 10000, true, -10000},
        {"SVC", u"服务类", 0, 0, 0, false, 0},
        {"NOCAT", nullptr, 1, 2, 10000, true, 10000},
        {"EMPTYCAT", u"", 0, 0, 10000, true, 0},
    };
    // Each product's code is also its name; sale price, spec and unit are the same for all
    // products.
    for (const P &p : products) {
        Query q(t.db(), QStringLiteral("insert into b05(pluno,pluname,dptname,kcqty,kctx,csprc,slprc,spec,unit)"
                                       " values(:A,:A,:B,:C,:D,:E,20000,'500ml','瓶')"));
        q.bind(QStringLiteral(":A"), QString::fromLatin1(p.code))
            .bind(QStringLiteral(":B"), p.category ? QVariant(u(p.category)) : QVariant())
            .bind(QStringLiteral(":C"), p.stock)
            .bind(QStringLiteral(":D"), p.limit)
            .bind(QStringLiteral(":E"), p.purchaseUnits);
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
    }
    QString error;
    const RecordSet rows = AutoReminders(t.db()).lowStock(&error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList expected;
    // Finds each product's row by PLUNO, or -1 when the product is not listed.
    for (const P &p : products) {
        const int row = [&] {
            for (int r = 0; r < rows.rowCount(); ++r)
                if (rows.value(r, QStringLiteral("PLUNO")).toString() == QString::fromLatin1(p.code))
                    return r;
            return -1;
        }();
        SCOPED_TRACE(p.code);
        // A product is listed when stock is at or below its limit, so EQ at 5 of 5 is listed and
        // ABOVE at 6 is not. SVC in category 服务类 is not listed, while a null or empty category is.
        EXPECT_EQ(row >= 0, p.listed);
        if (row >= 0) {
            // CSAMT is purchase price times stock: 123456 × 2.5 = 308640, and −1 × 10000 = −10000
            // for negative stock.
            EXPECT_EQ(rows.value(row, QStringLiteral("CSAMT")).toLongLong(), p.amount);
            EXPECT_EQ(rows.value(row, QStringLiteral("SPEC")).toString(), QStringLiteral("500ml"));
            EXPECT_EQ(rows.value(row, QStringLiteral("UNIT")).toString(), QStringLiteral("瓶"));
        }
    }
}

struct DormantCase
{
    const char *name;
    int days;
    std::map<std::string, qlonglong> listed;   // card -> XFDAY
};

void PrintTo(const DormantCase &c, std::ostream *os)
{
    *os << c.name;
}

class DormantMembers : public ::testing::TestWithParam<DormantCase> {};

TEST_P(DormantMembers, ListThoseWithMoneyAndNoSaleForTheDays)
{
    const DormantCase &c = GetParam();
    TestDatabase t;
    // Inserts a sale header; valid defaults to 1.
    const auto sale = [&](qlonglong vip, const char *when, int valid = 1) {
        // The static counter keeps running across the parameter runs, so every sale gets its own T
        // number.
        static int n = 0;
        Query q(t.db(), QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values(:A,:B,:C,:D)"));
        q.bind(QStringLiteral(":A"), QStringLiteral("T%1").arg(++n))
            .bind(QStringLiteral(":B"), QString::fromLatin1(when))
            .bind(QStringLiteral(":C"), vip)
            .bind(QStringLiteral(":D"), valid);
        ASSERT_TRUE(q.exec()) << q.error().toStdString();
    };
    // Today is 31 March 2024, 10:00.
    sale(addMember(t, QStringLiteral("D30"), QStringLiteral("甲"), {}, 50000), "2024-03-01 23:59:59.999");
    sale(addMember(t, QStringLiteral("D29"), QStringLiteral("乙"), {}, 50000), "2024-03-02 00:00:00.000");
    addMember(t, QStringLiteral("NEVER"), QStringLiteral("丙"), {}, 50000);
    addMember(t, QStringLiteral("ZERO"), QStringLiteral("丁"), {}, 0);
    addMember(t, QStringLiteral("STOP"), QStringLiteral("戊"), {}, 50000, true);
    // OWES has a negative balance and a sale on 31 March 2023, 366 days back because 2024 is a
    // leap year. ZERO, with no balance, and STOP, with a stopped card, are not listed in any case.
    sale(addMember(t, QStringLiteral("OWES"), QStringLiteral("己"), {}, -30000), "2023-03-31 12:00:00.000");
    // The latest sale of any state counts, a pending one too.
    const qlonglong recent = addMember(t, QStringLiteral("PEND"), QStringLiteral("庚"), {}, 50000);
    sale(recent, "2023-01-01 10:00:00.000");
    // PEND's latest sale is a pending one on 30 March, 1 day back, and it counts over the older
    // sale.
    sale(recent, "2024-03-30 10:00:00.000", 0);
    // Other members' sales and walk-ins change nothing.
    sale(-1, "2024-03-31 09:00:00.000");

    const QDateTime now = DbTime::fromText(QStringLiteral("2024-03-31 10:00:00.000"));
    QString error;
    // dormantQuery lists members whose XFDAY is at least days; a member with no sale gets 999.
    const RecordSet rows = everyRow(t, AutoReminders::dormantQuery(now, c.days), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    std::map<std::string, qlonglong> got;
    for (int r = 0; r < rows.rowCount(); ++r)
        got[rows.value(r, QStringLiteral("VIPNO")).toString().toStdString()] = rows.value(r, QStringLiteral("XFDAY")).toLongLong();
    EXPECT_EQ(got, c.listed);
    // column returns -1 for a missing name, so the password column is not in the result.
    EXPECT_EQ(rows.column(QStringLiteral("PWD")), -1);
    for (const char *field : {"VIPNO", "VIPNAME", "SEX", "HYDJ", "YHFS", "RHDAY", "LASTXFDAY", "XFDAY", "HYJF", "LJAMT",
                              "KNAMT", "LJNUM", "BIRDAY", "TEL", "GDTEL", "HYZY", "EMAIN", "ADDR", "ZJLX", "ZJNO", "ISGS"})
        EXPECT_GE(rows.column(QString::fromLatin1(field)), 0) << field;
}

// 0 lists the same members as 1, since no XFDAY is below 1. 999 still includes NEVER's 999, and
// 1000 leaves it out. 40000 returns nothing, with no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, DormantMembers,
    ::testing::Values(DormantCase{"30 days", 30, {{"D30", 30}, {"NEVER", 999}, {"OWES", 366}}},
                      DormantCase{"29 days", 29, {{"D30", 30}, {"D29", 29}, {"NEVER", 999}, {"OWES", 366}}},
                      DormantCase{"1 day", 1, {{"D30", 30}, {"D29", 29}, {"NEVER", 999}, {"OWES", 366}, {"PEND", 1}}},
                      DormantCase{"0 days", 0, {{"D30", 30}, {"D29", 29}, {"NEVER", 999}, {"OWES", 366}, {"PEND", 1}}},
                      DormantCase{"a year and a day", 366, {{"NEVER", 999}, {"OWES", 366}}},
                      DormantCase{"more than 32767 never overflows", 40000, {}},
                      DormantCase{"999 still lists the one who never bought", 999, {{"NEVER", 999}}},
                      DormantCase{"1000 does not", 1000, {}}));

// Seven members with a balance and no sales. Pages of three are read by passing the key of a
// page's last row as the start of the next page.
TEST(DormantMembers, PagesFollowEachOtherByMember)
{
    TestDatabase t;
    for (int i = 0; i < 7; ++i)
        addMember(t, QStringLiteral("M%1").arg(i), QStringLiteral("会员"), {}, 10000);
    const PagedQuery q = AutoReminders::dormantQuery(DbTime::now(), 30);
    // The first page starts with no key.
    const RecordSet first = q.page(t.db(), std::nullopt, 3);
    ASSERT_EQ(first.rowCount(), 3);
    const RecordSet second = q.page(t.db(), q.keyOf(first, 2), 3);
    const RecordSet third = q.page(t.db(), q.keyOf(second, 2), 3);
    // The pages do not overlap and follow card order M0 to M6, the third page holding only M6.
    EXPECT_EQ(texts(first, "VIPNO") + texts(second, "VIPNO") + texts(third, "VIPNO"),
              (QStringList{QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3"),
                           QStringLiteral("M4"), QStringLiteral("M5"), QStringLiteral("M6")}));
}

TEST(AutoReminders, AListThatCannotBeReadSaysWhy)
{
    TestDatabase t;
    // Dropping b05 makes the low-stock query fail.
    t.exec(QStringLiteral("drop table b05"));
    QString error;
    // The list comes back empty, and error carries the database text, which names the table.
    EXPECT_TRUE(AutoReminders(t.db()).lowStock(&error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("b05"), Qt::CaseInsensitive)) << error.toStdString();
    error.clear();
    // The other lists still work and leave error empty.
    AutoReminders(t.db()).birthdays(QDate(2024, 3, 1), 1, &error);
    EXPECT_TRUE(error.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Indexes

TEST(ReminderQueryPlans, ListsSearchTheirIndexes)
{
    TestDatabase t;
    // 3000 members with names cycling through 50 values, birthdays spread over all months and days
    // 1 to 28, and balances from 0 to 2.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<3000)"
                          " insert into basvip(vipno,vipname,birday,knamt) select printf('%05d',x),'会员'||(x%50),"
                          " printf('19%02d-%02d-%02d 00:00:00.000',x%90,1+x%12,1+x%28),x%3 from c"));
    // 6000 orders for members 1 to 3000, each 500th of them pending.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<6000)"
                          " insert into posbf(uid,docdat,vipid,valid) select printf('2024%08d',x),"
                          " printf('2024-03-%02d 10:00:00.000',1+x%28), 1+x%3000, case when x%500=0 then 0 else 1 end from c"));
    // One line per order.
    t.exec(QStringLiteral("insert into posdt(uid,pluid,sno,qty,absamt) select uid,1,1,1,10000 from posbf"));
    // 3000 reminders cycling through the four kinds, each with a text that suits its kind.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<3000)"
                          " insert into sjtx(vipno,vipname,txfs,txtim,txzt) select printf('%05d',x),'会员'||(x%50),"
                          " case x%4 when 0 then '一次性提醒' when 1 then '每周提醒' when 2 then '每月提醒' else '每年提醒' end,"
                          " case x%4 when 0 then '2024-03-08' when 1 then '一五' when 2 then (1+x%28)||'日' else '3月8日' end,"
                          " '未联系' from c"));
    // ANALYZE gives SQLite statistics, so it chooses plans as it would for a filled database.
    t.exec(QStringLiteral("ANALYZE"));
    const QDate today(2024, 3, 8);
    // Each case runs one list inside a lambda. mustUse names indexes that must appear in a plan,
    // and mustNotScan names tables or aliases such as a, b and p that must not be read end to end.
    struct Case
    {
        const char *name;
        std::function<void()> run;
        QStringList mustUse;      // plan lines that must appear
        QStringList mustNotScan;  // tables never read end to end
    } cases[] = {
        {"birthdays", [&] { AutoReminders(t.db()).birthdays(today, 1); }, {QStringLiteral("IX_BASVIP_BIRTHDAY")},
         {QStringLiteral("basvip")}},
        {"pending orders", [&] { AutoReminders(t.db()).pendingOrders(); }, {QStringLiteral("IX_POSBF_PENDING")},
         {QStringLiteral("posbf"), QStringLiteral("a"), QStringLiteral("posdt"), QStringLiteral("b")}},
        {"due reminders in the window", [&] { AutoReminders(t.db()).dueReminders(today); },
         {QStringLiteral("IX_SJTX_TXFS")},
         {QStringLiteral("sjtx"), QStringLiteral("b"), QStringLiteral("basvip"), QStringLiteral("a")}},
        {"due reminders on the page",
         [&] {
             ReminderFilter f;
             f.dueOnly = true;
             // A due-only page of 200 rows.
             ReminderService::listQuery(f, today).page(t.db(), std::nullopt, 200);
         },
         // Weekly reminders may be walked in the page's order, stopping at a page.
         {QStringLiteral("IX_SJTX_TXFS")}, {}},
        {"reminders by name",
         [&] {
             ReminderFilter f;
             f.name = QStringLiteral("会员1");
             ReminderService::listQuery(f, today).page(t.db(), std::nullopt, 200);
         },
         {QStringLiteral("IX_SJTX_VIPNAME")}, {}},
        {"reminders by card",
         [&] {
             ReminderFilter f;
             f.card = QStringLiteral("0012");
             ReminderService::listQuery(f, today).page(t.db(), std::nullopt, 200);
         },
         {QStringLiteral("IX_SJTX_VIPNO")}, {}},
        {"dormant members",
         [&] {
             const PagedQuery q = AutoReminders::dormantQuery(QDateTime(today, QTime(10, 0)), 3);
             // Both pages run. The second starts after the 20th row of the first, so the keyed
             // query's plan is recorded as well.
             q.page(t.db(), q.keyOf(q.page(t.db(), std::nullopt, 20), 19), 20);
         },
         {QStringLiteral("IX_POSBF_VIPID")}, {QStringLiteral("p")}},
        {"appointments of a range",
         [&] {
             AppointmentFilter f;
             f.from = today;
             f.to = today.addDays(7);
             AppointmentService::listQuery(f).page(t.db(), std::nullopt, 200);
         },
         {QStringLiteral("IX_BASYY_DOCDAT_TIME")}, {QStringLiteral("basyy")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // PlanRecorder::of runs the lambda and returns the plan lines of the queries it made.
        const QStringList plans = PlanRecorder::of(t.db(), c.name, c.run);
        ASSERT_FALSE(plans.isEmpty());
        const QString all = plans.join(u'\n');
        for (const QString &index : c.mustUse)
            EXPECT_TRUE(all.contains(index)) << qPrintable(all);
        // scans returns the names from mustNotScan that some plan reads end to end; the list must
        // come back empty.
        EXPECT_EQ(PlanRecorder::scans(plans, c.mustNotScan), QStringList());
    }
}

// Checks that a fresh TestDatabase's schema already holds these indexes, with no query run first.
TEST(ReminderQueryPlans, TheIndexesComeWithTheSchema)
{
    TestDatabase t;
    for (const char *index : {"IX_SJTX_VIPNAME", "IX_SJTX_TXFS", "IX_BASVIP_BIRTHDAY", "IX_POSBF_PENDING",
                              "IX_BASYY_DOCDAT_TIME"})
        EXPECT_EQ(t.count(QStringLiteral("sqlite_master"), QStringLiteral("type='index' and name='%1'").arg(QString::fromLatin1(index))), 1)
            << index;
    // No index named IX_BASYY_DOCDAT exists; the range query uses the combined date-and-time index
    // instead.
    EXPECT_EQ(t.count(QStringLiteral("sqlite_master"), QStringLiteral("name='IX_BASYY_DOCDAT'")), 0);
}
