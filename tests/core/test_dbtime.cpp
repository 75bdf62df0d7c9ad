/*
 * Tests DbTime's stored text form, yyyy-MM-dd HH:mm:ss.zzz. It also checks that DayStart and
 * DayEnd, bound as inclusive limits of a Query range on POSBF.DOCDAT, select exactly one calendar
 * day.
 */
#include "TestDatabase.h"
#include "data/DbTime.h"
#include "data/Query.h"

#include <gtest/gtest.h>

TEST(DbTime, DayBoundsCoverTheWholeDay)
{
    const QDate d(2024, 3, 1);
    EXPECT_EQ(DbTime::toText(DbTime::DayStart(d)), QStringLiteral("2024-03-01 00:00:00.000"));
    EXPECT_EQ(DbTime::toText(DbTime::DayEnd(d)), QStringLiteral("2024-03-01 23:59:59.999"));
}

TEST(DbTime, StoredFormRoundTripsAndReadsShortForms)
{
    const QDateTime dt(QDate(2026, 12, 12), QTime(9, 5, 7, 42));
    EXPECT_EQ(DbTime::fromText(DbTime::toText(dt)), dt);
    // fromText also reads a date alone as midnight and a time without milliseconds; any other
    // layout gives an invalid value.
    EXPECT_EQ(DbTime::fromText(QStringLiteral("2026-12-12")), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    EXPECT_EQ(DbTime::fromText(QStringLiteral("2026-12-12 09:05:07")), QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    EXPECT_FALSE(DbTime::fromText(QStringLiteral("12/12/2026")).isValid());
}

TEST(DbTime, RangeEndingOnADayKeepsItsLastSeconds)
{
    TestDatabase t;
    // Rows a, b and c lie 30 seconds before midnight, at the next midnight, and at the last
    // millisecond of the day before. Only a falls inside 1 March.
    t.exec(QStringLiteral("insert into POSBF(UID,DOCDAT) values('a','2024-03-01 23:59:30.000')"));
    t.exec(QStringLiteral("insert into POSBF(UID,DOCDAT) values('b','2024-03-02 00:00:00.000')"));
    t.exec(QStringLiteral("insert into POSBF(UID,DOCDAT) values('c','2024-02-29 23:59:59.999')"));
    Query q(t.db(), QStringLiteral("select uid from posbf where docdat>=:A and docdat<=:B"));
    q.bind(QStringLiteral(":A"), DbTime::DayStart(QDate(2024, 3, 1))).bind(QStringLiteral(":B"), DbTime::DayEnd(QDate(2024, 3, 1)));
    ASSERT_TRUE(q.exec());
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    EXPECT_EQ(found, QStringList{QStringLiteral("a")});
}
