/*
 * Tests the checkout core against a TestDatabase. It covers how a Cart numbers, prices, renumbers
 * and searches its lines, and how CounterService finds members. It checks how SalePosting turns a
 * cart and a payment into header, line, share, member and stock rows, or leaves everything as it
 * was when any write fails, and how SaleReceipt lays out its body bytes. Posting tests build a
 * PostingFixture, fill its cart through add, then call post with a SaleHeader and a Payment.
 * Looped cases build their own fixture each time, so no case sees another's rows or counter file.
 * Amounts in rows are stored units, ten thousand to the yuan, so 57.75 reads 577500.
 */
#include "TestDatabase.h"
#include "TestRows.h"
#include "checkout/Cart.h"
#include "checkout/Counter.h"
#include "checkout/SalePosting.h"
#include "checkout/SaleReceipt.h"
#include "data/AppSettings.h"
#include "data/Gbk.h"
#include "data/Query.h"
#include "data/TradeNo.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Way = Cart::AddWay;

// Adds a line at the product's list price read from slprc in b05, so lines are priced the way the
// product row says. Returns the line number addLine gives, or 0 when the line is refused, as the
// overflow test shows.
int add(TestDatabase &t, Cart &cart, qlonglong pluid, double qty = 1, double rate = 1)
{
    const Money price = Money::fromStored(t.scalar(QStringLiteral("select slprc from b05 where pluid=%1").arg(pluid)));
    return cart.addLine(pluid, qty, rate, price);
}

// Holds one database, default settings and a cart on that database. posting() builds a fresh
// SalePosting on each call from the same three, so a test may change settings after construction
// and before it posts.
struct PostingFixture
{
    TestDatabase t;
    AppSettings settings;
    Cart cart{t.db()};
    // The trade-number counter file that SalePosting advances; MemberSale seeds it with 41, and a
    // posted sale leaves 42.
    QString ini() const { return t.path(QStringLiteral("Default.ini")); }
    SalePosting posting() { return SalePosting(t.db(), settings, ini()); }
    // Builds the same header every time, trade number 202612120041 included. A vipId of 0 makes a
    // walk-in sale, and balance is the card balance the counter showed, zero unless given.
    SaleHeader header(qlonglong vipId, Money balance = {})
    {
        SaleHeader h;
        h.tradeNo = QStringLiteral("202612120041");
        h.cashier = QStringLiteral("收银员");
        h.date = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        h.vipId = vipId;
        h.memberShown = vipId != 0;
        h.balanceShown = balance;
        h.remark = QStringLiteral("备注");
        return h;
    }
};

// A member's sale of a service at the member's rate, two of a goods item, and one more of it at
// a price typed over the list price, with staff shares on two lines: every write of a posting
// has something to write.
struct MemberSale : PostingFixture
{
    MemberSale()
    {
        // Seeds the counter so the success test can see it become 42 and the failure test can see
        // the file unchanged byte for byte.
        writeFile(ini(), "[POS]\n交易序号=41\n");
        t.exec(QStringLiteral("insert into b07(psnno,psnname) values('1','张三'),('2','李四')"));
        vip = addMember(t, {.vipNo = "8001", .balance = "100"_yuan});
        service = addProduct(t, {.code = "S01", .category = "服务类", .price = "30"_yuan, .pointsFactor = 10});
        goods = addProduct(t, {.code = "G01", .category = "日化", .price = "12.5"_yuan, .stock = 20, .pointsFactor = 10});
        EXPECT_EQ(add(t, cart, service, 1, 0.8), 1);
        EXPECT_EQ(add(t, cart, goods, 2, 0.95), 2);
        EXPECT_EQ(add(t, cart, goods, 1, 1), 3);
        EXPECT_TRUE(cart.changePrice(goods, 3, "10"_yuan).ok);
        t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,1,1,'提成按比例',5),"
                              "(%2,3,2,'提成按金额',1)")
                   .arg(service)
                   .arg(goods));
    }
    // 24 + 23.75 + 10, all from the card.
    SalePosting::Outcome post() { return posting().post(header(vip, "100"_yuan), Payment::byStoredValue("57.75"_yuan)); }
    qlonglong vip = 0;
    qlonglong service = 0;
    qlonglong goods = 0;
};

}

