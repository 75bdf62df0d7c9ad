/*
 * Tests keyset paging in PagedQuery, the SQLite query plans of the statements the counter, the
 * member pages and the statistics run, the BackgroundQueries worker, and how many commits cart
 * entry and sale posting cost. The paging tests walk a list page by page, passing the last row's
 * key forward, and compare the joined pages with one ORDER BY over the whole table. The plan tests
 * record every statement a case runs and require each scan or search of a big table to use an
 * allowed index. The worker tests submit jobs on named channels and pump the event loop so their
 * callbacks run.
 */
#include "PlanRecorder.h"
#include "TestDatabase.h"
#include "checkout/Cart.h"
#include "checkout/Counter.h"
#include "checkout/SalePosting.h"
#include "data/AppSettings.h"
#include "data/BackgroundQueries.h"
#include "data/PagedQuery.h"
#include "data/Query.h"
#include "members/MemberService.h"
#include "reports/StatisticsService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Members with many equal balances and missing phone numbers, so that pages break inside runs
// of equal keys and across NULLs.
void addMembers(TestDatabase &t, int n)
{
    // The recursive CTE yields x = 1..n. vipno is zero-padded to five digits, so text order equals
    // numeric order. knamt takes four values (0, 10000, 20000, 30000 units) and hyjf three, every
    // fifth tel is NULL and every ninth card is stopped, so sorted lists hold long runs of equal
    // keys.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<%1)"
                          " insert into basvip(vipno,vipname,hydj,yhfs,knamt,hyjf,tel,isstop)"
                          " select printf('%05d',x), '会员'||(x%7), '普通会员', '普通', (x%4)*10000, x%3,"
                          " case when x%5=0 then null else printf('13%03d',x%11) end, case when x%9=0 then 1 else 0 end"
                          " from c")
               .arg(n));
}

QVector<qlonglong> ids(const RecordSet &rows)
{
    QVector<qlonglong> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QStringLiteral("VIPID")).toLongLong();
    return out;
}

// An empty result on a failed exec makes the comparison fail rather than the test crash.
QVector<qlonglong> idsOf(TestDatabase &t, const QString &sql)
{
    Query q(t.db(), sql);
    QVector<qlonglong> out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toLongLong();
    return out;
}

struct OrderCase
{
    const char *field;
    bool descending;
    // Every repeating key gets vipid as a tiebreak in the same direction, which the paged query
    // must apply itself for pages to neither skip nor repeat rows; vipno is unique and needs none.
    const char *expectedOrder;   // the same order written out by hand
    int pageSize;
};

class Paging : public ::testing::TestWithParam<OrderCase> {};

}

TEST_P(Paging, PagesJoinUpToTheWholeOrderedList)
{
    const OrderCase c = GetParam();
    TestDatabase t;
    addMembers(t, 97);
    MemberFilter all;
    all.stopped = all.lost = MemberFilter::Flag::All;
    // Lost and stopped cards are included, so all 97 rows take part.
    const PagedQuery q = MemberService::listQuery(all).orderedBy(QString::fromLatin1(c.field), c.descending);

    QVector<qlonglong> seen;
    std::optional<PagedQuery::Key> after;
    // The guard ends the loop after 1000 pages, so a key that never advances fails the comparison
    // instead of hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
        QString error;
        const RecordSet page = q.page(t.db(), after, c.pageSize, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        seen += ids(page);
        // A short page means the end. With 97 rows and pages of 10, the tenth page has 7 rows;
        // with pages of 1, 97 full pages are followed by one empty read.
        if (page.rowCount() < c.pageSize)
            break;
        after = q.keyOf(page, page.rowCount() - 1);
    }
    // SQLite sorts NULL before every value in ascending order and after them in descending order,
    // so the TEL cases check that the key carries a NULL phone across a page boundary.
    EXPECT_EQ(seen, idsOf(t, QStringLiteral("select vipid from basvip order by ") + QString::fromLatin1(c.expectedOrder)));

}

