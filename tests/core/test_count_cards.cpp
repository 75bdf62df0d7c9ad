/*
 * Tests the count-card flow end to end on a fresh test database. CountCardService turns entered
 * lines into CountLine values with makeLine. recharge then writes one basvipjc balance row per
 * line, one basvipadup payment row and the member's points in basvip, and receiptBody feeds
 * ReceiptPrinter. CountConsumption offers the member's balances with counts. consume then posts a
 * zero-price sale into posbf and posdt, lowers the used rows, moves staff shares from tmppos2 to
 * postc, empties the temporary tables and advances the trade counter in the ini file. Failure
 * tests arm one failing write and compare every row before and after, so each operation must leave
 * nothing behind.
 */
#include "CardFixtures.h"
#include "TestDatabase.h"
#include "checkout/CountConsumption.h"
#include "data/AppSettings.h"
#include "data/TradeNo.h"
#include "members/CountCardService.h"
#include "printing/Receipt.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace cards;

namespace {

// Fixture shop with one member, two products in the 服务类 category and one in 日化, so tests can tell
// services from goods. Each Shop owns its own TestDatabase, so looped cases never share rows.
struct Shop
{
    TestDatabase t;
    qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"));
    // The last two values are the commission mode and value that CountConsumption::counts later
    // returns as TCFS and TCAMT; for S02 these are 提成按比例 and 5.
    qlonglong s1 = addProduct(t, {QStringLiteral("S01"), QStringLiteral("洗发护理"), QStringLiteral("服务类"), "30", 0, 0,
                                  QStringLiteral("提成按金额"), 10});
    qlonglong s2 = addProduct(t, {QStringLiteral("S02"), QStringLiteral("头部按摩"), QStringLiteral("服务类"), "20", 0, 0,
                                  QStringLiteral("提成按比例"), 5});
    qlonglong goods = addProduct(t, {QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日化"), "25", 8});

    // Builds a line through makeLine, so fixtures carry the name and points the service itself
    // computes. A refused line is reported as a test failure, but a default-built line is still
    // returned so the test goes on.
    CountLine line(const char *code, int count, const char *amount, double factor)
    {
        CountLine l;
        const OpResult r = CountCardService(t.db()).makeLine({QString::fromLatin1(code), count, yuan(amount), factor}, &l);
        EXPECT_TRUE(r.ok) << qPrintable(r.message);
        return l;
    }
    QString ini() const { return t.path(QStringLiteral("Default.ini")); }
};

}

TEST(CountCards, TwoLinesMakeTwoRowsOneMovementAndPointsOnTheTotal)
{
    // Runs once with decimal points and once with whole points. Only the member's points differ:
    // 127.5 against 127, because whole mode drops the half from the second line.
    for (const bool decimals : {true, false}) {
        SCOPED_TRACE(decimals ? "decimal points" : "whole points");
        Shop s;
        const QVector<CountLine> lines = {s.line("S01", 10, "100", 1), s.line("S02", 5, "55", 2)};
        // Points are the amount divided by the factor: 55 / 2 = 27.5, while the first line gives
        // 100 / 1 = 100.
        EXPECT_DOUBLE_EQ(lines[1].points, 27.5);
        CountCardService::Saved saved;
        ASSERT_TRUE(CountCardService(s.t.db()).recharge(s.vip, lines, QStringLiteral("张三"), decimals, &saved).ok);
        // Amounts are stored in ten-thousandths of a yuan, so 100 becomes 1000000 and 55 becomes
        // 550000. There is one row per line, in the order given.
        EXPECT_EQ(s.t.scalar(QStringLiteral("select group_concat(pluid||':'||num||':'||amt||':'||lrpsn,' ') from "
                                            "(select * from basvipjc order by uid)"))
                      .toString(),
                  QStringLiteral("%1:10.0:1000000:张三 %2:5.0:550000:张三").arg(s.s1).arg(s.s2));
        // A single payment row holds the total 155 = 100 + 55, however many lines were bought.
        EXPECT_EQ(s.t.scalar(QStringLiteral("select amt||'/'||yhamt||'/'||bamt||'/'||dsc from basvipadup")).toString(),
                  QStringLiteral("1550000/0/0/计次卡充值"));
        // 127.5 = 100 + 27.5 from the two lines; the whole-points run keeps 127.
        const double points = decimals ? 127.5 : 127.0;
        EXPECT_DOUBLE_EQ(s.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), points);
        EXPECT_DOUBLE_EQ(saved.points, points);
        EXPECT_EQ(saved.total, yuan("155"));
        // The purchase keeps how many uses were bought and the points it gave, for the history.
        EXPECT_EQ(s.t.scalar(QStringLiteral("select group_concat(buynum,' ') from (select buynum from basvipjc order by uid)"))
                      .toString(),
                  QStringLiteral("10.0 5.0"));
        EXPECT_DOUBLE_EQ(s.t.scalar(QStringLiteral("select jf from basvipadup")).toDouble(), points);
        EXPECT_TRUE(s.t.scalar(QStringLiteral("select count(*) from basvipadup where jf is null")).toInt() == 0);
    }
}

TEST(CountCards, CountsForAHeldServiceAreANewRowAndTheFullerRowIsListedFirst)
{
    Shop s;
    CountCardService counts(s.t.db());
    // Two recharges of the same service are not merged; each one makes its own balance row.
    ASSERT_TRUE(counts.recharge(s.vip, {s.line("S01", 3, "30", 1)}, QStringLiteral("张三"), false).ok);
    ASSERT_TRUE(counts.recharge(s.vip, {s.line("S01", 8, "80", 1)}, QStringLiteral("张三"), false).ok);
    const RecordSet rows = counts.balances(s.vip);
    ASSERT_EQ(rows.rowCount(), 2);
    // balances lists the row with more uses left first, even though it was bought second.
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("NUM")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(rows.value(1, QStringLiteral("NUM")).toDouble(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("PLUNAME")).toString(), QStringLiteral("洗发护理"));
    // An empty list still records the payment of nothing.
    ASSERT_TRUE(counts.recharge(s.vip, {}, QStringLiteral("张三"), false).ok);
    // The earlier recharges stored 300000 and 800000, so exactly one payment row has amt 0.
    EXPECT_EQ(s.t.count(QStringLiteral("basvipadup"), QStringLiteral("amt=0")), 1);
}

TEST(CountCards, LineRefusalsInOrder)
{
    Shop s;
    CountCardService counts(s.t.db());
    // Each case is built to fail on one check, and the order shows which check runs first. For
    // example, an empty code with count 0 is reported as a missing count, not as a missing
    // service.
    struct C { const char *code; int count; double factor; const char *message; };
    const C cases[] = {
        {"", 0, 0, "充值次数不允许为空"},
        {" ", 1, 0, "服务项目不允许为空"},
        {"G01", 1, 0, "服务项目不存在"},     // goods, not a service
        {"S99", 1, 0, "服务项目不存在"},
        {"S01", 1, 0, "积分系数必须大于0"},
        {"S01", 1, -1, "积分系数必须大于0"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.message);
        CountLine line;
        const OpResult r = counts.makeLine({QString::fromLatin1(c.code), c.count, yuan("10"), c.factor}, &line);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // The id is the one of the code in the box, whatever was looked up before.
    CountLine line;
    // Lookup trims the code and ignores its case, so " s02 " finds S02. Points are 40 / 4 = 10.
    ASSERT_TRUE(counts.makeLine({QStringLiteral(" s02 "), 2, yuan("40"), 4}, &line).ok);
    EXPECT_EQ(line.pluId, s.s2);
    EXPECT_EQ(line.name, QStringLiteral("头部按摩"));
    EXPECT_DOUBLE_EQ(line.points, 10);
    // Changing a line keeps its service and takes the new count, amount and factor.
    CountLine changed;
    // The third argument is the line being changed. The result keeps that line's pluId and
    // recomputes points as 90 / 3 = 30.
    ASSERT_TRUE(counts.makeLine({QStringLiteral("S02"), 6, yuan("90"), 3}, &changed, &line).ok);
    EXPECT_EQ(changed.pluId, s.s2);
    EXPECT_EQ(changed.count, 6);
    EXPECT_DOUBLE_EQ(changed.points, 30);
}

TEST(CountCards, RechargeFailingAtEachWriteLeavesNoTrace)
{
    // The first condition fires only on the S02 row (count 5), so the S01 row is already written
    // and must be rolled back. The other two fail the payment row and the member update.
    const FailingWrite writes[] = {{"insert", "basvipjc", "new.num=5"},
                                   {"insert", "basvipadup", nullptr},
                                   {"update", "basvip", nullptr}};
    for (const FailingWrite &w : writes) {
        SCOPED_TRACE(std::string(w.event) + " " + w.table);
        Shop s;
        failWrites(s.t, QString::fromLatin1(w.event), QString::fromLatin1(w.table), QString::fromLatin1(w.when));
        // Snapshot of every row, compared after the failed call so that any partial write shows up
        // as a changed row.
        const QStringList before = s.t.everyRow();
        const OpResult r = CountCardService(s.t.db()).recharge(s.vip, {s.line("S01", 10, "100", 1), s.line("S02", 5, "55", 2)},
                                                               QStringLiteral("张三"), true);
        EXPECT_EQ(r.message, QStringLiteral("错误原因：磁盘已满"));
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
    }
    // A service that stopped being one before the save is not written either.
    Shop s;
    const QVector<CountLine> lines = {s.line("S01", 1, "10", 1), s.line("S02", 1, "10", 1)};
    // Moves S02 out of the service category after its line was made. recharge checks each line
    // again at save time and names the code it refuses.
    s.t.exec(QStringLiteral("update b05 set dptname='日化' where pluno='S02'"));
    const QStringList before = s.t.everyRow();
    const OpResult r = CountCardService(s.t.db()).recharge(s.vip, lines, QStringLiteral("张三"), true);
    EXPECT_EQ(r.message, QStringLiteral("服务项目不存在：S02"));
    EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
}

TEST(CountCards, ReceiptByteForByte)
{
    Shop s;
    AppSettings settings;
    settings.shopHeading = QStringLiteral("美发店");
    settings.footer1 = QStringLiteral("谢谢惠顾");
    // Both lines use factor 1, so each line's points equal its amount.
    QVector<CountLine> lines = {s.line("S01", 10, "100", 1), s.line("S02", 5, "27.5", 1)};
    lines[0].name = QStringLiteral(" 洗发护理 ");   // names are printed trimmed
    const QByteArray body = CountCardService::receiptBody(QStringLiteral("8001"), QStringLiteral("李四"), lines, yuan("127.5"));
    // The operator, date label and fixed time make the composed file reproducible, so it can be
    // compared byte for byte with the stored fixture.
    const QByteArray file = ReceiptPrinter(settings, s.t.dir())
                                .compose(QStringLiteral("张三"), QStringLiteral("充值日期:"),
                                         QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)), body);
    QFile expected(QStringLiteral(VIPPOS_FIXTURES "/jccz_file.bin"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(file, expected.readAll());
}

namespace {

// Adds four balance rows for the member: uid 1 for S01 with 5 left, uid 2 for S02 with 2, uid 3
// for S01 with 1, and uid 4 for S01 with none, which counts never offers.
struct Visit : Shop
{
    qlonglong row1 = 0, row2 = 0, row3 = 0;
    Visit()
    {
        t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num,amt) values(%1,%2,5,0),(%1,%3,2,0),(%1,%2,1,0),"
                              "(%1,%2,0,0)")
                   .arg(vip)
                   .arg(s1)
                   .arg(s2));
        // These ids hold only because a fresh database numbers basvipjc rows from 1 in insert
        // order.
        row1 = 1, row2 = 2, row3 = 3;
    }
    // Turns (ticked, count) pairs into CountUse rows for the offered balances, in the order they
    // are offered. The i-th pair gets that row's uid and pluid and grid place i + 1.
    QVector<CountUse> uses(std::initializer_list<std::pair<bool, int>> rows)
    {
        const RecordSet counts = CountConsumption(t.db(), ini()).counts(vip);
        QVector<CountUse> out;
        int i = 0;
        for (const auto &[ticked, n] : rows) {
            out.push_back({counts.value(i, QStringLiteral("UID")).toLongLong(),
                           counts.value(i, QStringLiteral("PLUID")).toLongLong(), i + 1, ticked, n});
            ++i;
        }
        return out;
    }
    OpResult consume(const QVector<CountUse> &rows, QString *number = nullptr)
    {
        return CountConsumption(t.db(), ini()).consume(vip, QStringLiteral("张三"), QStringLiteral("护理"), rows, number);
    }
    // Remaining uses of all four rows, ordered by uid; before any visit this reads 5.0 2.0 1.0
    // 0.0.
    QString nums() { return t.scalar(QStringLiteral("select group_concat(num,' ') from (select num from basvipjc order by uid)")).toString(); }
};

}