// One call of Cart::lineRate: how the line was added, whether a member buys, the category, the
// lowest rate allowed and the rate expected.
struct RateCase
{
    Way way;
    bool member;
    const char *category;
    double lowest;
    double expected;
};

class LineRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(LineRate, MemberRateRaisedToTheLowest)
{
    const RateCase c = GetParam();
    // Traced from the cases, 0.8 is what a member gets on a 服务类 line and 0.9 on any other line.
    // Through the quick list a member's rate is raised to the lowest: 0.7 leaves 0.8, while 0.9
    // lifts 0.8 to 0.9. A non-member stays at 1 there even with a lowest of 1.2. Through the
    // picker a higher lowest is always taken, 1.2 for a non-member included.
    EXPECT_DOUBLE_EQ(Cart::lineRate(c.way, c.member, QString::fromUtf8(c.category), 0.8, 0.9, c.lowest), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRate,
    ::testing::Values(RateCase{Way::QuickList, true, "服务类", 0.9, 0.9}, RateCase{Way::QuickList, true, "服务类", 0.7, 0.8},
                      RateCase{Way::QuickList, true, "服务类", 0.8, 0.8}, RateCase{Way::Picker, true, "服务类", 0.95, 0.95},
                      RateCase{Way::QuickList, true, "饮料", 0.5, 0.9}, RateCase{Way::Picker, true, "饮料", 0.95, 0.95},
                      RateCase{Way::QuickList, true, "服务类 ", 0, 0.9},   // a trailing blank makes it goods
                      RateCase{Way::QuickList, false, "饮料", 1.2, 1}, RateCase{Way::Picker, false, "饮料", 1.2, 1.2},
                      RateCase{Way::Picker, false, "服务类", 0.5, 1}, RateCase{Way::Picker, false, "饮料", 1, 1}));

TEST(Cart, LinesAreNumberedAndDeletingRenumbersLinesAndShares)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong a = addProduct(t, {.code = "A", .price = "10"_yuan});
    const qlonglong b = addProduct(t, {.code = "B", .price = "20"_yuan});
    EXPECT_EQ(add(t, cart, a), 1);
    EXPECT_EQ(add(t, cart, b), 2);
    EXPECT_EQ(add(t, cart, a), 3);   // the same product again is its own line
    EXPECT_EQ(add(t, cart, b), 4);
    t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,2,7,'提成按金额',1)").arg(b));
    t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,3,7,'提成按金额',2)").arg(a));
    ASSERT_TRUE(cart.deleteLine(2).ok);
    // RefreshCart returns the lines in line-number order, with SNO and PLUNO among its columns.
    const RecordSet lines = cart.RefreshCart();
    ASSERT_EQ(lines.rowCount(), 3);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << lines.value(r, QStringLiteral("SNO")).toString() + lines.value(r, QStringLiteral("PLUNO")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("1A"), QStringLiteral("2A"), QStringLiteral("3B")}));
    // The deleted line's share went with it; the later share follows its line to number 2.
    EXPECT_EQ(t.rows(QStringLiteral("select pluid,sno,psnid,tcamt from tmppos2")),
              QStringList{QStringLiteral("%1 | 2 | 7 | 2").arg(a)});
    // ClearTempTables empties both the cart's tmppos1 and the shares' tmppos2.
    EXPECT_TRUE(cart.ClearTempTables().ok);
    EXPECT_EQ(t.count(QStringLiteral("tmppos1")), 0);
    EXPECT_EQ(t.count(QStringLiteral("tmppos2")), 0);
}