INSTANTIATE_TEST_SUITE_P(
    Cases, Paging,
    ::testing::Values(OrderCase{"VIPNO", false, "vipno", 10}, OrderCase{"VIPNO", true, "vipno desc", 7},
                      OrderCase{"KNAMT", false, "knamt, vipid", 10}, OrderCase{"KNAMT", true, "knamt desc, vipid desc", 3},
                      OrderCase{"TEL", false, "tel, vipid", 4}, OrderCase{"TEL", true, "tel desc, vipid desc", 6},
                      OrderCase{"HYJF", true, "hyjf desc, vipid desc", 1}));

TEST(Paging, TotalsAreTheSumOverAllPages)
{
    TestDatabase t;
    addMembers(t, 450);
    MemberFilter f;   // the usual list: normal cards only
    const PagedQuery q = MemberService::listQuery(f);
    // One aggregate statement over the same filter must equal the sums taken page by page.
    const RecordSet totals = q.aggregate(t.db(), QStringLiteral("count(*) as N, sum(t.KNAMT) as K, sum(t.HYJF) as J"));
    qlonglong n = 0, k = 0;
    double j = 0;
    std::optional<PagedQuery::Key> after;
    for (;;) {
        const RecordSet page = q.page(t.db(), after, 200);
        for (int r = 0; r < page.rowCount(); ++r) {
            ++n;
            k += page.value(r, QStringLiteral("KNAMT")).toLongLong();
            j += page.value(r, QStringLiteral("HYJF")).toDouble();
        }
        if (page.rowCount() < 200)
            break;
        after = q.keyOf(page, page.rowCount() - 1);
    }
    // 450 rows minus the 50 with x%9 = 0 leaves 400, which is two full pages of 200 and then an
    // empty one.
    EXPECT_EQ(n, 400);   // every ninth card is stopped
    EXPECT_EQ(totals.value(0, QStringLiteral("N")).toLongLong(), n);
    EXPECT_EQ(totals.value(0, QStringLiteral("K")).toLongLong(), k);
    EXPECT_DOUBLE_EQ(totals.value(0, QStringLiteral("J")).toDouble(), j);
}

