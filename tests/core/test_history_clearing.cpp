/*
 * Tests HistoryClearing, which deletes sales with their lines and commissions, points exchanges,
 * and top-ups with used-up count purchases, each group over its own date range. fill() writes one
 * record of each kind at six moments around March 1 and 2, and counts() tallies each kind, so
 * every case states exactly which moments a range removed. Clearing runs either on the program's
 * connection or, through clearFile, on a separate one opened from the database path. A refused
 * delete must leave every row and no open transaction.
 */
#include "CaseName.h"
#include "TestDatabase.h"
#include "data/Query.h"
#include "maintenance/HistoryClearing.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QDate March1(2026, 3, 1);
const QDate March2(2026, 3, 2);

// One record of every kind at each moment, so that a range shows which moments it takes.
const char *const Moments[] = {
    "2026-02-28 23:59:59.999",
    "2026-03-01 00:00:00.000",
    "2026-03-01 12:00:00.000",
    "2026-03-02 23:59:30.000",
    "2026-03-02 23:59:59.999",
    "2026-03-03 00:00:00.000",
};

void fill(TestDatabase &t)
{
    // All inserts run in one transaction, and a failed insert stops the test before commit.
    t.exec(QStringLiteral("begin"));
    int n = 0;
    for (const char *when : Moments) {
        const QString at = QString::fromLatin1(when);
        // Each moment's sale gets its own uid, 202603010001 to 202603010006, shared by its lines
        // and commission.
        const QString uid = QStringLiteral("20260301%1").arg(++n, 4, 10, QLatin1Char('0'));
        for (const char *sql : {"insert into posbf(uid,docdat,vipid,valid) values(:U,:D,1,1)",
                                "insert into posdt(uid,pluid,sno,qty) values(:U,1,1,1)",
                                "insert into posdt(uid,pluid,sno,qty) values(:U,2,2,1)",
                                "insert into postc(uid,pluid,sno,tcpsn) values(:U,1,1,1)",
                                "insert into basvipuse(vipid,docdat,pluid,qty) values(1,:D,1,1)",
                                "insert into basvipadup(vipid,docdat,amt) values(1,:D,100000)",
                                // a count purchase used up, and one with uses left
                                "insert into basvipjc(vipid,pluid,num,docdat) values(1,1,0,:D)",
                                "insert into basvipjc(vipid,pluid,num,docdat) values(1,2,3,:D)"}) {
            Query q(t.db(), QString::fromLatin1(sql));
            // A placeholder is bound only when the statement contains it.
            if (QString::fromLatin1(sql).contains(u":U"))
                q.bind(QStringLiteral(":U"), uid);
            if (QString::fromLatin1(sql).contains(u":D"))
                q.bind(QStringLiteral(":D"), at);
            ASSERT_TRUE(q.exec()) << sql << qPrintable(q.error());
        }
    }
    t.exec(QStringLiteral("commit"));
}

struct Counts
{
    int sales, lines, commissions, exchanges, topUps, usedCounts, countsLeft;
    bool operator==(const Counts &) const = default;
};

// Lets gtest print both sides when counts differ.
std::ostream &operator<<(std::ostream &os, const Counts &c)
{
    return os << "sales " << c.sales << " lines " << c.lines << " commissions " << c.commissions << " exchanges "
              << c.exchanges << " top-ups " << c.topUps << " used counts " << c.usedCounts << " counts left "
              << c.countsLeft;
}

// Used counts are basvipjc rows with num <= 0, and counts left are those above 0.
Counts counts(TestDatabase &t)
{
    return {t.count(QStringLiteral("posbf")),      t.count(QStringLiteral("posdt")),
            t.count(QStringLiteral("postc")),      t.count(QStringLiteral("basvipuse")),
            t.count(QStringLiteral("basvipadup")), t.count(QStringLiteral("basvipjc"), QStringLiteral("num<=0")),
            t.count(QStringLiteral("basvipjc"), QStringLiteral("num>0"))};
}

// One record per kind for each of the 6 moments, except two lines per sale.
const Counts Full{6, 12, 6, 6, 6, 6, 6};

ClearingRequest::Range range(QDate from, QDate to)
{
    // A ticked range. An unticked one deletes nothing even with dates set.
    return {true, from, to};
}

}

