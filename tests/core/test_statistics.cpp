/*
 * Exercises the report queries of StatisticsService against small shop databases seeded through
 * ShopRows, each test building its own TestDatabase. Money goes in as yuan text and comes back
 * scaled by 10000, so 10.01 yuan reads as 100100. RankingShop and SalonHistory seed fixed
 * histories. Most reports hand back a PagedQuery, which rowsOf reads whole through
 * StatisticsService::allRows, and the last test checks that paging through it and aggregating over
 * it agree with that whole read.
 */
#include "ShopRows.h"
#include "TestDatabase.h"
#include "data/DbTime.h"
#include "data/Query.h"
#include "reports/StatisticsService.h"

#include <gtest/gtest.h>

using namespace Statistics;
using ShopRows::yuan;

namespace {

// Parses a database timestamp text through DbTime::fromText, used for the bounds given to
// TimeRange::seconds.
QDateTime at(const char *text)
{
    return DbTime::fromText(QString::fromLatin1(text));
}

// Reads yyyy-MM-dd only; any other text yields an invalid QDate.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
}

// Collects one named field of every row as text, in the order the report returned them, so
// comparisons check order as well as content.
QStringList column(const RecordSet &rows, const char *field)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.value(r, QString::fromLatin1(field)).toString();
    return out;
}

// Fails the current test when allRows reports an error but still returns what it read, so the
// caller's own checks run too.
RecordSet rowsOf(TestDatabase &t, const PagedQuery &q)
{
    QString error;
    const RecordSet rows = StatisticsService::allRows(t.db(), q, &error);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    return rows;
}

// Splits a comma list and skips empty parts, so an empty text stands for a report with no rows.
QStringList codes(const char *list)
{
    return QString::fromUtf8(list).split(u',', Qt::SkipEmptyParts);
}

// Seven members: the first six alike in every figure, the seventh below them in each.
struct RankingShop
{
    // Cards 8001 to 8007: odd numbers get grade 普通会员 and even ones 金卡. Members 1 to 6 are seeded
    // with 500 yuan, 3 and 50.0, plus two sales of 100 at 10:00 and 11:00 on 2026-12-01. Member 7
    // gets 100 yuan, 1 and 10.0 and one sale of 50. A sale number joins 20261201, the member and
    // the sale index, each padded to two digits, e.g. 202612010301 for member 3's second sale.
    RankingShop()
    {
        for (int i = 1; i <= 7; ++i) {
            const bool low = i == 7;
            const qlonglong id = ShopRows::member(t, {QStringLiteral("800%1").arg(i), QStringLiteral("会员%1").arg(i),
                                                      i % 2 ? QStringLiteral("普通会员") : QStringLiteral("金卡"),
                                                      QStringLiteral("普通"), {}, yuan(low ? "100" : "500"), low ? 1 : 3,
                                                      low ? 10.0 : 50.0});
            for (int s = 0; s < (low ? 1 : 2); ++s)
                ShopRows::sale(t, {QStringLiteral("20261201%1%2").arg(i, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0')),
                                   QStringLiteral("2026-12-01 1%1:00:00.000").arg(s), id, yuan(low ? "50" : "100")});
        }
    }
    // Runs rankingRows on this shop's database and fails the test on any reported error.
    RecordSet rank(RankingConditions c)
    {
        QString error;
        const RecordSet rows = StatisticsService(t.db()).rankingRows(c, nullptr, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return rows;
    }
    TestDatabase t;
};

struct TiesCase
{
    RankingSort sort;
    int top;
    const char *listed;   // card numbers in the order shown
};

class RankingTies : public ::testing::TestWithParam<TiesCase> {};

}

// Each case lists the six tied members by descending card number and adds 8007 only when N reaches
// past the sixth row, so a cut inside the tie, even N = 1, keeps every member equal to the Nth.
TEST_P(RankingTies, RowsTiedWithTheNthAreAllListed)
{
    const TiesCase c = GetParam();
    RankingShop shop;
    // A small N walks the members by their totals, a large one adds up the period's sales;
    // either way, with the dates on or off, gives the same list.
    for (const TimeRange &period : {TimeRange::always(), TimeRange::days(day("2026-12-01"), day("2026-12-01"))}) {
        SCOPED_TRACE(period.all ? "all time" : "one day");
        RankingConditions cond;
        cond.top = c.top;
        cond.sort = c.sort;
        cond.period = period;
        const RecordSet rows = shop.rank(cond);
        EXPECT_EQ(column(rows, "VIPNO"), codes(c.listed));
    }
}

// The first six cases put N inside or at the edge of the tie of six, one per sort; the last three
// give N of 7 or more, where the lower member 8007 is listed last.
INSTANTIATE_TEST_SUITE_P(
    SixSorts, RankingTies,
    ::testing::Values(TiesCase{RankingSort::TotalAmount, 5, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::TotalCount, 5, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::Points, 1, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::AveragePrice, 6, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::PeriodCount, 5, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::PeriodAmount, 5, "8006,8005,8004,8003,8002,8001"},
                      TiesCase{RankingSort::TotalAmount, 7, "8006,8005,8004,8003,8002,8001,8007"},
                      TiesCase{RankingSort::Points, 100, "8006,8005,8004,8003,8002,8001,8007"},
                      TiesCase{RankingSort::PeriodAmount, 100, "8006,8005,8004,8003,8002,8001,8007"}));

// A's period figures: cash 10 plus card 0.01 make XFAMT 100100, and the voucher sale still counts
// toward NUM, so the average is 100100 / 3, about 33366.67, against B's 6.6733 / 2 read as
// 33366.5; top 1 is A alone. LJAMT, KNAMT and HYJF come from A's member row (900, 7 and 12.5).
TEST(Ranking, FiguresOfThePeriodAndWhoIsRanked)
{
    TestDatabase t;
    // A: three sales in December; cash 10.00, bank card 0.01, a voucher of 5 that does not count.
    const qlonglong a = ShopRows::member(t, {QStringLiteral("A1"), QStringLiteral("甲"), QStringLiteral("普通会员"),
                                             QStringLiteral("普通"), yuan("7"), yuan("900"), 9, 12.5});
    ShopRows::sale(t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 09:00:00.000"), a, yuan("10")});
    ShopRows::sale(t, {QStringLiteral("202612020001"), QStringLiteral("2026-12-02 09:00:00.000"), a, {}, {}, yuan("0.01")});
    ShopRows::sale(t, {QStringLiteral("202612030001"), QStringLiteral("2026-12-03 23:59:59.999"), a, {}, {}, {}, yuan("5")});
    // B: two sales of stored value, 6.6733 together: an average of 3.33665 against A's 3.33666…
    const qlonglong b = ShopRows::member(t, {QStringLiteral("B1"), QStringLiteral("乙"), QStringLiteral("普通会员"),
                                             QStringLiteral("普通"), {}, yuan("5000"), 50});
    ShopRows::sale(t, {QStringLiteral("202612010002"), QStringLiteral("2026-12-01 10:00:00.000"), b, {}, yuan("3.3366")});
    ShopRows::sale(t, {QStringLiteral("202612010003"), QStringLiteral("2026-12-01 11:00:00.000"), b, {}, yuan("3.3367")});
    // C: the biggest spender of all time, whose only sale is in November.
    const qlonglong c = ShopRows::member(t, {QStringLiteral("C1"), QStringLiteral("丙"), QStringLiteral("金卡"),
                                             QStringLiteral("普通"), {}, yuan("99999"), 500});
    // C's sale falls one millisecond before December 1, outside the period.
    ShopRows::sale(t, {QStringLiteral("202611300001"), QStringLiteral("2026-11-30 23:59:59.999"), c, yuan("99")});
    // A walk-in sale ranks nobody.
    ShopRows::sale(t, {QStringLiteral("202612010004"), QStringLiteral("2026-12-01 12:00:00.000"), -1, yuan("1000")});

    StatisticsService service(t.db());
    RankingConditions cond;
    cond.period = TimeRange::days(day("2026-12-01"), day("2026-12-03"));
    cond.sort = RankingSort::AveragePrice;
    cond.top = 1;
    RecordSet rows = service.rankingRows(cond, nullptr);
    ASSERT_EQ(column(rows, "VIPNO"), codes("A1"));
    EXPECT_EQ(rows.value(0, QStringLiteral("NUM")).toInt(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("XFAMT")).toLongLong(), 100100);
    EXPECT_NEAR(rows.value(0, QStringLiteral("AVGPRC")).toDouble(), 100100.0 / 3, 1e-9);
    EXPECT_EQ(rows.value(0, QStringLiteral("LJAMT")).toLongLong(), 9000000);
    EXPECT_EQ(rows.value(0, QStringLiteral("KNAMT")).toLongLong(), 70000);
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("HYJF")).toDouble(), 12.5);