namespace {

// The tables that grow with the years, under the names a statement gives them.
QStringList bigTableNames(const QString &sql)
{
    // The table names themselves are always included, so an unaliased reference is also checked.
    QStringList names = {QStringLiteral("basvip"), QStringLiteral("posbf"), QStringLiteral("posdt"),
                         QStringLiteral("postc"), QStringLiteral("basvipadup"), QStringLiteral("basvipuse")};
    // Static, so it is compiled once. It captures the word after a big table's name, with or
    // without AS, as that reference's alias.
    static const QRegularExpression alias(
        QStringLiteral("\\b(basvip|posbf|posdt|postc|basvipadup|basvipuse)\\s+(?:as\\s+)?([a-z]\\w*)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = alias.globalMatch(sql); it.hasNext();) {
        const QString a = it.next().captured(2).toLower();
        // Drops the keywords that can directly follow an unaliased table name, so they are not
        // taken as aliases.
        if (a != u"where" && a != u"on" && a != u"order" && a != u"union" && a != u"limit")
            names << a;
    }
    return names;
}

struct PlanCase
{
    const char *name;
    std::function<void(TestDatabase &)> run;
    // Set only for cases that list rows in an index's order, where SQLite may walk the index and
    // stop once a page is full.
    bool indexWalkAllowed;   // a list in an index's order may walk that index, stopping at a page
};

// Every read of a big table is a search through a selective index; only a case that walks an
// index in its order (and stops at a page or the N-th row) may scan one of those indexes.
void expectIndexedPlans(TestDatabase &t, const PlanCase *begin, const PlanCase *end)
{
    // The indexes that keep the lists' sort orders, which the allowed cases may walk.
    static const QRegularExpression walks(
        QStringLiteral("USING (COVERING )?INDEX IX_(BASVIP_(VIPNO|LJAMT|LJNUM|HYJF)|POSBF_DOCDAT)\\b"));
    // A search through a grade or a scheme reads every member of it; one through a staff member
    // reads all their history.
    static const QRegularExpression selective(
        QStringLiteral("USING (INTEGER PRIMARY KEY|(COVERING )?INDEX IX_(BASVIP_(VIPNO|VIPNAME|TEL|GDTEL|ZJNO|RHDAY)"
                       "|POSBF_(UID|VIPID|DOCDAT)|POSDT_UID|POSTC_UID|BASVIPADUP_DOCDAT|BASVIPUSE_DOCDAT))"));
    for (const PlanCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        PlanRecorder recorder(t.db());
        c->run(t);
        const QStringList plans = recorder.plans();
        // A case that runs no statement fails here rather than passing with nothing checked.
        EXPECT_FALSE(plans.isEmpty());
        // Setting SHOW_PLANS prints every recorded plan, for looking into a failure.
        if (qEnvironmentVariableIsSet("SHOW_PLANS"))
            for (const QString &p : plans)
                qInfo("%s: %s", c->name, qPrintable(p));
        for (const QString &plan : plans) {
            // Each recorded plan is the SQL, then " => ", then the plan lines joined by " | ";
            // only lines naming a big table used in that SQL are judged.
            const QString sql = plan.section(QStringLiteral(" => "), 0, 0);
            const QStringList lines = plan.section(QStringLiteral(" => "), 1).split(QStringLiteral(" | "));
            for (const QString &name : bigTableNames(sql)) {
                for (const QString &line : lines) {
                    const QString scan = QStringLiteral("SCAN ") + name, search = QStringLiteral("SEARCH ") + name;
                    // Requires the exact name, or the name followed by a space, so "SCAN basvip"
                    // does not also match a scan of basvipadup.
                    const bool scans = line.compare(scan, Qt::CaseInsensitive) == 0
                                       || line.startsWith(scan + u' ', Qt::CaseInsensitive);
                    if (scans)
                        EXPECT_TRUE(walks.match(line).hasMatch() && c->indexWalkAllowed) << qPrintable(plan);
                    else if (line.startsWith(search + u' ', Qt::CaseInsensitive))
                        EXPECT_TRUE(selective.match(line).hasMatch()) << qPrintable(plan);
                }
            }
        }
    }
}

}

// The statements the counter, the member page and the sale dialog run on every keystroke or
// page never read the big tables from end to end.
TEST(QueryPlans, HotStatementsSearchTheirIndexes)
{
    TestDatabase t;
    // 3000 members and 4000 one-line sales spread over 28 days and over every member, then
    // ANALYZE, so the planner chooses as it would on a filled database.
    addMembers(t, 3000);
    t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm,dptname,slprc) values('P1','洗发水','XFS','日用',100000)"));
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<4000)"
                          " insert into posbf(uid,cno,docdat,vipid,xjamt,valid) select printf('20261201%04d',x),'甲',"
                          " printf('2026-12-%02d 10:00:00.000',1+x%28), x%3000+1, 10000, 1 from c"));
    t.exec(QStringLiteral("insert into posdt(uid,pluid,sno,qty,absprc,absamt) select uid,1,1,1,10000,10000 from posbf"));
    t.exec(QStringLiteral("ANALYZE"));
    MemberService members(t.db());
    CounterService counter(t.db());
    // Reads the first page and the page after it, so both the plain and the keyed form of the
    // statement are recorded.
    const auto list = [](std::function<void(MemberFilter &)> set) {
        return [set](TestDatabase &t) {
            MemberFilter f;
            set(f);
            const PagedQuery q = MemberService::listQuery(f);
            const RecordSet first = q.page(t.db(), std::nullopt, 200);
            if (!first.isEmpty())
                q.page(t.db(), q.keyOf(first, first.rowCount() - 1), 200);
        };
    };
    const PlanCase cases[] = {
        {"counter by card", [&](TestDatabase &) { counter.lookup(QStringLiteral("01234"), 2); }, false},
        {"counter by prefix", [&](TestDatabase &) { counter.lookup(QStringLiteral("012"), 2); }, false},
        {"counter by name", [&](TestDatabase &) { counter.lookup(QStringLiteral("会员3"), 2); }, false},
        {"counter, next page",
         [&](TestDatabase &t) {
             const PagedQuery q = CounterService::lookupQuery(QStringLiteral("01"));
             // The key of row 19 assumes a full first page of 20; prefix 01 matches the 1000 cards
             // from 01000 to 01999.
             q.page(t.db(), q.keyOf(q.page(t.db(), std::nullopt, 20), 19), 20);
         },
         false},
        {"counter, every member", [&](TestDatabase &) { counter.lookup(QString(), 2); }, true},
        {"member box", [&](TestDatabase &) { members.suggestions(QStringLiteral("会员"), 50); }, false},
        {"member list by card", list([](MemberFilter &f) { f.vipNo = QStringLiteral("02"); }), false},
        {"member list by name", list([](MemberFilter &f) { f.name = QStringLiteral("会员5"); }), false},
        {"member list by phone", list([](MemberFilter &f) { f.tel = QStringLiteral("13005"); }), false},
        {"member list by fixed phone", list([](MemberFilter &f) { f.fixedTel = QStringLiteral("0571"); }), false},
        {"member list by ID number", list([](MemberFilter &f) { f.idNo = QStringLiteral("3301"); }), false},
        {"member list, no condition", list([](MemberFilter &) {}), true},
        {"sales of a member",
         [](TestDatabase &t) {
             const PagedQuery q = CounterService::memberSalesQuery(17);
             // A first page of one row is enough to get a key for the keyed second statement.
             const RecordSet first = q.page(t.db(), std::nullopt, 1);
             q.page(t.db(), q.keyOf(first, 0), 200);
         },
         false},
        {"lines of a sale", [&](TestDatabase &) { counter.saleLines(QStringLiteral("202612010017")); }, false},
        {"quick list", [&](TestDatabase &t) { Cart(t.db()).searchProducts(QStringLiteral("XF")); }, false},
    };
    expectIndexedPlans(t, std::begin(cases), std::end(cases));
}