TEST(CountUse, RowsWithUsesLeftAreOfferedInTheOrderBought)
{
    Visit v;
    const RecordSet rows = CountConsumption(v.t.db(), v.ini()).counts(v.vip);
    ASSERT_EQ(rows.rowCount(), 3);   // the row with none left is not offered
    EXPECT_EQ(rows.value(0, QStringLiteral("PLUNAME")).toString(), QStringLiteral("洗发护理"));
    EXPECT_EQ(rows.value(1, QStringLiteral("TCFS")).toString(), QStringLiteral("提成按比例"));
    EXPECT_DOUBLE_EQ(rows.value(1, QStringLiteral("TCAMT")).toDouble(), 5);
}

TEST(CountUse, CasesOfAVisit)
{
    struct C
    {
        const char *name;
        std::initializer_list<std::pair<bool, int>> rows;
        const char *lines;   // pluid:sno:qty of the posted lines
        int total;
        const char *numsAfter;
    };
    Visit probe;
    const QString s1 = QString::number(probe.s1), s2 = QString::number(probe.s2);
    const C cases[] = {
        {"two_ticked_once", {{true, 1}, {true, 1}, {false, 0}}, "S1:1:1 S2:2:1", 2, "4.0 1.0 1.0 0.0"},
        {"typed_without_tick_counts_too", {{false, 3}, {true, 1}, {false, 0}}, "S1:1:3 S2:2:1", 4, "2.0 1.0 1.0 0.0"},
        {"only_the_last_row", {{false, 0}, {false, 0}, {true, 1}}, "S1:1:1", 1, "5.0 2.0 0.0 0.0"},
        {"more_than_left_goes_negative", {{false, 0}, {true, 4}, {false, 0}}, "S2:1:4", 4, "5.0 -2.0 1.0 0.0"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        Visit v;
        QString number;
        const OpResult r = v.consume(v.uses(c.rows), &number);
        ASSERT_TRUE(r.ok) << qPrintable(r.message);
        // A fresh ini gives the first trade the suffix 0000 after today's date and leaves the
        // counter at 1.
        EXPECT_EQ(number, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000"));
        EXPECT_EQ(TradeCounter::read(v.ini()), 1);
        // xfnum is the sum of the posted quantities, e.g. 3 + 1 = 4 in the unticked case, and the
        // amounts sum to zero.
        EXPECT_EQ(v.t.scalar(QStringLiteral("select xfnum||'/'||valid||'/'||vipid||'/'||cno||'/'||dsc||'/'||(xjamt+vipamt) from posbf"))
                      .toString(),
                  QStringLiteral("%1/1/%2/张三/护理/0").arg(c.total).arg(v.vip));
        QString lines = QString::fromLatin1(c.lines);
        // S1 and S2 in the case table become real pluids. probe exists only to read them, and the
        // test relies on every fresh Visit giving the same ids.
        lines.replace(QStringLiteral("S1"), s1).replace(QStringLiteral("S2"), s2);
        EXPECT_EQ(v.t.scalar(QStringLiteral("select group_concat(pluid||':'||sno||':'||cast(qty as integer),' ')"
                                            " from (select * from posdt order by sno)"))
                      .toString(),
                  lines);
        // No money: zero prices at rate 1.
        EXPECT_EQ(v.t.count(QStringLiteral("posdt"), QStringLiteral("slprc<>0 or zkrat<>1 or absprc<>0 or absamt<>0")), 0);
        EXPECT_EQ(v.nums(), QString::fromLatin1(c.numsAfter));
    }
    // A count below zero is offered again, to be used further.
    Visit v;
    ASSERT_TRUE(v.consume(v.uses({{false, 0}, {true, 4}, {false, 0}})).ok);
    // Row 2 at -2 is still among the three offered rows; only row 4, at exactly 0, stays out.
    EXPECT_EQ(CountConsumption(v.t.db(), v.ini()).counts(v.vip).rowCount(), 3);
}

TEST(CountUse, SharesFollowTheirRowToItsPostedLineAndUnusedRowsLoseTheirs)
{
    Visit v;
    // The two staff rows get ids 1 and 2 in a fresh database, which is what the shares' psnid
    // values point at.
    v.t.exec(QStringLiteral("insert into b07(psnno,psnname) values('01','小王'),('02','小李')"));
    // Entered by grid place: row 1 and row 3 (both 洗发护理) and row 2, which is then not used.
    v.t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,1,1,'提成按金额',6),"
                            "(%1,3,2,'提成按金额',10),(%2,2,1,'提成按比例',5)")
                 .arg(v.s1)
                 .arg(v.s2));
    ASSERT_TRUE(v.consume(v.uses({{true, 1}, {false, 0}, {true, 1}})).ok);
    EXPECT_EQ(v.t.scalar(QStringLiteral("select group_concat(pluid||':'||sno||':'||tcpsn||':'||tcamt,' ') from "
                                        "(select * from postc order by sno)"))
                  .toString(),
              QStringLiteral("%1:1:1:6.0 %1:2:2:10.0").arg(v.s1));
    EXPECT_EQ(v.t.scalar(QStringLiteral("select group_concat(sno) from posdt")).toString(), QStringLiteral("1,2"));
    // The temporary share table is emptied once the visit is posted.
    EXPECT_EQ(v.t.count(QStringLiteral("tmppos2")), 0);
}

