/*
 * Checks points exchange and parked orders against a throwaway database. PointsShop holds a member
 * with 100 points and one id that names both a good in b04 and a product in b05, so the exchange
 * type alone decides whose stock moves. OrderShop fills a cart with a discounted service, a
 * stocked product and one commission row. It then parks, loads and pays that cart through
 * SalePosting and PendingOrders. Most cases snapshot every row before a refused or failing call
 * and expect no row to differ, so each operation must act as one transaction.
 */
#include "CardFixtures.h"
#include "TestDatabase.h"
#include "checkout/Cart.h"
#include "checkout/PendingOrders.h"
#include "checkout/PointsExchange.h"
#include "checkout/SalePosting.h"
#include "data/AppSettings.h"
#include "data/DbTime.h"
#include "data/Points.h"
#include "data/TradeNo.h"

#include <gtest/gtest.h>

using namespace cards;

namespace {

struct PointsShop
{
    TestDatabase t;
    // The member starts with 100 points. The good costs 30 points with 5 in stock, and the product
    // costs 30 points with 2 in stock.
    qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "0", 100);
    // The same PLUID in both tables: a good and a product.
    qlonglong good = addGood(t, QStringLiteral("D01"), QStringLiteral("积分水杯"), 5, 30);
    qlonglong product = addProduct(t, {QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日化"), "25", 2, 30});
    PointsExchange exchange{t.db()};
    // Both read whichever row the query returns first, so they rely on one member and one item per
    // table.
    double points() { return t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(); }
    double stock(const char *table) { return t.scalar(QStringLiteral("select kcqty from %1").arg(QString::fromLatin1(table))).toDouble(); }
};

}

TEST(PointsExchange, HundredPointsBuyThreeAtThirtyAndNotAFourth)
{
    // Type 0 takes from b04 and type 1 from b05. With 5 and 2 in stock, three exchanged leave 2 in
    // b04 or -1 in b05, while the other table keeps its stock.
    for (const int typ : {0, 1}) {
        SCOPED_TRACE(typ);
        PointsShop s;
        ASSERT_EQ(s.good, s.product);
        PointsExchange::Done done;
        // 3 × 30 = 90 of the 100 points, leaving 10. Done reports both, and the basvipuse row
        // records them with the type, receiver and member.
        ASSERT_TRUE(s.exchange.exchange(s.vip, s.good, typ, 3, QStringLiteral("张三"), &done).ok);
        EXPECT_DOUBLE_EQ(done.points, 90);
        EXPECT_DOUBLE_EQ(done.pointsLeft, 10);
        EXPECT_EQ(s.t.scalar(QStringLiteral("select qty||'/'||dhjf||'/'||syjf||'/'||typ||'/'||recpsn||'/'||vipid from basvipuse")).toString(),
                  QStringLiteral("3.0/90.0/10.0/%1/张三/%2").arg(typ).arg(s.vip));
        EXPECT_DOUBLE_EQ(s.points(), 10);
        EXPECT_DOUBLE_EQ(s.stock("b04"), typ == 0 ? 2 : 5);
        EXPECT_DOUBLE_EQ(s.stock("b05"), typ == 1 ? -1 : 2);   // more than in stock is allowed
        const QStringList before = s.t.everyRow();
        // A fourth at 30 points needs more than the 10 left, so it is refused and no row changes.
        const OpResult fourth = s.exchange.exchange(s.vip, s.good, typ, 1, QStringLiteral("张三"));
        EXPECT_FALSE(fourth.ok);
        EXPECT_EQ(fourth.message, QStringLiteral("兑换积分不能大于剩余积分"));
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
    }
}

TEST(PointsExchange, EnoughPointsAreComparedToFourPlaces)
{
    struct C { const char *points; double price; int qty; bool ok; };
    // 0.1 × 3 gives 0.30000000000000004 in doubles, which counts as enough for 0.3 at four places.
    // 0.29999 rounds to 0.3000 and passes, while 0.2999 stays short.
    const C cases[] = {
        {"100", 100, 1, true},             // exactly all of them
        {"0.1+0.2", 0.1, 3, true},         // 0.30000000000000004 against 0.30000000000000004 or 0.3
        {"0.3", 0.1, 3, true},
        {"0.2999", 0.1, 3, false},
        {"0.29999", 0.1, 3, true},         // 0.3 to four places
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.points);
        PointsShop s;
        // The text is spliced into the SQL unquoted, so an expression such as 0.1+0.2 is computed
        // by the database.
        s.t.exec(QStringLiteral("update basvip set hyjf=%1").arg(QString::fromLatin1(c.points)));
        s.t.exec(QStringLiteral("update b04 set dhjf=%1").arg(c.price));
        PointsExchange::Done done;
        const OpResult r = s.exchange.exchange(s.vip, s.good, 0, c.qty, QStringLiteral("张三"), &done);
        EXPECT_EQ(r.ok, c.ok) << qPrintable(r.message);
        if (c.ok) {
            // On success the balance left is zero in Points units, so the tiny floating remainder
            // is not kept on the member or the record.
            EXPECT_EQ(Points::units(s.points()), 0);
            EXPECT_DOUBLE_EQ(s.t.scalar(QStringLiteral("select syjf from basvipuse")).toDouble(), 0);
        }
    }
}