// The statistics over a month, a day or a prefix read the rows of that period or prefix
// through their indexes, the first page, the next one and the footer alike.
TEST(QueryPlans, StatisticsReadThePeriodFromTheirIndexes)
{
    using namespace Statistics;
    TestDatabase t;
    addMembers(t, 3000);
    // Spreads accumulated amounts, counts and join dates over the members, so the ranking and
    // join-date statements have varied keys to sort and filter.
    t.exec(QStringLiteral("update basvip set ljamt=vipid*37%1000, ljnum=vipid%13, rhday=printf('2026-%02d-01 10:00:00.000',1+vipid%12)"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm,dptname,slprc) values('P1','洗发水','XFS','日用',100000)"));
    t.exec(QStringLiteral("insert into b04(pluno,pluname,kcqty,dhjf) values('D1','毛巾',10,100)"));
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<10)"
                          " insert into b07(psnno,psnname,jbgz) select printf('%02d',x),'员工'||x,3000 from c"));
    // 8000 sales over twelve months. Every fourth has vipid -1, a buyer with no card, and valid is
    // 0 when x is a multiple of 9, so the statistics must filter both.
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<8000)"
                          " insert into posbf(uid,cno,docdat,vipid,xjamt,vipamt,valid) select printf('2026%08d',x),'甲',"
                          " printf('2026-%02d-%02d 10:00:00.000',1+x%12,1+x%28), case when x%4=0 then -1 else x%3000+1 end,"
                          " 10000, 5000, x%9<>0 from c"));
    t.exec(QStringLiteral("insert into posdt(uid,pluid,sno,qty,absprc,absamt) select uid,1,1,1,10000,10000 from posbf"));
    // One commission row per sale for one of ten staff; deposits come from every third card sale
    // and exchanges from every fiftieth.
    t.exec(QStringLiteral("insert into postc(uid,pluid,sno,tcpsn,tcfs,tcamt) select uid,1,1,1+rowid%10,'提成按比例',5 from posbf"));
    t.exec(QStringLiteral("insert into basvipadup(vipid,docdat,amt,yhamt,lrpsn,dsc)"
                          " select vipid,docdat,100000,0,'甲','会员充值' from posbf where vipid>0 and rowid%3=0"));
    t.exec(QStringLiteral("insert into basvipuse(vipid,docdat,pluid,qty,dhjf,syjf,recpsn,typ)"
                          " select vipid,docdat,1,1,100,0,'甲',0 from posbf where vipid>0 and rowid%50=0"));
    t.exec(QStringLiteral("ANALYZE"));
    const TimeRange month = TimeRange::days(QDate(2026, 5, 1), QDate(2026, 5, 31));
    const TimeRange day = TimeRange::days(QDate(2026, 5, 7), QDate(2026, 5, 7));
    // What a grid reads: the first page, the one after it, and its footer.
    const auto grid = [](std::function<PagedQuery()> query, const char *footer) {
        return [query, footer](TestDatabase &t) {
            const PagedQuery q = query();
            const RecordSet first = q.page(t.db(), std::nullopt, 200);
            if (!first.isEmpty())
                q.page(t.db(), q.keyOf(first, first.rowCount() - 1), 200);
            if (footer)
                q.aggregate(t.db(), QString::fromLatin1(footer));
        };
    };
    // Builds a case that runs one ranking over a period, with an optional card prefix.
    const auto ranking = [](RankingSort sort, TimeRange period, const char *vipNo = "") {
        return [=](TestDatabase &t) {
            RankingConditions c;
            c.sort = sort;
            c.period = period;
            c.vipNo = QString::fromLatin1(vipNo);
            StatisticsService(t.db()).rankingRows(c, nullptr);
        };
    };
    // No staff condition, so the commissions of the whole month are read.
    const CommissionConditions staffMonth{{}, month};
    const PlanCase cases[] = {
        {"ranking by total, one day", ranking(RankingSort::TotalAmount, day), true},
        {"ranking by points, a month", ranking(RankingSort::Points, month), true},
        {"ranking by count, card prefix", ranking(RankingSort::TotalCount, month, "012"), true},
        {"ranking by the period's amount, a month", ranking(RankingSort::PeriodAmount, month), false},
        {"member flow, a month",
         grid([&] { return StatisticsService(t.db()).memberFlow({month, {}, PaidState::All}); }, "count(*),sum(t.AMT),sum(t.XFNUM)"), false},
        {"member flow by card, pending",
         grid([&] { return StatisticsService(t.db()).memberFlow({TimeRange::always(), QStringLiteral("0123"), PaidState::Pending}); },
              "count(*),sum(t.AMT)"),
         false},
        // Most members' cards start so: the sales are walked in their order, a page is soon full.
        {"member flow by a broad card prefix",
         grid([&] { return StatisticsService(t.db()).memberFlow({TimeRange::always(), QStringLiteral("0"), PaidState::All}); },
              nullptr),
         true},
        {"walk-in flow, a day", grid([=] { return StatisticsService::walkInFlow(day); }, "count(*),sum(t.AMT)"), false},
        {"lines of a sale", grid([] { return StatisticsService::saleLines(QStringLiteral("202600000017")); }, nullptr), false},
        {"members not seen for 10 days",
         grid([] { return StatisticsService::recentConsumption({10, {}, {}, QDate(2026, 6, 1)}); }, nullptr), true},
        {"members not seen, by card",
         grid([] { return StatisticsService::recentConsumption({10, QStringLiteral("01"), {}, QDate(2026, 6, 1)}); }, nullptr),
         false},
        {"members, no condition", grid([] { return StatisticsService::members({{}, {}, {}, {}, TimeRange::always()}); }, nullptr),
         true},
        {"members joined in a month",
         grid([] { return StatisticsService::members({{}, {}, {}, {}, TimeRange::days(QDate(2026, 5, 1), QDate(2026, 5, 31))}); },
              nullptr),
         false},
        {"top-ups, a month", grid([=] { return StatisticsService::topUps({month, {}, QStringLiteral("甲")}); }, "sum(t.AMT)"), false},
        {"member sale lines, a month",
         grid([=] { return StatisticsService::memberSaleLines(month); }, "sum(t.QTY),sum(t.ABSAMT)"), false},
        {"exchanges, a month", grid([=] { return StatisticsService::exchanges({month, {}}); }, nullptr), false},
        {"takings card, a month",
         grid([=] { return StatisticsService::takingsCard(CardKind::Combined, month, {}); }, nullptr), false},
        {"takings per day, a month", grid([=] { return StatisticsService::dailyTakings(month); }, nullptr), false},
        {"commission summary, a month", grid([=] { return StatisticsService::commissionSummary(staffMonth); }, nullptr), false},
        {"commission lines, a month",
         grid([=] { return StatisticsService::commissionLines(staffMonth, 3, Buyers::Members); }, "sum(t.TCAMT)"), false},
        {"walk-in commission lines, a day",
         grid([=] { return StatisticsService::commissionLines({{}, day}, 3, Buyers::WalkIn); }, nullptr), false},
    };
    expectIndexedPlans(t, std::begin(cases), std::end(cases));
}