    // With N = 2 B follows A; its average of 33366.5 shows that the half unit is kept, not
    // rounded.
    cond.top = 2;
    rows = service.rankingRows(cond, nullptr);
    EXPECT_EQ(column(rows, "VIPNO"), codes("A1,B1"));
    EXPECT_NEAR(rows.value(1, QStringLiteral("AVGPRC")).toDouble(), 33366.5, 1e-9);

    // C bought before the period: not ranked, however much it spent; with the dates off it leads.
    cond.sort = RankingSort::TotalAmount;
    // TotalAmount orders by the stored total LJAMT, so B's 5000 comes ahead of A's 900, while the
    // period still decides who is ranked: C, with 99999, has no sale from December 1 to 3.
    cond.top = 20;
    EXPECT_EQ(column(service.rankingRows(cond, nullptr), "VIPNO"), codes("B1,A1"));
    // With TimeRange::always C's November sale counts, and its total puts it first.
    cond.period = TimeRange::always();
    EXPECT_EQ(column(service.rankingRows(cond, nullptr), "VIPNO"), codes("C1,B1,A1"));

    // Grade by equality, card by prefix; the operator's % stays a wildcard, a quote is harmless.
    struct Filter { const char *vipNo; const char *grade; const char *listed; };
    // Grade 金卡 keeps only C1; ' a ' is trimmed and matches A1 regardless of case; '%1' matches
    // every card here and the grade removes C1; '_' matches any one character; a quote neither
    // breaks the statement nor matches; the grade 金 matches no grade exactly.
    const Filter filters[] = {{"", "金卡", "C1"}, {" a ", "", "A1"}, {"%1", "普通会员", "B1,A1"}, {"_1", "", "C1,B1,A1"},
                              {"A'", "", ""}, {"", "金", ""}};
    for (const Filter &f : filters) {
        SCOPED_TRACE(f.vipNo);
        cond.vipNo = QString::fromUtf8(f.vipNo);
        cond.grade = QString::fromUtf8(f.grade);
        QString error;
        EXPECT_EQ(column(service.rankingRows(cond, nullptr, &error), "VIPNO"), codes(f.listed));
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }

    // A start after the end lists nobody.
    cond = {};
    cond.period = TimeRange::days(day("2026-12-03"), day("2026-12-01"));
    EXPECT_TRUE(service.rankingRows(cond, nullptr).isEmpty());
}

namespace {

// Sales of two members and walk-in customers over three days, with the lines, shares and
// top-ups of a small salon. Several sales share one moment, so that pages break inside them.
struct SalonHistory
{
    // Li (8001, 金卡, joined 2026-11-05) and Wang (8002, joined 2026-12-01 18:00) buy; 9001 is the
    // stopped card and never buys. F01 is a service and G01 goods with cost 1.2345 and stock 0.5.
    // Staff 03 has base pay but no shares. Three sales share 2026-12-01 10:00, day 2's sale sits
    // on its last millisecond and day 3's on its first, so the day bounds are tested at both ends.
    SalonHistory()
    {
        li = ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("金卡"), QStringLiteral("普通"),
                                  yuan("300"), yuan("1200"), 4, 88, false, QStringLiteral("2026-11-05 10:00:00.000"),
                                  QStringLiteral("会员备注")});
        wang = ShopRows::member(t, {QStringLiteral("8002"), QStringLiteral("王芳"), QStringLiteral("普通会员"),
                                    QStringLiteral("普通"), {}, yuan("50"), 1, 5, false,
                                    QStringLiteral("2026-12-01 18:00:00.000")});
        stopped = ShopRows::member(t, {QStringLiteral("9001"), QStringLiteral("赵停"), QStringLiteral("普通会员"),
                                       QStringLiteral("普通"), {}, {}, 0, 0, true});
        cut = ShopRows::product(t, QStringLiteral("F01"), QStringLiteral("剪发"), QStringLiteral("服务类"), yuan("50"));
        shampoo = ShopRows::product(t, QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日用"), yuan("30"),
                                    yuan("1.2345"), 0.5);
        zhang = ShopRows::staff(t, QStringLiteral("01"), QStringLiteral("张师傅"), 3000.5);
        liu = ShopRows::staff(t, QStringLiteral("02"), QStringLiteral("刘师傅"), 2000);
        ShopRows::staff(t, QStringLiteral("03"), QStringLiteral("陈师傅"), 1800);