TEST(Cart, PriceChangeKeepsTheRateAndTotalsAreExact)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong a = addProduct(t, {.code = "A", .price = "19.99"_yuan});
    add(t, cart, a, 3, 0.85);
    add(t, cart, a, 1, 1);
    RecordSet lines = cart.RefreshCart();
    // 19.99 × 0.85 = 16.9915 per unit, and × 3 = 50.9745. The second line adds 19.99, for a total
    // of 70.9645, all four decimals kept.
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSPRC"))).toString(4), QStringLiteral("16.9915"));
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSAMT"))).toString(4), QStringLiteral("50.9745"));
    EXPECT_EQ(cart.CartTotal()->toString(4), QStringLiteral("70.9645"));

    // changePrice takes product, line number and price. The rate in DZL stays 1 rather than being
    // worked back from 15 / 19.99.
    ASSERT_TRUE(cart.changePrice(a, 2, Money::fromYuan(15)).ok);
    lines = cart.RefreshCart();
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("DZL")).toDouble(), 1.0);
    EXPECT_EQ(Money::fromStored(lines.value(1, QStringLiteral("ABSPRC"))), Money::fromYuan(15));
    // The picker works the price out from the rate again.
    EXPECT_EQ(Money::fromStored(cart.RefreshPicked().value(1, QStringLiteral("ABSPRC"))), "19.99"_yuan);

    ASSERT_TRUE(cart.changeRate(a, 1, 0.5).ok);
    lines = cart.RefreshCart();
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSPRC"))).toString(4), QStringLiteral("9.9950"));
    EXPECT_EQ(cart.CartTotal()->toString(4), QStringLiteral("44.9850"));
}

TEST(Cart, QuickSearchByCodeNameOrInitials)
{
    TestDatabase t;
    Cart cart(t.db());
    addProduct(t, {.code = "6901", .name = "可口可乐", .pinyin = "KKKL"});
    addProduct(t, {.code = "1001", .name = "洗剪吹", .pinyin = "XJC"});
    addProduct(t, {.code = "1002", .name = "可乐鸡翅", .pinyin = "KLJC"});
    // Collects the PLUNO codes in the order searchProducts returns them.
    const auto codes = [&](const QString &text) {
        QStringList out;
        const RecordSet rs = cart.searchProducts(text);
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("PLUNO")).toString();
        return out;
    };
    // Results come in code order. '69' finds a code and '可' any name holding it. The lower-case
    // 'jc' and 'kl' match inside the initials XJC, KLJC and KKKL, so the match ignores case and
    // need not start at the first letter. An empty text lists every product.
    EXPECT_EQ(codes(QStringLiteral("69")), QStringList{QStringLiteral("6901")});
    EXPECT_EQ(codes(QStringLiteral("可")), (QStringList{QStringLiteral("1002"), QStringLiteral("6901")}));
    EXPECT_EQ(codes(QStringLiteral("jc")), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    EXPECT_EQ(codes(QStringLiteral("kl")), (QStringList{QStringLiteral("1002"), QStringLiteral("6901")}));
    EXPECT_EQ(codes(QString()).size(), 3);
}

TEST(Counter, LookupFindsActiveMembersWithAGradeByPrefix)
{
    TestDatabase t;
    addMember(t, {.vipNo = "10"});
    addMember(t, {.vipNo = "101"});
    const qlonglong stopped = addMember(t, {.vipNo = "102"});
    // isstop takes a member out of every lookup; isgs, set on the next member, does not.
    t.exec(QStringLiteral("update basvip set isstop=1 where vipid=%1").arg(stopped));
    const qlonglong lost = addMember(t, {.vipNo = "200"});
    t.exec(QStringLiteral("update basvip set isgs=1 where vipid=%1").arg(lost));
    // A member whose grade is 不存在 is never returned, as both the '300' and the empty lookups show.
    addMember(t, {.vipNo = "300", .name = "无等级", .grade = "不存在"});
    CounterService c(t.db());
    // '10' starts 10, 101 and 102, but 102 is stopped, so only two rows come back.
    EXPECT_EQ(c.lookup(QStringLiteral("10"), 100).rowCount(), 2);
    EXPECT_EQ(c.lookup(QStringLiteral("101"), 100).rowCount(), 1);
    EXPECT_EQ(c.lookup(QStringLiteral("200"), 100).rowCount(), 1);   // a lost card still buys
    EXPECT_EQ(c.lookup(QStringLiteral("300"), 100).rowCount(), 0);
    EXPECT_EQ(c.lookup(QStringLiteral("会员1"), 100).rowCount(), 2);
    // '_0' returns as many rows as the empty text does.
    EXPECT_EQ(c.lookup(QStringLiteral("_0"), 100).rowCount(), 3);
    EXPECT_EQ(c.lookup(QString(), 100).rowCount(), 3);
    // fromRow reads row 0 of a lookup into a CounterMember. The lost card's member comes back with
    // a service rate of 1 and counts as present.
    const CounterMember m = CounterMember::fromRow(c.lookup(QStringLiteral("200"), 100), 0);
    EXPECT_EQ(m.vipId, lost);
    EXPECT_DOUBLE_EQ(m.serviceRate, 1.0);
    EXPECT_TRUE(m.present());
}