TEST(BackgroundQueries, ANewerJobInterruptsTheOlderOfItsChannel)
{
    TestDatabase t;
    BackgroundQueries worker(t.databasePath());
    QObject receiver;
    std::promise<void> started;
    std::atomic<bool> oldDone{false};
    QString oldError;
    // Long enough to be still running when the newer job arrives, whatever the machine.
    worker.submit(
        &receiver, QStringLiteral("totals"),
        [&](Database &db, QString *error) {
            started.set_value();
            Query q(db, QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c)"
                                       " select count(*) from c"));
            q.execFirst();
            // Captured from the query itself, because the old job's callback must never run and
            // cannot report it.
            oldError = q.error();
            *error = q.error();
            return RecordSet();
        },
        [&](const RecordSet &, const QString &) { oldDone = true; });
    started.get_future().wait();
    RecordSet got;
    bool newDone = false;
    // Submitted on the same "totals" channel, which is what lets it cut the older job short.
    worker.submit(
        &receiver, QStringLiteral("totals"),
        [](Database &db, QString *) { return Query(db, QStringLiteral("select 7 as N")).fetch(); },
        [&](const RecordSet &rows, const QString &) {
            newDone = true;
            got = rows;
        });
    // waitIdle returns once the worker has no job left, and processEvents then delivers the
    // callbacks queued for the receiver.
    worker.waitIdle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(newDone);
    EXPECT_EQ(got.value(0, QStringLiteral("N")).toInt(), 7);
    EXPECT_FALSE(oldDone);
    // The old statement's error must say it was interrupted, not report some other failure.
    EXPECT_TRUE(oldError.contains(QStringLiteral("interrupt"), Qt::CaseInsensitive)) << qPrintable(oldError);
}