        // Adds a cut line priced 50 to sale no, with the given quantity and amount.
        const auto cutFor = [&](const char *no, double qty, const char *amount) {
            ShopRows::line(t, {QString::fromLatin1(no), cut, 1, yuan("50"), 1, qty, yuan(amount), yuan(amount)});
        };
        // Day 1: Li pays 100 in cash for two cuts at 50, Zhang by ratio 10 % and Liu by amount 3.
        ShopRows::sale(t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 10:00:00.000"), li, yuan("100")});
        ShopRows::line(t, {QStringLiteral("202612010001"), cut, 1, yuan("50"), 1, 2, yuan("50"), yuan("100")});
        ShopRows::share(t, QStringLiteral("202612010001"), cut, 1, zhang, QStringLiteral("提成按比例"), 10);
        ShopRows::share(t, QStringLiteral("202612010001"), cut, 1, liu, QStringLiteral("提成按金额"), 3);
        // Day 1, the same moment: a walk-in pays 30 cash, 20 by card and a voucher of 10 with 1 surplus.
        ShopRows::sale(t, {QStringLiteral("202612010002"), QStringLiteral("2026-12-01 10:00:00.000"), -1, yuan("30"), {},
                           yuan("20"), yuan("10"), yuan("1"), 0, true, QStringLiteral("收银员"), QStringLiteral("周年活动")});
        cutFor("202612010002", 1, "50");
        ShopRows::line(t, {QStringLiteral("202612010002"), shampoo, 2, yuan("30"), 1, 1, yuan("10"), yuan("10")});
        ShopRows::share(t, QStringLiteral("202612010002"), cut, 1, zhang, QStringLiteral("提成按比例"), 20);
        // Day 1 again at that moment: Wang's order is parked (pending), stored value 50.
        ShopRows::sale(t, {QStringLiteral("202612010003"), QStringLiteral("2026-12-01 10:00:00.000"), wang, {}, yuan("50"),
                           {}, {}, {}, 0, false});
        cutFor("202612010003", 1, "50");
        // Day 2: Li uses two count-card services.
        ShopRows::sale(t, {QStringLiteral("202612020001"), QStringLiteral("2026-12-02 23:59:59.999"), li, {}, {}, {}, {}, {},
                           2});
        cutFor("202612020001", 1, "0");
        // Day 3: Li pays 45.5 from the card; Liu earns by amount 3 on one cut.
        ShopRows::sale(t, {QStringLiteral("202612030001"), QStringLiteral("2026-12-03 00:00:00.000"), li, {}, yuan("45.5")});
        cutFor("202612030001", 1, "45.5");
        ShopRows::share(t, QStringLiteral("202612030001"), cut, 1, liu, QStringLiteral("提成按金额"), 3);

        // Top-ups: Li 200 with bonus 20 and Li 50 with bonus 5, both by 收银员 without a remark; Wang
        // 100 by 店长 with the remark 开卡充值.
        ShopRows::topUp(t, li, QStringLiteral("2026-12-01 09:00:00.000"), yuan("200"), yuan("20"), QStringLiteral("收银员"));
        ShopRows::topUp(t, wang, QStringLiteral("2026-12-01 09:00:00.000"), yuan("100"), {}, QStringLiteral("店长"),
                        QStringLiteral("开卡充值"));
        ShopRows::topUp(t, li, QStringLiteral("2026-12-03 12:00:00.000"), yuan("50"), yuan("5"), QStringLiteral("收银员"));

        // The towel is exchange goods; the cut is exchanged as well, yet only the towel appears in
        // the exchange report.
        const qlonglong gift = ShopRows::exchangeGoods(t, QStringLiteral("D01"), QStringLiteral("毛巾"));
        ShopRows::exchange(t, li, QStringLiteral("2026-12-02 15:00:00.000"), gift, 1, 100, 88, 0);
        ShopRows::exchange(t, li, QStringLiteral("2026-12-02 16:00:00.000"), cut, 1, 50, 38, 1);
    }
    TestDatabase t;
    // Ids of the seeded rows, used by tests that filter by one of them or add rows for it.
    qlonglong li = 0, wang = 0, stopped = 0, cut = 0, shampoo = 0, zhang = 0, liu = 0;
};

// Both ends are whole days and both are included.
TimeRange december(int from, int to)
{
    return TimeRange::days(QDate(2026, 12, from), QDate(2026, 12, to));
}

}