// The rows a paid sale leaves, column by column: the header with its amounts, one line per cart
// line as the cart held it (a price typed over the list price keeps its rate), the staff shares
// on their lines, and the member's four figures.
TEST(SalePosting, WritesTheCartAsItsHeaderLinesAndShares)
{
    MemberSale s;
    const SalePosting::Outcome out = s.post();
    ASSERT_TRUE(out.result.ok) << qPrintable(out.result.message);
    EXPECT_TRUE(out.result.message.isEmpty());
    EXPECT_EQ(out.tradeNo, QStringLiteral("202612120041"));
    EXPECT_DOUBLE_EQ(out.points, 5);   // 57.75 / 10, whole points
    // Everything was paid from the card, so only vipamt holds 577500 and the other five amount
    // columns are 0. valid is 1 and dsc holds the remark.
    EXPECT_EQ(s.t.rows(QStringLiteral("select uid,cno,docdat,vipid,xjamt,vipamt,xykamt,lqamt,ysamt,zlamt,xfnum,valid,dsc"
                                      " from posbf")),
              QStringList{QStringLiteral("202612120041 | 收银员 | 2026-12-12 10:00:00.000 | %1 | 0 | 577500 | 0 | 0 | 0 | 0 | 0 | 1 | 备注")
                              .arg(s.vip)});
    // slprc keeps the list price and zkrat the rate, and absprc × qty = absamt on each line. For
    // example, 12.5 × 0.95 = 11.875 gives 118750, and × 2 gives 237500.
    EXPECT_EQ(s.t.rows(QStringLiteral("select a.uid,b.pluno,a.sno,a.slprc,a.zkrat,a.qty,a.absprc,a.absamt"
                                      " from posdt a join b05 b on a.pluid=b.pluid order by a.sno")),
              (QStringList{QStringLiteral("202612120041 | S01 | 1 | 300000 | 0.8 | 1 | 240000 | 240000"),
                           QStringLiteral("202612120041 | G01 | 2 | 125000 | 0.95 | 2 | 118750 | 237500"),
                           QStringLiteral("202612120041 | G01 | 3 | 125000 | 1 | 1 | 100000 | 100000")}));
    // Each share leaves tmppos2 with its line number, and its psnid becomes tcpsn.
    EXPECT_EQ(s.t.rows(QStringLiteral("select a.uid,b.pluno,a.sno,a.tcpsn,a.tcfs,a.tcamt"
                                      " from postc a join b05 b on a.pluid=b.pluid order by a.sno")),
              (QStringList{QStringLiteral("202612120041 | S01 | 1 | 1 | 提成按比例 | 5"),
                           QStringLiteral("202612120041 | G01 | 3 | 2 | 提成按金额 | 1")}));
    // The balance is 100 − 57.75 = 42.25, the total spent is 57.75, the count is 1 and the points
    // are 5.
    EXPECT_EQ(s.t.rows(QStringLiteral("select knamt,ljamt,ljnum,hyjf from basvip")),
              QStringList{QStringLiteral("422500 | 577500 | 1 | 5")});
    // Goods lose their stock, the service keeps none; the cart is empty; the number is used up.
    EXPECT_EQ(s.t.rows(QStringLiteral("select pluno,kcqty from b05 order by pluno")),
              (QStringList{QStringLiteral("G01 | 17"), QStringLiteral("S01 | 0")}));
    EXPECT_EQ(s.t.count(QStringLiteral("tmppos1")), 0);
    EXPECT_EQ(s.t.count(QStringLiteral("tmppos2")), 0);
    // The counter went from 41 to 42, so the next sale gets a new number.
    EXPECT_EQ(TradeCounter::read(s.ini()), 42);
}