TEST(PointsExchange, AGoodAndAProductWithOneIdAreListedAndTakenBackEachOnItsOwn)
{
    PointsShop s;
    // One good at 30 points comes from b04 (5→4), then two products at 30 from b05 (2→0). 100 - 30
    // - 60 leaves 10.
    ASSERT_TRUE(s.exchange.exchange(s.vip, s.good, 0, 1, QStringLiteral("张三")).ok);
    ASSERT_TRUE(s.exchange.exchange(s.vip, s.product, 1, 2, QStringLiteral("张三")).ok);
    // Rows come back in exchange order, each named from its own table although both share one
    // PLUID.
    const RecordSet rows = s.exchange.exchanges(s.vip);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("PLUNAME")).toString(), QStringLiteral("积分水杯"));
    EXPECT_EQ(rows.value(1, QStringLiteral("PLUNAME")).toString(), QStringLiteral("洗发水"));
    EXPECT_EQ(rows.value(1, QStringLiteral("PLUNO")).toString(), QStringLiteral("G01"));
    EXPECT_DOUBLE_EQ(s.points(), 10);

    // Taking the product back returns its points and its own stock only.
    PointsExchange::Done done;
    // Undoing the product gives back 60 points (10→70) and restores b05 to 2, while b04 stays at
    // 4. The row's own type picks the table, not the shared id.
    ASSERT_TRUE(s.exchange.remove(s.vip, rows.value(1, QStringLiteral("UID")).toLongLong(), &done).ok);
    EXPECT_TRUE(done.changed);
    EXPECT_DOUBLE_EQ(done.points, 60);
    EXPECT_DOUBLE_EQ(done.pointsLeft, 70);
    EXPECT_DOUBLE_EQ(s.points(), 70);
    EXPECT_DOUBLE_EQ(s.stock("b05"), 2);
    EXPECT_DOUBLE_EQ(s.stock("b04"), 4);
    EXPECT_EQ(s.exchange.exchanges(s.vip).rowCount(), 1);

    // A row taken back elsewhere gives nothing back a second time.
    const QStringList before = s.t.everyRow();
    // Removing the same UID again still succeeds but reports changed false and writes nothing, so
    // a repeated undo cannot refund twice.
    ASSERT_TRUE(s.exchange.remove(s.vip, rows.value(1, QStringLiteral("UID")).toLongLong(), &done).ok);
    EXPECT_FALSE(done.changed);
    EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
}

TEST(PointsExchange, ItemsInStockByNamePrefixOrInitials)
{
    PointsShop s;
    // With zero stock this good is never listed, whatever the search text.
    addGood(s.t, QStringLiteral("D02"), QStringLiteral("毛巾"), 0, 10);   // none in stock
    s.t.exec(QStringLiteral("update b04 set pyjm='JFSB' where pluno='D01'"));
    s.t.exec(QStringLiteral("update b05 set pyjm='XFS'"));
    struct C { const char *text; const char *found; };
    // Names match from their start only: "水" finds neither, although both names contain it.
    // Initials match anywhere and in any case: "fs" lies inside JFSB and XFS, "SB" only in JFSB.
    const C cases[] = {{"", "积分水杯,洗发水"}, {"洗", "洗发水"}, {"fs", "积分水杯,洗发水"}, {"SB", "积分水杯"},
                       {"毛", ""}, {"水", ""}};
    for (const C &c : cases) {
        SCOPED_TRACE(c.text);
        const RecordSet rows = s.exchange.items(QString::fromUtf8(c.text));
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r)
            names << rows.value(r, QStringLiteral("PLUNAME")).toString();
        EXPECT_EQ(names.join(u','), QString::fromUtf8(c.found));
    }
    // An empty search lists goods (TYP 0) before products (TYP 1).
    const RecordSet all = s.exchange.items({});
    EXPECT_EQ(all.value(0, QStringLiteral("TYP")).toInt(), 0);
    EXPECT_EQ(all.value(1, QStringLiteral("TYP")).toInt(), 1);
}