// Member flow leaves out the walk-in 202612010002; PaidState separates paid sales from the parked
// 202612010003; the card is trimmed and matched as a prefix; the sale at 23:59:59.999 belongs to
// its own day; a start after the end lists nothing. Rows come in order of sale time, then number.
TEST(MemberFlow, ConditionsAndFigures)
{
    SalonHistory h;
    struct Case { const char *name; MemberFlowConditions c; const char *listed; };
    const Case cases[] = {
        {"all states, day 1", {december(1, 1), {}, PaidState::All}, "202612010001,202612010003"},
        {"paid only", {december(1, 1), {}, PaidState::Paid}, "202612010001"},
        {"pending only", {december(1, 1), {}, PaidState::Pending}, "202612010003"},
        {"dates off", {TimeRange::always(), {}, PaidState::All},
         "202612010001,202612010003,202612020001,202612030001"},
        {"card trimmed", {TimeRange::always(), QStringLiteral(" 8002 "), PaidState::All}, "202612010003"},
        {"card prefix", {december(2, 3), QStringLiteral("80"), PaidState::Paid}, "202612020001,202612030001"},
        {"last millisecond of a day", {december(2, 2), {}, PaidState::All}, "202612020001"},
        {"start after end", {december(3, 1), {}, PaidState::All}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column(rowsOf(h.t, StatisticsService(h.t.db()).memberFlow(c.c)), "UID"), codes(c.listed));
    }
    // Day 3 holds only Li's 45.5 from the card, read back as 455000, with her name and grade
    // joined in.
    const RecordSet rows = rowsOf(h.t, StatisticsService(h.t.db()).memberFlow({december(3, 3), {}, PaidState::All}));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("VIPNAME")).toString(), QStringLiteral("李丽"));
    EXPECT_EQ(rows.value(0, QStringLiteral("HYDJ")).toString(), QStringLiteral("金卡"));
    EXPECT_EQ(rows.value(0, QStringLiteral("AMT")).toLongLong(), 455000);
    // The count-card sale's uses.
    EXPECT_EQ(rowsOf(h.t, StatisticsService(h.t.db()).memberFlow({december(2, 2), {}, PaidState::All})).value(0, QStringLiteral("XFNUM")).toInt(), 2);
}

// A prefix that most cards share is read in the order of the sales rather than member by
// member; the list is the same.
TEST(MemberFlow, ABroadCardPrefixListsTheSameSales)
{
    // Every fourth member gets a card starting with 9 and the others one starting with 8.
    TestDatabase t;
    t.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x<400)"
                          " insert into basvip(vipno,vipname) select case when x%4=0 then printf('9%03d',x)"
                          " else printf('8%03d',x) end,'会员' from c"));
    // Each member whose VIPID is divisible by 3 gets one cash sale of 10000 units on one of 20
    // December days, and the sale number embeds the VIPID.
    t.exec(QStringLiteral("insert into posbf(uid,docdat,vipid,xjamt,valid) select printf('2026120%05d',vipid),"
                          " printf('2026-12-%02d 10:00:00.000',1+vipid%20),vipid,10000,1 from basvip where vipid%3=0"));
    // 400 members: sqrt(200 x 400) is about 283; "8" reaches 300 of them, "81" only 100.
    StatisticsService service(t.db());
    for (const char *prefix : {"8", "81", "9"}) {
        SCOPED_TRACE(prefix);
        const QString p = QString::fromLatin1(prefix);
        const RecordSet rows = rowsOf(t, service.memberFlow({TimeRange::always(), p, PaidState::All}));
        // The expected list comes from a plain join with a substr prefix test, ordered by docdat
        // then uid, whatever path the service takes.
        Query expected(t.db(), QStringLiteral("select b.uid from basvip a join posbf b on a.vipid=b.vipid"
                                              " where substr(a.vipno,1,length(:A))=:A order by b.docdat,b.uid"));
        expected.bind(QStringLiteral(":A"), p);
        QStringList uids;
        // Copies the first column row by row until there are as many values as rows.
        for (const RecordSet all = expected.fetch(); uids.size() < all.rowCount();)
            uids << all.value(int(uids.size()), 0).toString();
        ASSERT_FALSE(uids.isEmpty());
        EXPECT_EQ(column(rows, "UID"), uids);
    }
}

// Only sales without a member appear, in time order. AMT adds cash, card and voucher but neither
// the stored value nor the surplus, so the added sale reads 10000 although 7 was paid from a card.
// The sale's lines come with their department names.
TEST(WalkInFlow, NeverAMembersSaleAndItsTotalLeavesStoredValueOut)
{
    SalonHistory h;
    // A walk-in sale paid partly from a card cannot happen at the counter; were it stored, its
    // total still leaves the stored value out.
    ShopRows::sale(h.t, {QStringLiteral("202612020009"), QStringLiteral("2026-12-02 08:00:00.000"), -1, yuan("1"), yuan("7")});
    const RecordSet rows = rowsOf(h.t, StatisticsService::walkInFlow(TimeRange::always()));
    EXPECT_EQ(column(rows, "UID"), codes("202612010002,202612020009"));
    EXPECT_EQ(rows.value(0, QStringLiteral("AMT")).toLongLong(), 600000);   // 30 + 20 + 10, the surplus apart
    // YSAMT is the voucher's surplus of 1.
    EXPECT_EQ(rows.value(0, QStringLiteral("YSAMT")).toLongLong(), 10000);
    EXPECT_EQ(rows.value(0, QStringLiteral("DSC")).toString(), QStringLiteral("周年活动"));
    EXPECT_EQ(rows.value(1, QStringLiteral("AMT")).toLongLong(), 10000);
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::walkInFlow(december(3, 3))).isEmpty());

    const RecordSet lines = rowsOf(h.t, StatisticsService::saleLines(QStringLiteral("202612010002")));
    EXPECT_EQ(column(lines, "PLUNO"), codes("F01,G01"));
    EXPECT_EQ(column(lines, "DPTNAME"), codes("服务类,日用"));
    // The shampoo line's amount of 10, read as 100000.
    EXPECT_EQ(lines.value(1, QStringLiteral("ABSAMT")).toLongLong(), 100000);
}