// A sale that fails at any of its writes leaves no trace: no header, line or share, the
// member's balance, total, count and points, the stock, the kept cart with its shares and the
// number counter all as they were, so that the cashier can take the payment again.
TEST(AllOrNothing, ASaleFailingAtAnyOfItsWrites)
{
    // One way for a posting to fail: either a trigger condition for failWrites, or an arrange step
    // that sets the failure up in the database.
    struct C
    {
        const char *write;
        const char *when;   // the writes made to fail; empty: see `arrange`
        const char16_t *message;
        std::function<void(MemberSale &)> arrange = {};
    };
    // The failures land at different points of the posting, so together they show the writes are
    // undone as one. Database errors read 错误原因： plus the trigger's text. Stock and temp-table
    // failures have their own messages. The card case sets knamt to 500000, 50 yuan, against 57.75
    // due, and the message reports that balance.
    const C cases[] = {
        {"header", "before insert on posbf", u"错误原因：磁盘已满"},
        {"member's balance, count and total", "before update of knamt on basvip", u"错误原因：磁盘已满"},
        {"second line", "before insert on posdt when new.sno=2", u"错误原因：磁盘已满"},
        {"staff shares", "before insert on postc", u"错误原因：磁盘已满"},
        {"points", "before update of hyjf on basvip", u"错误原因：磁盘已满"},
        {"stock", "before update on b05", u"更新商品库存时错误"},
        {"emptying the shares of the cart", "before delete on tmppos2", u"清空临时表失败！"},
        {"emptying the cart", "before delete on tmppos1", u"清空临时表失败！"},
        // Another counter took the number between the check and the header.
        {"a repeated trade number", "", u"错误原因：UNIQUE constraint failed: POSBF.UID",
         [](MemberSale &s) {
             // The trigger inserts a posbf row under the same uid just before the sale's own
             // header, so the header insert breaks the unique uid.
             s.t.exec(QStringLiteral("create temp trigger other_counter before insert on posbf begin"
                                     " insert into posbf(uid,docdat,vipid,valid) values(new.uid,'2026-12-12 09:59:59.000',-1,1);"
                                     " end"));
         }},
        // The card was charged elsewhere after the header went in.
        {"a card that no longer covers its part", "", u"储值卡消费金额不能大于卡余额（当前余额：50.00）",
         [](MemberSale &s) { s.t.exec(QStringLiteral("update basvip set knamt=500000")); }},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.write);
        // A fresh MemberSale per case, so each case starts from the same seeded rows and counter.
        MemberSale s;
        if (c.arrange)
            c.arrange(s);
        else
            s.t.failWrites(QString::fromLatin1(c.when), QStringLiteral("磁盘已满"));
        // The snapshot is taken after arrange, so the arranged trigger or balance is part of the
        // state that must survive.
        const QStringList before = s.t.everyRow();
        const QByteArray counter = readFile(s.ini());
        const SalePosting::Outcome out = s.post();
        EXPECT_FALSE(out.result.ok);
        EXPECT_EQ(out.result.message, QString::fromUtf16(c.message));
        EXPECT_EQ(changedRows(before, s.t.everyRow()), QStringList());
        // The counter file must still read as it did before the failed post.
        EXPECT_EQ(readFile(s.ini()), counter);
    }
}