TEST(PointsExchange, ExchangeAndUndoFailingAtEachWriteLeaveNoTrace)
{
    struct C { const char *what; FailingWrite write; const char *message; };
    // A failing record insert or balance update reports the database's error after the reason
    // prefix. A failing stock update reports its own stock message instead.
    const C cases[] = {
        {"exchange", {"insert", "basvipuse", nullptr}, "错误原因：磁盘已满"},
        {"exchange", {"update", "basvip", nullptr}, "错误原因：磁盘已满"},
        {"exchange", {"update", "b05", nullptr}, "更新库存时失败"},
        {"undo", {"delete", "basvipuse", nullptr}, "错误原因：磁盘已满"},
        {"undo", {"update", "basvip", nullptr}, "错误原因：磁盘已满"},
        {"undo", {"update", "b05", nullptr}, "更新库存时失败"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.write.event + " " + c.write.table);
        PointsShop s;
        // The first exchange gives the undo cases a row to remove.
        ASSERT_TRUE(s.exchange.exchange(s.vip, s.product, 1, 1, QStringLiteral("张三")).ok);
        const qlonglong uid = s.t.scalar(QStringLiteral("select uid from basvipuse")).toLongLong();
        // The failing write is installed after the setup, so only the call under test meets it.
        failWrites(s.t, QString::fromLatin1(c.write.event), QString::fromLatin1(c.write.table));
        const QStringList before = s.t.everyRow();
        const OpResult r = QByteArray(c.what) == "exchange" ? s.exchange.exchange(s.vip, s.product, 1, 1, QStringLiteral("张三"))
                                                            : s.exchange.remove(s.vip, uid);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // Whichever write fails, those already made by the same call are undone, so nothing
        // differs from the snapshot.
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
    }
}

namespace {

struct OrderShop
{
    TestDatabase t;
    AppSettings settings;
    // The member has 500 in stored value, kept as 5000000 units.
    qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "500");
    qlonglong service = addProduct(t, {QStringLiteral("S01"), QStringLiteral("洗剪吹"), QStringLiteral("服务类"), "30"});
    qlonglong goods = addProduct(t, {QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日化"), "25", 10});
    Cart cart{t.db()};

    // A viprat of 10 earns one point per 10 paid, rounded down, so a 49 sale gives 4 points.
    OrderShop() { t.exec(QStringLiteral("update b05 set viprat=10")); }
    QString ini() const { return t.path(QStringLiteral("Default.ini")); }
    SalePosting posting() { return SalePosting(t.db(), settings, ini()); }
    // The service at 30 with rate 0.8 comes to 24, and each goods unit to 25. One unit makes a 49
    // order and two make a 74 one. The tmppos2 row gives the service line (sno 1) a commission by
    // amount for person 7.
    void fillCart(double goodsQty)
    {
        cart.ClearTempTables();
        cart.addLine(service, 1, 0.8, yuan("30"));
        cart.addLine(goods, goodsQty, 1, yuan("25"));
        t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,1,7,'提成按金额',3)").arg(service));
    }
    // Serves both parking and paying, so a loaded order can be paid under its parked number, date
    // and remark.
    SaleHeader header(const QString &number, const QDateTime &when, const QString &remark = QStringLiteral("等朋友"))
    {
        SaleHeader h;
        h.tradeNo = number;
        h.cashier = QStringLiteral("张三");
        h.date = when;
        h.vipId = vip;
        h.memberShown = true;
        h.balanceShown = yuan("500");
        h.remark = remark;
        return h;
    }
    // Balance, purchase count, purchase total and points are joined for one comparison.
    QString member() { return t.scalar(QStringLiteral("select knamt||'/'||ljnum||'/'||ljamt||'/'||hyjf from basvip")).toString(); }
};

const QDateTime ParkedAt(QDate(2026, 12, 1), QTime(15, 20, 30));

}