struct ClearCase
{
    const char *name;
    ClearingRequest request;
    Counts after;
};

// Shows only the case name in failure output.
void PrintTo(const ClearCase &c, std::ostream *os)
{
    *os << c.name;
}

class Clearing : public ::testing::TestWithParam<ClearCase> {};

// Both days whole, up to 23:59:59.999 of the last; balances of prepaid uses stay.
TEST_P(Clearing, DeletesTheTickedGroupsOfTheRange)
{
    const ClearCase c = GetParam();
    TestDatabase t;
    fill(t);
    const OpResult r = HistoryClearing(t.db()).clear(c.request);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("删除数据成功"));
    EXPECT_EQ(counts(t), c.after);
    // Lines and commissions never outlive their sale.
    EXPECT_EQ(t.count(QStringLiteral("posdt"), QStringLiteral("uid not in (select uid from posbf)")), 0);
    EXPECT_EQ(t.count(QStringLiteral("postc"), QStringLiteral("uid not in (select uid from posbf)")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Clearing,
    ::testing::Values(
        ClearCase{"nothing ticked", {}, Full},
        ClearCase{"sales of two days", {range(March1, March2), {}, {}}, {2, 4, 2, 6, 6, 6, 6}},
        ClearCase{"sales of one day", {range(March2, March2), {}, {}}, {4, 8, 4, 6, 6, 6, 6}},
        ClearCase{"exchanges", {{}, range(March1, March2), {}}, {6, 12, 6, 2, 6, 6, 6}},
        ClearCase{"top-ups and used-up counts", {{}, {}, range(March1, March2)}, {6, 12, 6, 6, 2, 2, 6}},
        ClearCase{"everything", {range(March1, March2), range(March1, March1), range(March2, March2)},
                  {2, 4, 2, 4, 4, 4, 6}},
        ClearCase{"reversed dates", {range(March2, March1), range(March2, March1), range(March2, March1)}, Full},
        ClearCase{"dates of the box only matter when ticked", {{false, March1, March2}, {}, {}}, Full}),
    CaseName());

// Each statement made to fail in turn: its text is the message and every row is still there.
TEST(Clearing, AFailingStepRollsEveryGroupBack)
{
    struct Failing
    {
        const char *table;
        const char *message;
    };
    const Failing steps[] = {
        {"POSTC", "删除提成表错误"},      {"POSDT", "删除商品表错误"},   {"POSBF", "删除付款表错误"},
        {"BASVIPUSE", "删除积分兑换表错误"}, {"BASVIPADUP", "删除充值表错误"}, {"BASVIPJC", "删除计次充值表错误"},
    };
    const ClearingRequest all{range(March1, March2), range(March1, March2), range(March1, March2)};
    for (const Failing &f : steps) {
        SCOPED_TRACE(f.table);
        for (const bool ownConnection : {false, true}) {
            SCOPED_TRACE(ownConnection ? "own connection" : "program connection");
            TestDatabase t;
            fill(t);
            // A trigger aborts every delete on one table, so that group's step fails and its own
            // message is returned.
            t.exec(QStringLiteral("create trigger refuse before delete on %1 begin select raise(abort, 'refused'); end")
                       .arg(QString::fromLatin1(f.table)));
            // Each failure is tried both on the program's connection and on the one clearFile
            // opens from the path.
            const OpResult r = ownConnection ? HistoryClearing::clearFile(t.databasePath(), all)
                                             : HistoryClearing(t.db()).clear(all);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.message, QString::fromUtf8(f.message));
            EXPECT_EQ(counts(t), Full);
            // No transaction is left open on the program's connection after the rollback.
            EXPECT_EQ(t.db().transactionDepth(), 0);
        }
    }
}

TEST(Clearing, OnItsOwnConnectionBesideTheProgramsAndTheLogEmptiedAfter)
{
    TestDatabase t;
    fill(t);
    const OpResult r = HistoryClearing::clearFile(t.databasePath(), {range(March1, March2), {}, {}});
    EXPECT_EQ(r.message, QStringLiteral("删除数据成功"));
    EXPECT_EQ(counts(t), (Counts{2, 4, 2, 6, 6, 6, 6}));
    // After clearFile the write-ahead log beside the database file is empty.
    EXPECT_EQ(QFileInfo(t.databasePath() + QStringLiteral("-wal")).size(), 0);
}