TEST(SalePosting, EachWayOfPayingWritesItsAmounts)
{
    const Money total = "37.5"_yuan;
    struct C
    {
        const char *name;
        Payment payment;
        const char *amounts;   // XJAMT | VIPAMT | XYKAMT | LQAMT | YSAMT | ZLAMT
        Money balanceAfter;
    };
    // Traced for 37.5: cash of 50 fills xjamt and leaves 12.5 change in zlamt. A voucher of 50
    // puts 37.5 in lqamt and 12.5 in ysamt. combined takes the stored-value part first and cash
    // second, 27.5 to vipamt and 10 to xjamt. Only stored value lowers the balance.
    const C cases[] = {
        {"stored value", Payment::byStoredValue(total), "0 | 375000 | 0 | 0 | 0 | 0", "62.5"_yuan},
        {"cash 50", Payment::byCash(total, "50"_yuan), "375000 | 0 | 0 | 0 | 0 | 125000", "100"_yuan},
        {"card", Payment::byCreditCard(total), "0 | 0 | 375000 | 0 | 0 | 0", "100"_yuan},
        {"voucher 50", Payment::byVoucher(total, "50"_yuan), "0 | 0 | 0 | 375000 | 125000 | 0", "100"_yuan},
        {"combined", Payment::combined({"27.5"_yuan, "10"_yuan, Money(), Money()}), "100000 | 275000 | 0 | 0 | 0 | 0",
         "72.5"_yuan},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        PostingFixture f;
        const qlonglong vip = addMember(f.t, {.vipNo = "8001", .balance = "100"_yuan});
        add(f.t, f.cart, addProduct(f.t, {.code = "A", .price = "37.5"_yuan}));
        const auto out = f.posting().post(f.header(vip, "100"_yuan), c.payment);
        EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
        EXPECT_EQ(f.t.rows(QStringLiteral("select uid,vipid,valid,dsc,cno,docdat from posbf")),
                  QStringList{QStringLiteral("202612120041 | %1 | 1 | 备注 | 收银员 | 2026-12-12 10:00:00.000").arg(vip)});
        EXPECT_EQ(f.t.rows(QStringLiteral("select xjamt,vipamt,xykamt,lqamt,ysamt,zlamt from posbf")),
                  QStringList{QString::fromLatin1(c.amounts)});
        EXPECT_EQ(Money::fromStored(f.t.scalar(QStringLiteral("select knamt from basvip"))), c.balanceAfter);
        // Neither the gain of a voucher nor the change counts as spent.
        EXPECT_EQ(Money::fromStored(f.t.scalar(QStringLiteral("select ljamt from basvip"))), total);
        // ljnum counts one sale whatever the payment.
        EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum from basvip")).toInt(), 1);
        // The single 37.5 line is written to posdt under the trade number for every way of paying.
        EXPECT_EQ(f.t.count(QStringLiteral("posdt"), QStringLiteral("uid='202612120041' and absamt=375000")), 1);
        EXPECT_EQ(f.t.count(QStringLiteral("tmppos1")), 0);
        // One posted sale leaves the counter at 42 in every case.
        EXPECT_EQ(TradeCounter::read(f.ini()), 42);
    }
}

// The warning comes after a sale that was posted, when the balance the sale started from, less
// what the card paid, is at or under the limit; never for a sale the card did not pay for.
TEST(SalePosting, LowBalanceWarning)
{
    struct C
    {
        const char *name;
        int setting;
        Money price;
        bool byCard;
        bool warned;
    };
    // With setting 1, the limit is a balance of 10. 100 − 90 = 10 warns, while 100 − 89.9999 =
    // 10.0001 is one unit over and does not. Setting 0 never warns.
    const C cases[] = {
        {"down to nothing", 1, "100"_yuan, true, true},
        {"down to the limit", 1, "90"_yuan, true, true},
        {"a unit above the limit", 1, "89.9999"_yuan, true, false},
        {"paid in cash", 1, "100"_yuan, false, false},
        {"warning switched off", 0, "100"_yuan, true, false},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        PostingFixture f;
        f.settings.lowBalanceWarning = c.setting;
        const qlonglong vip = addMember(f.t, {.vipNo = "1", .balance = "100"_yuan});
        add(f.t, f.cart, addProduct(f.t, {.code = "A", .price = c.price}));
        const auto out = f.posting().post(f.header(vip, "100"_yuan),
                                          c.byCard ? Payment::byStoredValue(c.price) : Payment::byCash(c.price, c.price));
        EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
        // The warning rides on a successful outcome; the sale still writes its one header.
        EXPECT_EQ(out.warning, c.warned ? QStringLiteral("会员卡余额不多，请尽快充值") : QString());
        EXPECT_EQ(f.t.count(QStringLiteral("posbf")), 1);
        EXPECT_EQ(Money::fromStored(f.t.scalar(QStringLiteral("select knamt from basvip"))),
                  c.byCard ? "100"_yuan - c.price : "100"_yuan);
    }
}