TEST(PendingOrders, ParkingStoresTheOrderOnlyAndPayingAppliesItOnce)
{
    OrderShop s;
    // Two orders parked: 49 and 74.
    s.fillCart(1);
    // NewTradeNo only proposes a number. The counter in the ini file moves when a park succeeds,
    // reaching 2 after two parks.
    const SalePosting::Outcome first = s.posting().park(s.header(TradeNo::NewTradeNo(s.t.db(), s.ini()), ParkedAt));
    ASSERT_TRUE(first.result.ok) << qPrintable(first.result.message);
    s.fillCart(2);
    const SalePosting::Outcome second =
        s.posting().park(s.header(TradeNo::NewTradeNo(s.t.db(), s.ini()), ParkedAt.addSecs(60), QStringLiteral("下午来")));
    ASSERT_TRUE(second.result.ok);
    EXPECT_NE(first.tradeNo, second.tradeNo);
    EXPECT_EQ(TradeCounter::read(s.ini()), 2);
    EXPECT_EQ(s.cart.lineCount(), 0);
    EXPECT_EQ(s.t.count(QStringLiteral("tmppos2")), 0);
    // Nothing of the member or the stock has moved.
    EXPECT_EQ(s.member(), QStringLiteral("5000000/0/0/0.0"));
    EXPECT_DOUBLE_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluno='G01'")).toDouble(), 10);
    // A parked header has valid 0 and every payment amount zero. It keeps the given date and
    // remark and stores the cashier in cno.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select valid||'/'||xjamt||vipamt||xykamt||lqamt||ysamt||zlamt||'/'||docdat||'/'||dsc||'/'||cno"
                                        " from posbf where uid='%1'").arg(first.tradeNo)).toString(),
              QStringLiteral("0/000000/2026-12-01 15:20:30.000/等朋友/张三"));
    EXPECT_EQ(s.t.count(QStringLiteral("postc")), 2);

    PendingOrders orders(s.t.db());
    const RecordSet list = orders.list(s.vip);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.value(0, QStringLiteral("UID")).toString(), first.tradeNo);
    // The second order counts 1 service + 2 goods = 3 units and 24 + 2 × 25 = 74.
    EXPECT_DOUBLE_EQ(list.value(1, QStringLiteral("QTY")).toDouble(), 3);
    EXPECT_EQ(Money::fromStored(list.value(1, QStringLiteral("AMT"))), yuan("74"));
    EXPECT_EQ(list.value(1, QStringLiteral("DSC")).toString(), QStringLiteral("下午来"));

    // The first comes back into the cart with its share and is paid under its number and date.
    PendingOrder order;
    // Loading puts both lines and the commission, with its person, back into the cart tables.
    ASSERT_TRUE(orders.load(first.tradeNo, &order).ok);
    EXPECT_EQ(order.date, ParkedAt);
    EXPECT_EQ(order.remark, QStringLiteral("等朋友"));
    EXPECT_EQ(s.cart.lineCount(), 2);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select psnid from tmppos2 where sno=1")).toInt(), 7);
    const SalePosting::Outcome paid =
        s.posting().post(s.header(order.tradeNo, order.date, order.remark), Payment::byStoredValue(yuan("49")), true);
    ASSERT_TRUE(paid.result.ok) << qPrintable(paid.result.message);
    EXPECT_EQ(paid.tradeNo, first.tradeNo);
    EXPECT_EQ(TradeCounter::read(s.ini()), 2);
    // The parked header, lines and commission are replaced, not duplicated. The result is one
    // header now valid with 49 paid as 490000 units, two lines and one commission.
    EXPECT_EQ(s.t.count(QStringLiteral("posbf"), QStringLiteral("uid='%1'").arg(first.tradeNo)), 1);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select valid||'/'||vipamt||'/'||docdat from posbf where uid='%1'").arg(first.tradeNo)).toString(),
              QStringLiteral("1/490000/2026-12-01 15:20:30.000"));
    EXPECT_EQ(s.t.count(QStringLiteral("posdt"), QStringLiteral("uid='%1'").arg(first.tradeNo)), 2);
    EXPECT_EQ(s.t.count(QStringLiteral("postc"), QStringLiteral("uid='%1'").arg(first.tradeNo)), 1);
    // Once: one purchase, its amount, its points (49 / 10 → 4) and its stock.
    EXPECT_EQ(s.member(), QStringLiteral("4510000/1/490000/4.0"));
    EXPECT_DOUBLE_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluno='G01'")).toDouble(), 9);
    // The other order is still pending; the paid one is not offered again nor paid twice.
    ASSERT_EQ(orders.list(s.vip).rowCount(), 1);
    EXPECT_EQ(orders.list(s.vip).value(0, QStringLiteral("UID")).toString(), second.tradeNo);
    PendingOrder again;
    // Once paid, the number is no longer pending, so both loading it and posting it again are
    // refused with the same message.
    EXPECT_EQ(orders.load(first.tradeNo, &again).message, QStringLiteral("该挂单已结账或已不存在"));
    s.fillCart(1);
    EXPECT_EQ(s.posting().post(s.header(first.tradeNo, ParkedAt), Payment::byStoredValue(yuan("49")), true).result.message,
              QStringLiteral("该挂单已结账或已不存在"));
}