// XFDAY counts midnights from the member's latest sale of any state to today, or 999 with no sale,
// and a member is listed once that reaches days; the stopped card 9001 is not listed even at 999.
// With today 12-13 Li has 10 from 12-03 and Wang 12, so days 11 drops Li; with today 12-03 Li's 0
// misses 1, and with today 12-01 so does Wang's.
TEST(RecentConsumption, CalendarDaysSinceTheLatestSaleOfAnyState)
{
    SalonHistory h;
    // Li last bought on 12-03, Wang's only (pending) order is of 12-01, the stopped card never bought.
    ShopRows::member(h.t, {QStringLiteral("8100"), QStringLiteral("孙新"), QStringLiteral("金卡")});
    struct Case { int days; const char *today; const char *vipNo; const char *grade; const char *listed; const char *xfday; };
    const Case cases[] = {
        {10, "2026-12-13", "", "", "8001,8002,8100", "10,12,999"},
        {11, "2026-12-13", "", "", "8002,8100", "12,999"},
        {13, "2026-12-13", "", "", "8100", "999"},
        {1, "2026-12-03", "", "", "8002,8100", "2,999"},
        {1, "2026-12-01", "", "", "8100", "999"},
        {1, "2026-12-04", " 81", "", "8100", "999"},
        {1, "2026-12-04", "", "金卡", "8001,8100", "1,999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 days to %2").arg(c.days).arg(QString::fromLatin1(c.today)).toStdString());
        // A card such as ' 81' is trimmed and taken as a prefix; the grade is compared whole.
        RecentConditions cond{c.days, QString::fromUtf8(c.vipNo), QString::fromUtf8(c.grade), day(c.today)};
        const RecordSet rows = rowsOf(h.t, StatisticsService::recentConsumption(cond));
        EXPECT_EQ(column(rows, "VIPNO"), codes(c.listed));
        EXPECT_EQ(column(rows, "XFDAY"), codes(c.xfday));
    }
    // Li's latest sale is the one at 12-03 00:00, not the 23:59:59.999 one of day 2, and 17
    // midnights lead from it to 12-20.
    const RecordSet li = rowsOf(h.t, StatisticsService::recentConsumption({1, QStringLiteral("8001"), {}, day("2026-12-20")}));
    ASSERT_EQ(li.rowCount(), 1);
    EXPECT_EQ(li.value(0, QStringLiteral("LASTXFDAY")).toString(), QStringLiteral("2026-12-03 00:00:00.000"));
    EXPECT_EQ(li.value(0, QStringLiteral("XFDAY")).toInt(), 17);
}

// Card and name are trimmed prefixes, scheme and grade are compared whole, and the period filters
// by joining date; the stopped card is listed. The December case takes Wang alone, the only member
// who joined then, and the 2026 case expects 9001 first, so rows are not in card order.
TEST(MemberStatistics, ConditionsAndNoPassword)
{
    SalonHistory h;
    struct Case { const char *name; MemberConditions c; const char *listed; };
    const Case cases[] = {
        {"everyone", {{}, {}, {}, {}, TimeRange::always()}, "8001,8002,9001"},
        {"card prefix", {QStringLiteral("80"), {}, {}, {}, TimeRange::always()}, "8001,8002"},
        {"name prefix trimmed", {{}, QStringLiteral(" 王 "), {}, {}, TimeRange::always()}, "8002"},
        {"scheme", {{}, {}, QStringLiteral("普通"), {}, TimeRange::always()}, "8001,8002,9001"},
        {"scheme by equality", {{}, {}, QStringLiteral("普"), {}, TimeRange::always()}, ""},
        {"grade", {{}, {}, {}, QStringLiteral("金卡"), TimeRange::always()}, "8001"},
        {"joined in December, by joining date", {{}, {}, {}, {}, december(1, 31)}, "8002"},
        {"joined in 2026", {{}, {}, {}, {}, TimeRange::days(day("2026-01-01"), day("2026-12-31"))}, "9001,8001,8002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column(rowsOf(h.t, StatisticsService::members(c.c)), "VIPNO"), codes(c.listed));
    }
}

// Li's entry has no remark and reads back as 会员充值; AMT and YHAMT are the top-up and its bonus, 200
// and 20. A card filter lists that member's top-ups by time, and the operator ' 店 ' is trimmed and
// matched as a prefix of 店长.
TEST(TopUps, TheEntrysRemarkAndItsConditions)
{
    SalonHistory h;
    RecordSet rows = rowsOf(h.t, StatisticsService::topUps({december(1, 1), {}, {}}));
    EXPECT_EQ(column(rows, "VIPNO"), codes("8001,8002"));
    EXPECT_EQ(column(rows, "DSC"), codes("会员充值,开卡充值"));
    EXPECT_EQ(rows.value(0, QStringLiteral("AMT")).toLongLong(), 2000000);
    EXPECT_EQ(rows.value(0, QStringLiteral("YHAMT")).toLongLong(), 200000);
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::topUps({TimeRange::always(), QStringLiteral("8001"), {}})), "DOCDAT"),
              codes("2026-12-01 09:00:00.000,2026-12-03 12:00:00.000"));
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::topUps({TimeRange::always(), {}, QStringLiteral(" 店 ")})), "VIPNO"),
              codes("8002"));
}

// Codes match by prefix regardless of case ('g' finds G01), names by prefix, and departments only
// by whole name.
TEST(StockStatistics, StockValueIsCostTimesStockToAUnit)
{
    SalonHistory h;
    RecordSet rows = rowsOf(h.t, StatisticsService::stock({}));
    EXPECT_EQ(column(rows, "PLUNO"), codes("F01,G01"));
    // 1.2345 x 0.5 = 0.61725: 6172.5 units, rounded half away from zero.
    EXPECT_EQ(rows.value(1, QStringLiteral("CSAMT")).toLongLong(), 6173);
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::stock({QStringLiteral("g"), {}, {}})), "PLUNO"), codes("G01"));
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::stock({{}, QStringLiteral("剪"), {}})), "PLUNO"), codes("F01"));
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::stock({{}, {}, QStringLiteral("服务类")})), "PLUNO"), codes("F01"));
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::stock({{}, {}, QStringLiteral("服务")})).isEmpty());
}

// Members' lines of every state: the parked 202612010003 is included and the walk-in's lines are
// left out. Li's first line has quantity 2 and amount 100, read as 1000000, in department 服务类.
TEST(MemberSaleLines, MembersLinesOfEveryStateWithTheDatesOff)
{
    SalonHistory h;
    const RecordSet rows = rowsOf(h.t, StatisticsService::memberSaleLines(TimeRange::always()));
    EXPECT_EQ(column(rows, "UID"), codes("202612010001,202612010003,202612020001,202612030001"));
    EXPECT_EQ(rows.value(0, QStringLiteral("QTY")).toDouble(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("ABSAMT")).toLongLong(), 1000000);
    EXPECT_EQ(rows.value(0, QStringLiteral("DPTNAME")).toString(), QStringLiteral("服务类"));
    EXPECT_EQ(column(rowsOf(h.t, StatisticsService::memberSaleLines(december(3, 3))), "UID"), codes("202612030001"));
}