TEST(SalePosting, PointsAreTruncatedOnTheSaleTotal)
{
    struct C
    {
        const char *name;
        std::vector<std::pair<Money, double>> lines;   // price, points factor
        int decimals;
        double points;
    };
    // The factor divides the amount. 10/10 + 10/10 gives 2, and a factor of 0 adds nothing. 15/10
    // + 10/10 = 2.5 is cut to 2 with 0 decimals and kept with 1. 3/0.1 + 0.7/0.07 must come to
    // exactly 40.
    const C cases[] = {
        {"a line without a factor earns nothing", {{"10"_yuan, 10}, {"10"_yuan, 10}, {"10"_yuan, 0}}, 0, 2},
        {"2.5 cut to 2", {{"15"_yuan, 10}, {"10"_yuan, 10}}, 0, 2},
        {"decimal points keep 2.5", {{"15"_yuan, 10}, {"10"_yuan, 10}}, 1, 2.5},
        {"binary noise must not lose a point", {{"3"_yuan, 0.1}, {"0.7"_yuan, 0.07}}, 0, 40},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        PostingFixture f;
        f.settings.decimalPoints = c.decimals;
        const qlonglong vip = addMember(f.t, {.vipNo = "1"});
        int n = 0;
        for (const auto &[price, factor] : c.lines) {
            // Codes 1, 2, 3 give each line its own product with its own factor.
            const QByteArray code = QByteArray::number(++n);
            add(f.t, f.cart, addProduct(f.t, {.code = code.constData(), .price = price, .pointsFactor = factor}));
        }
        // The credit card pays the cart's own total, so the balance plays no part.
        const auto out = f.posting().post(f.header(vip), Payment::byCreditCard(*f.cart.CartTotal()));
        EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
        EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), c.points);
    }
}

TEST(SalePosting, WalkInStockAndServices)
{
    PostingFixture f;
    const qlonglong member = addMember(f.t, {.vipNo = "1", .balance = "50"_yuan});
    const qlonglong goods = addProduct(f.t, {.code = "G", .price = "2"_yuan, .stock = 1, .pointsFactor = 1});
    const qlonglong service =
        addProduct(f.t, {.code = "S", .category = "服务类", .price = "30"_yuan, .stock = 5, .pointsFactor = 1});
    add(f.t, f.cart, goods, 1);
    add(f.t, f.cart, goods, 2);
    add(f.t, f.cart, service, 1);
    // vipId 0 posts a walk-in sale: 2 + 2 × 2 + 30 = 36, paid with 40 cash.
    const auto out = f.posting().post(f.header(0), Payment::byCash(Money::fromYuan(36), Money::fromYuan(40)));
    ASSERT_TRUE(out.result.ok) << qPrintable(out.result.message);
    // A walk-in header stores vipid -1, not 0.
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipid from posbf")).toInt(), -1);
    // Stock may go below zero: 1 − 1 − 2 = −2.
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(goods)).toDouble(), -2.0);
    // The 服务类 line leaves its stock of 5 alone.
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(service)).toDouble(), 5.0);
    // No member row changes and nobody earns points.
    EXPECT_EQ(f.t.rows(QStringLiteral("select knamt,ljamt,ljnum,hyjf from basvip where vipid=%1").arg(member)),
              QStringList{QStringLiteral("500000 | 0 | 0 | 0")});
    EXPECT_DOUBLE_EQ(out.points, 0);
}