TEST(PendingOrders, AnEmptyCartIsNotParked)
{
    OrderShop s;
    s.cart.ClearTempTables();
    const SalePosting::Outcome out = s.posting().park(s.header(TradeNo::NewTradeNo(s.t.db(), s.ini()), ParkedAt));
    EXPECT_EQ(out.result.message, QStringLiteral("请先录入所消费的商品后再挂单"));
    EXPECT_EQ(s.t.count(QStringLiteral("posbf")), 0);
    // The refusal comes before anything is written, so the counter stays 0 and no header exists.
    EXPECT_EQ(TradeCounter::read(s.ini()), 0);
}

TEST(PendingOrders, ParkingFailingAtEachWriteKeepsTheCartAndTheNumber)
{
    // The posdt insert fails only for the second line, so the first line's insert must be rolled
    // back too. The cart deletes share the transaction, so a failure keeps the cart intact.
    const FailingWrite writes[] = {{"insert", "posbf", nullptr},
                                   {"insert", "posdt", "new.sno=2"},
                                   {"insert", "postc", nullptr},
                                   {"delete", "tmppos2", nullptr},
                                   {"delete", "tmppos1", nullptr}};
    for (const FailingWrite &w : writes) {
        SCOPED_TRACE(std::string(w.event) + " " + w.table);
        OrderShop s;
        s.fillCart(1);
        failWrites(s.t, QString::fromLatin1(w.event), QString::fromLatin1(w.table), QString::fromLatin1(w.when));
        const QStringList before = s.t.everyRow();
        const SalePosting::Outcome out = s.posting().park(s.header(TradeNo::NewTradeNo(s.t.db(), s.ini()), ParkedAt));
        EXPECT_FALSE(out.result.ok);
        EXPECT_FALSE(out.result.message.isEmpty());
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
        // The counter does not advance, so the same number is offered again.
        EXPECT_EQ(TradeCounter::read(s.ini()), 0);
    }
}

TEST(PendingOrders, LoadingOrPayingFailingPartWayLeavesTheOrderAndTheCartAsTheyWere)
{
    // Loading clears the cart and writes the order into it. Any failing step must leave the other
    // sale's cart and the parked order untouched.
    const FailingWrite loading[] = {{"delete", "tmppos1", nullptr}, {"insert", "tmppos1", nullptr}, {"insert", "tmppos2", nullptr}};
    for (const FailingWrite &w : loading) {
        SCOPED_TRACE(std::string("load: ") + w.event + " " + w.table);
        OrderShop s;
        s.fillCart(1);
        const QString number = TradeNo::NewTradeNo(s.t.db(), s.ini());
        ASSERT_TRUE(s.posting().park(s.header(number, ParkedAt)).result.ok);
        s.cart.addLine(s.goods, 5, 1, yuan("25"));   // a cart of another sale under way
        failWrites(s.t, QString::fromLatin1(w.event), QString::fromLatin1(w.table));
        const QStringList before = s.t.everyRow();
        PendingOrder order;
        EXPECT_FALSE(PendingOrders(s.t.db()).load(number, &order).ok);
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
    }
    // Paying a parked order deletes its parked header and commissions, inserts the paid header and
    // lines, and updates the member and stock. A failure at any of these leaves every row as it
    // was and the order still listed.
    const FailingWrite paying[] = {{"delete", "posbf", nullptr}, {"delete", "postc", nullptr}, {"insert", "posbf", nullptr},
                                   {"update", "basvip", nullptr}, {"insert", "posdt", nullptr}, {"update", "b05", nullptr}};
    for (const FailingWrite &w : paying) {
        SCOPED_TRACE(std::string("pay: ") + w.event + " " + w.table);
        OrderShop s;
        s.fillCart(1);
        const QString number = TradeNo::NewTradeNo(s.t.db(), s.ini());
        ASSERT_TRUE(s.posting().park(s.header(number, ParkedAt)).result.ok);
        PendingOrder order;
        ASSERT_TRUE(PendingOrders(s.t.db()).load(number, &order).ok);
        failWrites(s.t, QString::fromLatin1(w.event), QString::fromLatin1(w.table));
        const QStringList before = s.t.everyRow();
        const SalePosting::Outcome out =
            s.posting().post(s.header(number, order.date), Payment::byStoredValue(yuan("49")), true);
        EXPECT_FALSE(out.result.ok);
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
        EXPECT_EQ(PendingOrders(s.t.db()).list(s.vip).rowCount(), 1);
    }
}