TEST(BackgroundQueries, ReadsWhatTheMainConnectionCommitted)
{
    TestDatabase t;
    addMembers(t, 5);
    // The worker opens its own connection from the file path, so the rows written through the main
    // connection must be visible to it.
    BackgroundQueries worker(t.databasePath());
    QObject receiver;
    qlonglong count = -1;
    worker.submit(
        &receiver, QStringLiteral("a"),
        [](Database &db, QString *error) {
            return MemberService::listQuery(MemberFilter()).aggregate(db, QStringLiteral("count(*) as N"), error);
        },
        [&](const RecordSet &rows, const QString &) { count = rows.value(0, QStringLiteral("N")).toLongLong(); });
    worker.waitIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(count, 5);
}

// Entering a sale costs the disk nothing; posting it is one commit.
TEST(Flushes, TheCartWritesNothingAndASaleCommitsOnce)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt) values('1','甲','普通会员','普通',1000000)"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname,dptname,slprc,kcqty,tcamt) values('A','洗发水','日用',100000,5,1)"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname,dptname,slprc) values('B','剪发','服务类',300000)"));
    // The count is taken after the setup inserts, so only the cart and the sale are counted.
    const qint64 before = t.db().commitCount();
    Cart cart(t.db());
    ASSERT_TRUE(cart.ClearTempTables().ok);
    ASSERT_GT(cart.addLine(1, 2, 1, Money::fromYuan(10)), 0);
    ASSERT_GT(cart.addLine(2, 1, 0.9, Money::fromYuan(30)), 0);
    ASSERT_GT(cart.addLine(1, 1, 1, Money::fromYuan(10)), 0);
    ASSERT_TRUE(cart.changeRate(2, 2, 0.8).ok);
    ASSERT_TRUE(cart.deleteLine(3).ok);
    // Adding, re-rating and deleting lines leaves the number of commits unchanged.
    EXPECT_EQ(t.db().commitCount(), before);
    // The file's own work tables stay empty: the cart lives in the connection.
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from main.tmppos1")).toInt(), 0);
    // An unqualified name resolves to the temp schema first, so the connection's tmppos1 holds the
    // two lines left after three adds and one delete, while main.tmppos1 stays empty.
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from tmppos1")).toInt(), 2);

    AppSettings settings;
    SaleHeader h;
    h.tradeNo = QStringLiteral("202612120001");
    h.cashier = QStringLiteral("甲");
    h.date = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    h.vipId = 1;
    h.memberShown = true;
    h.balanceShown = Money::fromYuan(100);
    // Pays the cart's whole total from the member's stored value; the whole posting must cost
    // exactly one commit.
    const auto out = SalePosting(t.db(), settings, t.path(QStringLiteral("Default.ini")))
                         .post(h, Payment::byStoredValue(cart.CartTotal().value()));
    ASSERT_TRUE(out.result.ok) << qPrintable(out.result.message);
    EXPECT_EQ(t.db().commitCount(), before + 1);
}

