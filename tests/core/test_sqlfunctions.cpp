/*
 * Checks the SQL functions the statistics queries lean on (DateDiff, cint, iif, month, day, year)
 * and the statement SqlFunctions::topWithTies builds, each against a fresh TestDatabase through
 * Query. Named parameters are bound with Query::bind before the statement runs, and eval wraps a
 * bare expression in a select and reads the first column of the first row.
 */
#include "TestDatabase.h"
#include "data/Query.h"
#include "data/SqlFunctions.h"

#include <gtest/gtest.h>

namespace {

// Returns a null QVariant when no row comes back, so a failed statement reads as 0 in the numeric
// checks, while the check on row records the expression and Query::error().
QVariant eval(TestDatabase &t, const QString &expr, const QVariantMap &binds = {})
{
    Query q(t.db(), QStringLiteral("select ") + expr);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    const bool row = q.execFirst();
    EXPECT_TRUE(row) << qPrintable(expr) << ": " << qPrintable(q.error());
    return row ? q.value(0) : QVariant();
}

}

// DateDiff with 'd' counts midnights crossed, not elapsed 24-hour spans: two minutes across
// midnight give 1, a whole day inside one date gives 0, and an earlier second argument gives a
// negative count.
TEST(SqlFunctions, DateDiffCountsDayBoundaries)
{
    TestDatabase t;
    struct C { const char *from; const char *to; qint64 days; };
    // Noon on 02-28 to midnight on 03-01 crosses two midnights because 29 February exists in 2024;
    // a date with no time part is read too, and 2023-12-31 to 2024-12-31 spans a leap year's 366
    // days.
    const C cases[] = {
        {"2024-03-01 23:59:00.000", "2024-03-02 00:01:00.000", 1},
        {"2024-03-01 00:00:00.000", "2024-03-01 23:59:59.999", 0},
        {"2024-02-28 12:00:00.000", "2024-03-01 00:00:00.000", 2},   // leap year
        {"2024-03-10 08:00:00.000", "2024-03-01 08:00:00.000", -9},
        {"2023-12-31 00:00:00.000", "2024-12-31", 366},
    };
    for (const C &c : cases) {
        const QVariant v = eval(t, QStringLiteral("DateDiff('d', :A, :B)"),
                                {{QStringLiteral(":A"), QString::fromLatin1(c.from)},
                                 {QStringLiteral(":B"), QString::fromLatin1(c.to)}});
        EXPECT_EQ(v.toLongLong(), c.days) << c.from << " -> " << c.to;
    }
}

// The sale carries VIPID 2, which the expected rows tie to member '2': from 2026-11-01 it is 30
// midnights to December 1 and 11 more to December 12, so 41. Member '1' has no sale, so the left
// join leaves lastxfday null and iif yields 999. Both reach the text '30' bound to :C, which cint
// turns into a number.
TEST(SqlFunctions, DormantDaysStatementFormWorksWithNullAndCint)
{
    // The form the dormant-member reminders use: no purchase yet counts as 999 days.
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('1')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('2')"));
    t.exec(QStringLiteral("insert into POSBF(UID,DOCDAT,VIPID) values('x','2026-11-01 10:00:00.000',2)"));
    Query q(t.db(), QStringLiteral(
        "select a.vipno, iif(lastxfday is null,999,DateDiff('d',lastxfday,:A)) as XFDAY from basvip a"
        " left outer join (select vipid,max(docdat) as lastxfday from posbf group by vipid) b on a.vipid=b.vipid"
        " where cint(iif(lastxfday is null,999,DateDiff('d',lastxfday,:B)))>=cint(:C) order by a.vipno"));
    q.bind(QStringLiteral(":A"), QDateTime(QDate(2026, 12, 12), QTime(8, 0)))
        .bind(QStringLiteral(":B"), QDateTime(QDate(2026, 12, 12), QTime(8, 0)))
        .bind(QStringLiteral(":C"), QStringLiteral("30"));
    ASSERT_TRUE(q.exec()) << qPrintable(q.error());
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'=' + q.value(1).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1=999"), QStringLiteral("2=41")}));
}

// cint rounds halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2, the text 7.5 to 8),
// trims spaces from text and passes null through; the text 'abc' and the value 40000 make the
// statement fail instead of yielding a number.
TEST(SqlFunctions, CintRoundsHalvesToEvenAndReadsText)
{
    TestDatabase t;
    struct C { QVariant in; qint64 out; };
    const C cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2}, {QStringLiteral(" 30 "), 30}, {QStringLiteral("7.5"), 8}, {12, 12}};
    for (const C &c : cases)
        EXPECT_EQ(eval(t, QStringLiteral("cint(:A)"), {{QStringLiteral(":A"), c.in}}).toLongLong(), c.out) << qPrintable(c.in.toString());
    Query bad(t.db(), QStringLiteral("select cint('abc')"));
    EXPECT_FALSE(bad.exec());
    Query big(t.db(), QStringLiteral("select cint(40000)"));
    EXPECT_FALSE(big.exec());
    EXPECT_TRUE(eval(t, QStringLiteral("cint(null)")).isNull());
}

// Member 2 shares day 7 but not month 3, and member 3's null BIRDAY fails both comparisons, so
// only member 1 matches; year also reads a timestamp given as text.
TEST(SqlFunctions, MonthAndDayOfBirthdays)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO,BIRDAY) values('1','1990-03-07 00:00:00.000')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO,BIRDAY) values('2','1985-12-07 00:00:00.000')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('3')"));
    Query q(t.db(), QStringLiteral("select vipno from basvip where month(BIRDAY)=:A and day(BIRDAY)=:B"));
    q.bind(QStringLiteral(":A"), 3).bind(QStringLiteral(":B"), 7);
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(eval(t, QStringLiteral("year('2026-12-12 10:00:00.000')")).toInt(), 2026);
}

// Amounts 500, 300, 300, 300, 100 with N = 2: the second row is 300, so all three rows tied at 300
// follow the 500 row, four in all. N = 0 gives an empty result rather than every row.
TEST(SqlFunctions, TopWithTiesKeepsRowsEqualToTheLast)
{
    TestDatabase t;
    const int amounts[] = {500, 300, 300, 300, 100};
    for (int i = 0; i < 5; ++i)
        t.exec(QStringLiteral("insert into BASVIP(VIPNO,LJAMT) values('%1',%2)").arg(i).arg(amounts[i]));
    const QString sql = SqlFunctions::topWithTies(QStringLiteral("select vipno,ljamt from basvip"),
                                                  QStringLiteral("ljamt desc"), 2);
    Query q(t.db(), sql);
    ASSERT_TRUE(q.exec()) << qPrintable(q.error());
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first(), QStringLiteral("0"));
    Query none(t.db(), SqlFunctions::topWithTies(QStringLiteral("select vipno,ljamt from basvip"), QStringLiteral("ljamt desc"), 0));
    ASSERT_TRUE(none.exec());
    EXPECT_FALSE(none.next());
}