TEST(SaleReceipt, BodyByteForByte)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong s = addProduct(t, {.code = "S01", .category = "服务类", .price = "30"_yuan, .name = " 洗剪吹 "});
    const qlonglong g = addProduct(t, {.code = "G100200300", .category = "日化", .price = "12.5"_yuan, .name = "洗发水"});
    add(t, cart, s, 1, 0.8);
    add(t, cart, g, 2, 1);
    // The body takes the member number and name, the cart rows and the payment lines. It must
    // match the stored fixture file exactly, the blanks around the product name included.
    const QByteArray body = SaleReceipt::body(QStringLiteral("8001"), QStringLiteral("李四"), cart.RefreshCart(),
                                              {QStringLiteral("现金 : 50"), QStringLiteral("找零 : 1")});
    QFile expected(QStringLiteral(VIPPOS_FIXTURES "/possal_body.bin"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(body, expected.readAll());
    // A walk-in receipt has no member lines.
    const QByteArray walkIn = SaleReceipt::body({}, {}, cart.RefreshCart(), {});
    EXPECT_TRUE(walkIn.startsWith("\xC9\xCC\xC6\xB7\xB1\xE0\xC2\xEB"));   // 商品编码
    EXPECT_FALSE(walkIn.contains("8001"));
}

// The five fields of a line stay in their columns on the paper whatever the code holds: a
// Chinese character takes two printer columns.
TEST(SaleReceipt, FieldsAreAlignedByPrinterColumns)
{
    struct C { const char16_t *code; int blanks; };
    // Codes are right-aligned in eight printer columns. A1 is 2 wide and gets 6 blanks, and 洗A1 is
    // 2 + 2 = 4 wide and gets 4. 洗剪吹发 fills all 8, and 洗剪吹发水, 10 wide, gets none and is not cut.
    const C cases[] = {{u"A1", 6}, {u"洗A1", 4}, {u"洗剪吹发", 0}, {u"洗剪吹发水", 0}};
    for (const C &c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        // A single hand-built row holding the columns body reads; 2 × 30 × 0.8 = 48.
        const RecordSet line({QStringLiteral("PLUNO"), QStringLiteral("PLUNAME"), QStringLiteral("QTY"), QStringLiteral("SLPRC"),
                              QStringLiteral("DZL"), QStringLiteral("ABSAMT")},
                             {{code, QStringLiteral("洗发水"), 2.0, Money::fromYuan(30).toStored(), 0.8,
                               Money::fromYuan(48).toStored()}});
        const QByteArray body = SaleReceipt::body({}, {}, line, {});
        // After the code, quantity, price, rate and amount sit in fixed widths, and the line ends
        // in CR LF.
        const QByteArray fields = QByteArray(c.blanks, ' ') + Gbk::encode(code) + "   2    30 0.8      48\r\n";
        // The leading newline pins the fields to the start of a line, so the blanks before the
        // code are checked too.
        EXPECT_TRUE(body.contains("\n" + fields)) << body.toStdString();
    }
}

// A line or a change that would take the cart's amounts beyond what a Money holds is refused and
// leaves the cart as it was; nothing ever posts a wrapped-round total.
TEST(Cart, AmountsThatWouldOverflowAreRefusedAndChangeNothing)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong dear = addProduct(t, {.code = "D1", .category = "饰品", .price = "999999999999"_yuan});
    const qlonglong plain = addProduct(t, {.code = "P1", .category = "饰品", .price = "10"_yuan});
    struct C { const char *name; std::function<OpResult()> change; };
    ASSERT_EQ(add(t, cart, plain, 2), 1);
    // Each case overflows in its own way: 999999999999 yuan × 99999 pieces, 20 × 1e18 through the
    // rate, or two pieces at more than half of qint64's units each.
    const C cases[] = {
        {"price 999999999999 on 99999 pieces",
         [&] {
             OpResult r;
             // The price passed is used as given. A refused line returns 0 and fills r.
             EXPECT_EQ(cart.addLine(dear, 99999, 1, "999999999999"_yuan, &r), 0);
             return r;
         }},
        {"a rate that multiplies past the range", [&] { return cart.changeRate(plain, 1, 1e18); }},
        {"a unit price whose line amount does not fit",
         [&] { return cart.changePrice(plain, 1, Money::fromUnits(std::numeric_limits<qint64>::max() / 2 + 1)); }},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        const OpResult r = c.change();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, Money::tooLargeMessage());
        EXPECT_EQ(cart.lineCount(), 1);
        // CartTotal is compared while still optional; it must hold 20.
        EXPECT_EQ(cart.CartTotal(), Money::fromYuan(20));
    }
    // Lines that fit one by one but not together: the one that tips the sum over is refused.
    const Money half = Money::fromUnits(std::numeric_limits<qint64>::max() / 2);
    OpResult r;
    EXPECT_EQ(cart.addLine(dear, 1, 1, half, &r), 2);
    EXPECT_EQ(cart.addLine(dear, 1, 1, half, &r), 0);
    EXPECT_EQ(r.message, Money::tooLargeMessage());
    EXPECT_EQ(cart.lineCount(), 2);
    ASSERT_TRUE(cart.CartTotal().has_value());
    // plus returns an optional; here half + 20 still fits.
    EXPECT_EQ(*cart.CartTotal(), *half.plus(Money::fromYuan(20)));
}