TEST(SalePosting, ANumberTakenMeanwhileGivesTheNextFreeOne)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into b05(pluno,pluname,dptname,slprc) values('A','洗发水','日用',100000)"));
    // Takes the header's trade number beforehand with a sale already in posbf.
    t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values('202612120001','2026-12-12 09:00:00.000',-1,1)"));
    Cart cart(t.db());
    cart.addLine(1, 1, 1, Money::fromYuan(10));
    AppSettings settings;
    const QString ini = t.path(QStringLiteral("Default.ini"));
    SaleHeader h;
    h.tradeNo = QStringLiteral("202612120001");
    h.date = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    const auto out = SalePosting(t.db(), settings, ini).post(h, Payment::byCash(Money::fromYuan(10), Money::fromYuan(10)));
    ASSERT_TRUE(out.result.ok) << qPrintable(out.result.message);
    // The posting must move to another number rather than fail, and its one line must be stored
    // under that number.
    EXPECT_NE(out.tradeNo, h.tradeNo);
    EXPECT_EQ(t.count(QStringLiteral("posbf")), 2);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from posdt where uid='%1'").arg(out.tradeNo)).toInt(), 1);
    // The counter in the ini file is left one past the last four digits of the number used, so a
    // number ending in 0002 leaves 3.
    EXPECT_EQ(TradeCounter::read(ini), out.tradeNo.right(4).toInt() + 1);
}