// Only the towel is listed, with SYJF 88; no exchange falls on December 3, and Wang made none.
TEST(ExchangeStatistics, ExchangeGoodsOnly)
{
    SalonHistory h;
    const RecordSet rows = rowsOf(h.t, StatisticsService::exchanges({TimeRange::always(), {}}));
    EXPECT_EQ(column(rows, "PLUNAME"), codes("毛巾"));
    EXPECT_EQ(rows.value(0, QStringLiteral("SYJF")).toDouble(), 88);
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::exchanges({december(3, 3), {}})).isEmpty());
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::exchanges({TimeRange::always(), QStringLiteral("8002")})).isEmpty());
}

namespace {

// Expected values for one takings card, one for each column expectCard names; lqamt and ysamt are
// read only for cards that carry vouchers.
struct CardFigures
{
    qint64 vipamt, xjamt, xykamt, lqamt, ysamt, tolamt, num, numcz, amtcz, amtyh, allamt;
};

// Requires exactly one row, checks that each named column is present and not null, and expects the
// LQAMT column only when vouchers is true, as for the combined card and not the handover one.
void expectCard(const RecordSet &card, const CardFigures &f, bool vouchers)
{
    ASSERT_EQ(card.rowCount(), 1);
    const auto v = [&](const char *c) { return card.value(0, QString::fromLatin1(c)); };
    for (const auto &[name, expected] : {std::pair{"VIPAMT", f.vipamt}, {"XJAMT", f.xjamt}, {"XYKAMT", f.xykamt},
                                         {"TOLAMT", f.tolamt}, {"NUM", f.num}, {"NUMCZ", f.numcz}, {"AMTCZ", f.amtcz},
                                         {"AMTYH", f.amtyh}, {"ALLAMT", f.allamt}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(v(name).isNull());
        EXPECT_EQ(v(name).toLongLong(), expected);
    }
    // column returns -1 for a missing field.
    EXPECT_EQ(card.column(QStringLiteral("LQAMT")) >= 0, vouchers);
    if (vouchers) {
        EXPECT_EQ(v("LQAMT").toLongLong(), f.lqamt);
        EXPECT_EQ(v("YSAMT").toLongLong(), f.ysamt);
    }
}

}

// Day 1: TOLAMT 210 is cash 130, card 20, stored value 50 and voucher 10; NUMCZ 2 and AMTCZ 300
// count the two top-ups, and AMTYH is their bonus of 20. The card spans the whole day to the
// millisecond and names the operator passed in.
TEST(TakingsCard, CombinedStatisticsOverDays)
{
    SalonHistory h;
    // Day 1: cash 100 + 30, card 20, stored 50 (pending counts), voucher 10 with 1 surplus;
    // top-ups 200 (bonus 20) and 100.
    RecordSet card = rowsOf(h.t, StatisticsService::takingsCard(CardKind::Combined, december(1, 1), QStringLiteral("店长")));
    expectCard(card, {500000, 1300000, 200000, 100000, 10000, 2100000, 0, 2, 3000000, 200000, 4410000}, true);
    EXPECT_EQ(card.value(0, QStringLiteral("BDAT")).toString(), QStringLiteral("2026-12-01 00:00:00.000"));
    EXPECT_EQ(card.value(0, QStringLiteral("EDAT")).toString(), QStringLiteral("2026-12-01 23:59:59.999"));
    EXPECT_EQ(card.value(0, QStringLiteral("LRPSN")).toString(), QStringLiteral("店长"));
    // Day 2: only the count-card uses.
    card = rowsOf(h.t, StatisticsService::takingsCard(CardKind::Combined, december(2, 2), {}));
    // Only the two count-card uses, NUM 2; no money moves.
    expectCard(card, {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}, true);
    // A day without sales: the money to hand in is the top-ups.
    h.t.exec(QStringLiteral("delete from posbf where docdat like '2026-12-03%'"));
    card = rowsOf(h.t, StatisticsService::takingsCard(CardKind::Combined, december(3, 3), {}));
    expectCard(card, {0, 0, 0, 0, 0, 0, 0, 1, 500000, 50000, 500000}, true);
    // Nothing at all.
    card = rowsOf(h.t, StatisticsService::takingsCard(CardKind::Combined, december(4, 30), {}));
    expectCard(card, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true);
}

// The handover card takes a span to the second and widens its end to .999, so the parked
// stored-value sale at 18:00:30.400 counts when the span ends at 18:00:30 and not when it ends at
// 18:00:00. Cash is the walk-in's 60 plus the member's 40, and the 200 top-up with bonus 20 falls
// inside both spans.
TEST(TakingsCard, HandoverToTheSecond)
{
    TestDatabase t;
    const qlonglong m = ShopRows::member(t, {QStringLiteral("1"), QStringLiteral("甲")});
    ShopRows::sale(t, {QStringLiteral("202612120001"), QStringLiteral("2026-12-12 09:00:00.000"), -1, yuan("60")});
    ShopRows::sale(t, {QStringLiteral("202612120002"), QStringLiteral("2026-12-12 12:00:00.000"), m, yuan("40")});
    ShopRows::sale(t, {QStringLiteral("202612120003"), QStringLiteral("2026-12-12 18:00:30.400"), m, {}, yuan("50"), {}, {},
                       {}, 0, false});
    ShopRows::topUp(t, m, QStringLiteral("2026-12-12 10:00:00.000"), yuan("200"), yuan("20"), QStringLiteral("甲"));
    const QDateTime start = at("2026-12-12 08:00:00");

    // The sale at 18:00:30.4 is inside a span that ends at 18:00:30, not one that ends at 18:00:00.
    RecordSet card = rowsOf(t, StatisticsService::takingsCard(CardKind::Handover,
                                                              TimeRange::seconds(start, at("2026-12-12 18:00:30.000")),
                                                              QStringLiteral("收银员")));
    // ALLAMT here is cash 100 plus the 200 top-up; the stored value of 50 shows only in VIPAMT and
    // TOLAMT.
    expectCard(card, {500000, 1000000, 0, 0, 0, 1500000, 0, 1, 2000000, 200000, 3000000}, false);
    EXPECT_EQ(card.value(0, QStringLiteral("EDAT")).toString(), QStringLiteral("2026-12-12 18:00:30.999"));
    card = rowsOf(t, StatisticsService::takingsCard(CardKind::Handover,
                                                    TimeRange::seconds(start, at("2026-12-12 18:00:00.000")), {}));
    expectCard(card, {0, 1000000, 0, 0, 0, 1000000, 0, 1, 2000000, 200000, 3000000}, false);

    // A voucher changes neither the total nor the money to hand over at the handover; on
    // "综合统计" it changes both.
    ShopRows::sale(t, {QStringLiteral("202612120004"), QStringLiteral("2026-12-12 13:00:00.000"), -1, {}, {}, {}, yuan("30"),
                       yuan("2")});
    card = rowsOf(t, StatisticsService::takingsCard(CardKind::Handover,
                                                    TimeRange::seconds(start, at("2026-12-12 18:00:00.000")), {}));
    expectCard(card, {0, 1000000, 0, 0, 0, 1000000, 0, 1, 2000000, 200000, 3000000}, false);
    card = rowsOf(t, StatisticsService::takingsCard(CardKind::Combined, TimeRange::days(day("2026-12-12"), day("2026-12-12")),
                                                    {}));
    // For the whole day the combined card adds the voucher 30 and its surplus 2: TOLAMT 180 is
    // cash 100, stored value 50 and voucher 30.
    expectCard(card, {500000, 1000000, 0, 300000, 20000, 1800000, 0, 1, 2000000, 200000, 3320000}, true);
    // Only top-ups in the span.
    card = rowsOf(t, StatisticsService::takingsCard(CardKind::Handover,
                                                    TimeRange::seconds(at("2026-12-12 09:30:00"), at("2026-12-12 10:30:00")), {}));
    // Only the 10:00 top-up falls between 09:30 and 10:30, so ALLAMT is its 200.
    expectCard(card, {0, 0, 0, 0, 0, 0, 0, 1, 2000000, 200000, 2000000}, false);
}

TEST(Commission, SummaryAndLinesOfEachStaffMember)
{
    SalonHistory h;
    // Zhang: 10 % of 100 on Li's cuts, 20 % of 50 on the walk-in's cut: 20 in all, plus 3000.5 base.
    // Liu: 3 a cut by amount on two cuts (day 1) and one cut (day 3): 9, plus 2000.
    // Chen earned nothing and is not listed, although he has base pay.
    RecordSet rows = rowsOf(h.t, StatisticsService::commissionSummary({{}, december(1, 3)}));
    // Only staff who earned commission in the period appear, 01 then 02; TOLAMT is commission plus
    // base pay, e.g. 20 + 3000.5 = 3020.5, read as 30205000.
    EXPECT_EQ(column(rows, "PSNNO"), codes("01,02"));
    EXPECT_EQ(column(rows, "TCAMT"), codes("200000,90000"));
    EXPECT_EQ(column(rows, "JBGZ"), codes("30005000,20000000"));
    EXPECT_EQ(column(rows, "TOLAMT"), codes("30205000,20090000"));
    // The period is the sale's date; a staff code is matched whole.
    rows = rowsOf(h.t, StatisticsService::commissionSummary({QStringLiteral(" 02 "), december(3, 3)}));
    EXPECT_EQ(column(rows, "TOLAMT"), codes("20030000"));
    // '0' is not a whole staff code, so it matches neither 01 nor 02; December 4 has no sales.
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::commissionSummary({QStringLiteral("0"), december(1, 3)})).isEmpty());
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::commissionSummary({{}, december(4, 4)})).isEmpty());

    // Lines of members' sales for Zhang: the line of quantity 2 at 50 by 10 % earns 10.
    RecordSet lines = rowsOf(h.t, StatisticsService::commissionLines({{}, december(1, 3)}, h.zhang, Buyers::Members));
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, QStringLiteral("VIPNO")).toString(), QStringLiteral("8001"));
    EXPECT_EQ(lines.value(0, QStringLiteral("TCBL")).toDouble(), 10);
    EXPECT_EQ(lines.value(0, QStringLiteral("TCAMT")).toLongLong(), 100000);
    // On these lines UID holds the id of the staff member passed in.
    EXPECT_EQ(lines.value(0, QStringLiteral("UID")).toLongLong(), h.zhang);
    // Liu by amount 3: 6 on the two cuts, 3 on the one; the rate shows 0.
    lines = rowsOf(h.t, StatisticsService::commissionLines({{}, december(1, 3)}, h.liu, Buyers::Members));
    EXPECT_EQ(column(lines, "TCAMT"), codes("60000,30000"));
    EXPECT_EQ(column(lines, "TCBL"), codes("0,0"));
    // Walk-in lines: only Zhang's 20 % of 50.
    lines = rowsOf(h.t, StatisticsService::commissionLines({{}, december(1, 3)}, h.zhang, Buyers::WalkIn));
    EXPECT_EQ(column(lines, "TCAMT"), codes("100000"));
    // Walk-in lines carry no VIPNO column, which column reports as -1.
    EXPECT_EQ(lines.column(QStringLiteral("VIPNO")), -1);
    EXPECT_TRUE(rowsOf(h.t, StatisticsService::commissionLines({{}, december(1, 3)}, h.liu, Buyers::WalkIn)).isEmpty());
}