TEST(CountUse, NothingUsedIsRefusedAsNoTick)
{
    // Refused both when a count is typed without any tick and when the only tick carries a count
    // of zero.
    for (const auto &rows : {std::initializer_list<std::pair<bool, int>>{{false, 0}, {false, 2}, {false, 0}},
                             std::initializer_list<std::pair<bool, int>>{{true, 0}, {false, 0}, {false, 0}}}) {
        Visit v;
        const QStringList before = v.t.everyRow();
        const OpResult r = v.consume(v.uses(rows));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.notice);   // "系统提示"
        EXPECT_EQ(r.message, QStringLiteral("请先选择所消费项目"));
        EXPECT_EQ(changedRows(before, v.t.everyRow()), QStringList());
        // A refused visit does not use up a trade number.
        EXPECT_EQ(TradeCounter::read(v.ini()), 0);
    }
}

TEST(CountUse, FailingAtEachWriteLeavesNoTrace)
{
    // Each condition makes the failure come after an earlier write of the same kind has succeeded:
    // the second posted line, or the update of the second balance row.
    const FailingWrite writes[] = {{"insert", "posbf", nullptr},
                                   {"insert", "posdt", "new.sno=2"},
                                   {"update", "basvipjc", "new.uid=2"},
                                   {"insert", "postc", nullptr},
                                   {"delete", "tmppos2", nullptr},
                                   {"delete", "tmppos1", nullptr}};
    for (const FailingWrite &w : writes) {
        SCOPED_TRACE(std::string(w.event) + " " + w.table);
        Visit v;
        // Seeds one share at grid place 2 and one goods line in tmppos1, so the postc insert and
        // both temporary-table deletes have rows to act on.
        v.t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,2,1,'提成按比例',5)").arg(v.s2));
        v.t.exec(QStringLiteral("insert into tmppos1(pluid,sno,qty) values(%1,1,1)").arg(v.goods));
        failWrites(v.t, QString::fromLatin1(w.event), QString::fromLatin1(w.table), QString::fromLatin1(w.when));
        const QStringList before = v.t.everyRow();
        const OpResult r = v.consume(v.uses({{true, 1}, {true, 2}, {false, 0}}));
        EXPECT_FALSE(r.ok);
        // A failed delete of a temporary table may be reported with its own message instead of the
        // database error.
        EXPECT_TRUE(r.message.contains(QStringLiteral("磁盘已满")) || r.message == u"清空临时表失败！") << qPrintable(r.message);
        EXPECT_EQ(changedRows(before, v.t.everyRow()), QStringList());
        EXPECT_EQ(TradeCounter::read(v.ini()), 0);
    }
}