// Days come in order and only days with sales appear: the count-card day shows 0 cash and 0 stored
// value, day 3 Li's 45.5, and N counts sales, three on day 1 with the parked and walk-in ones
// included.
TEST(DailyTakings, OneRowPerDayWithSales)
{
    SalonHistory h;
    const RecordSet rows = rowsOf(h.t, StatisticsService::dailyTakings(december(1, 31)));
    EXPECT_EQ(column(rows, "DAY"), codes("2026-12-01,2026-12-02,2026-12-03"));
    EXPECT_EQ(column(rows, "XJAMT"), codes("1300000,0,0"));
    EXPECT_EQ(column(rows, "VIPAMT"), codes("500000,0,455000"));
    EXPECT_EQ(column(rows, "N"), codes("3,1,1"));
}

namespace {

// A report's name for SCOPED_TRACE and a function that builds its PagedQuery from the seeded
// history.
struct Listing
{
    const char *name;
    std::function<PagedQuery(SalonHistory &)> query;
};

}

// Every list pages through the same rows as one read of all, however the pages fall, its
// totals equal the sum over the pages, and no list carries a password.
TEST(StatisticsLists, PagesTotalsAndNoPassword)
{
    SalonHistory h;
    // More sales at one moment, so that pages of two break inside them.
    for (int i = 10; i < 16; ++i) {
        // Sales 202612010010 to 202612010015 at 10:00, the odd ones Li's and the even ones
        // walk-in, each with a cut line and a shampoo line at 1, a 5 % share for Zhang, and one
        // more top-up of 1 for Wang.
        const QString no = QStringLiteral("2026120100%1").arg(i);
        ShopRows::sale(h.t, {no, QStringLiteral("2026-12-01 10:00:00.000"), i % 2 ? h.li : -1, yuan("1")});
        ShopRows::line(h.t, {no, h.cut, 1, yuan("1"), 1, 1, yuan("1"), yuan("1")});
        ShopRows::line(h.t, {no, h.shampoo, 2, yuan("1"), 1, 1, yuan("1"), yuan("1")});
        ShopRows::share(h.t, no, h.cut, 1, h.zhang, QStringLiteral("提成按比例"), 5);
        ShopRows::topUp(h.t, h.wang, QStringLiteral("2026-12-01 09:00:00.000"), yuan("1"), {}, QStringLiteral("收银员"));
    }
    const Listing listings[] = {
        {"member flow", [](SalonHistory &h) { return StatisticsService(h.t.db()).memberFlow({december(1, 3), {}, PaidState::All}); }},
        {"walk-in flow", [](SalonHistory &) { return StatisticsService::walkInFlow(TimeRange::always()); }},
        {"recent consumption", [](SalonHistory &) { return StatisticsService::recentConsumption({1, {}, {}, QDate(2027, 1, 1)}); }},
        {"members", [](SalonHistory &) { return StatisticsService::members({{}, {}, {}, {}, TimeRange::always()}); }},
        {"top-ups", [](SalonHistory &) { return StatisticsService::topUps({TimeRange::always(), {}, {}}); }},
        {"stock", [](SalonHistory &) { return StatisticsService::stock({}); }},
        {"member sale lines", [](SalonHistory &) { return StatisticsService::memberSaleLines(december(1, 1)); }},
        {"exchanges", [](SalonHistory &) { return StatisticsService::exchanges({TimeRange::always(), {}}); }},
        {"commission lines",
         [](SalonHistory &h) { return StatisticsService::commissionLines({{}, december(1, 3)}, h.zhang, Buyers::Members); }},
        {"walk-in commission lines",
         [](SalonHistory &h) { return StatisticsService::commissionLines({{}, december(1, 3)}, h.zhang, Buyers::WalkIn); }},
        {"commission summary", [](SalonHistory &) { return StatisticsService::commissionSummary({{}, december(1, 3)}); }},
        {"lines of a sale", [](SalonHistory &) { return StatisticsService::saleLines(QStringLiteral("202612010002")); }},
        {"ranking",
         [](SalonHistory &h) {
             RankingConditions c;
             c.period = TimeRange::always();
             return StatisticsService(h.t.db()).ranking(c);
         }},
        {"takings card", [](SalonHistory &) { return StatisticsService::takingsCard(CardKind::Combined, december(1, 3), {}); }},
        {"daily takings", [](SalonHistory &) { return StatisticsService::dailyTakings(december(1, 3)); }},
    };
    // For each report the whole read must be non-empty and carry no PWD column; pages of one, two
    // and three rows are then fetched, each starting after the key of the last row seen.
    for (const Listing &l : listings) {
        SCOPED_TRACE(l.name);
        const PagedQuery q = l.query(h);
        const RecordSet all = rowsOf(h.t, q);
        ASSERT_FALSE(all.isEmpty());
        EXPECT_EQ(all.column(QStringLiteral("PWD")), -1);
        // uniqueField names the column whose values identify the rows, and pages are compared with
        // the whole read by that column.
        const QString unique = q.uniqueField();
        for (int size : {1, 2, 3}) {
            QStringList seen;
            std::optional<PagedQuery::Key> after;
            // The guard caps a report at 100 pages, so a key that does not move ends the loop
            // instead of hanging the test.
            for (int guard = 0; guard < 100; ++guard) {
                QString error;
                const RecordSet page = q.page(h.t.db(), after, size, &error);
                ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
                seen += column(page, unique.toLatin1().constData());
                // A short page is the last; a full page continues from its last row's key, so a
                // row count that is an exact multiple of size ends on an empty page.
                if (page.rowCount() < size)
                    break;
                after = q.keyOf(page, page.rowCount() - 1);
            }
            EXPECT_EQ(seen, column(all, unique.toLatin1().constData())) << "pages of " << size;
        }
        // A count and a sum of the first numeric column, over every row.
        const int numeric = [&] {
            for (int c = 0; c < all.columnCount(); ++c)
                if (all.value(0, c).typeId() == QMetaType::LongLong && all.columns()[c] != unique.toUpper())
                    return c;
            return -1;
        }();
        if (numeric < 0)
            continue;
        const QString field = all.columns()[numeric];
        // aggregate runs the given select list over the report's rows under the alias t; its count
        // and sum must match the whole read.
        const RecordSet totals = q.aggregate(h.t.db(), QStringLiteral("count(*) as N,coalesce(sum(t.%1),0) as S").arg(field));
        qint64 sum = 0;
        for (int r = 0; r < all.rowCount(); ++r)
            sum += all.value(r, numeric).toLongLong();
        EXPECT_EQ(totals.value(0, QStringLiteral("N")).toInt(), all.rowCount());
        EXPECT_EQ(totals.value(0, QStringLiteral("S")).toLongLong(), sum) << qPrintable(field);
    }
}
