#include "TestDatabase.h"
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

qlonglong addProduct(TestDatabase &t, const QString &code, const QString &category, const char *price,
                     double lowest = 0, double viprat = 0, double stock = 10)
{
    Query q(t.db(), QStringLiteral("insert into b05(pluno,pluname,dptname,slprc,zdzk,viprat,kcqty) values(:A,:B,:C,:D,:E,:F,:G)"));
    q.bind(QStringLiteral(":A"), code)
        .bind(QStringLiteral(":B"), QStringLiteral("品") + code)
        .bind(QStringLiteral(":C"), category)
        .bind(QStringLiteral(":D"), *Money::parse(QString::fromLatin1(price)))
        .bind(QStringLiteral(":E"), lowest)
        .bind(QStringLiteral(":F"), viprat)
        .bind(QStringLiteral(":G"), stock);
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    return q.lastInsertId().toLongLong();
}

qlonglong addMember(TestDatabase &t, const QString &no, const char *balance = "0")
{
    Query q(t.db(), QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs,knamt) values(:A,:B,'普通会员','普通',:C)"));
    q.bind(QStringLiteral(":A"), no).bind(QStringLiteral(":B"), QStringLiteral("会员") + no)
        .bind(QStringLiteral(":C"), *Money::parse(QString::fromLatin1(balance)));
    EXPECT_TRUE(q.exec());
    return q.lastInsertId().toLongLong();
}

int add(TestDatabase &t, Cart &cart, qlonglong pluid, double qty = 1, double rate = 1)
{
    const Money price = Money::fromStored(t.scalar(QStringLiteral("select slprc from b05 where pluid=%1").arg(pluid)));
    return cart.addLine(pluid, qty, rate, price);
}

struct PostingFixture
{
    TestDatabase t;
    AppSettings settings;
    Cart cart{t.db()};
    QString ini() const { return t.path(QStringLiteral("Default.ini")); }
    SalePosting posting() { return SalePosting(t.db(), settings, ini()); }
    SaleHeader header(qlonglong vipId, const char *balance = "0")
    {
        SaleHeader h;
        h.tradeNo = TradeNo::NewTradeNo(t.db(), ini());
        h.cashier = QStringLiteral("收银员");
        h.date = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        h.vipId = vipId;
        h.memberShown = vipId != 0;
        h.balanceShown = *Money::parse(QString::fromLatin1(balance));
        h.remark = QStringLiteral("备注");
        return h;
    }
};

}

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
    const qlonglong a = addProduct(t, QStringLiteral("A"), QStringLiteral("饮料"), "10");
    const qlonglong b = addProduct(t, QStringLiteral("B"), QStringLiteral("饮料"), "20");
    EXPECT_EQ(add(t, cart, a), 1);
    EXPECT_EQ(add(t, cart, b), 2);
    EXPECT_EQ(add(t, cart, a), 3);   // the same product again is its own line
    EXPECT_EQ(add(t, cart, b), 4);
    t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,2,7,'提成按金额',1)").arg(b));
    t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,3,7,'提成按金额',2)").arg(a));
    ASSERT_TRUE(cart.deleteLine(2).ok);
    const RecordSet lines = cart.RefreshCart();
    ASSERT_EQ(lines.rowCount(), 3);
    QStringList order;
    for (int r = 0; r < 3; ++r)
        order << lines.value(r, QStringLiteral("SNO")).toString() + lines.value(r, QStringLiteral("PLUNO")).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("1A"), QStringLiteral("2A"), QStringLiteral("3B")}));
    // The deleted line's share went with it; the later share follows its line to number 2.
    EXPECT_EQ(t.count(QStringLiteral("tmppos2")), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select sno*10+tcamt from tmppos2")).toInt(), 22);
    EXPECT_TRUE(cart.ClearTempTables().ok);
    EXPECT_EQ(t.count(QStringLiteral("tmppos1")) + t.count(QStringLiteral("tmppos2")), 0);
}

TEST(Cart, PriceChangeKeepsTheRateAndTotalsAreExact)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong a = addProduct(t, QStringLiteral("A"), QStringLiteral("饮料"), "19.99");
    add(t, cart, a, 3, 0.85);
    add(t, cart, a, 1, 1);
    RecordSet lines = cart.RefreshCart();
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSPRC"))).toString(4), QStringLiteral("16.9915"));
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSAMT"))).toString(4), QStringLiteral("50.9745"));
    EXPECT_EQ(cart.CartTotal()->toString(4), QStringLiteral("70.9645"));

    ASSERT_TRUE(cart.changePrice(a, 2, Money::fromYuan(15)).ok);
    lines = cart.RefreshCart();
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("DZL")).toDouble(), 1.0);
    EXPECT_EQ(Money::fromStored(lines.value(1, QStringLiteral("ABSPRC"))), Money::fromYuan(15));
    // The picker works the price out from the rate again.
    EXPECT_EQ(Money::fromStored(cart.RefreshPicked().value(1, QStringLiteral("ABSPRC"))), *Money::parse(QStringLiteral("19.99")));

    ASSERT_TRUE(cart.changeRate(a, 1, 0.5).ok);
    lines = cart.RefreshCart();
    EXPECT_EQ(Money::fromStored(lines.value(0, QStringLiteral("ABSPRC"))).toString(4), QStringLiteral("9.9950"));
    EXPECT_EQ(cart.CartTotal()->toString(4), QStringLiteral("44.9850"));
}

TEST(Cart, QuickSearchByCodeNameOrInitials)
{
    TestDatabase t;
    Cart cart(t.db());
    t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm) values('6901','可口可乐','KKKL')"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm) values('1001','洗剪吹','XJC')"));
    t.exec(QStringLiteral("insert into b05(pluno,pluname,pyjm) values('1002','可乐鸡翅','KLJC')"));
    const auto codes = [&](const QString &text) {
        QStringList out;
        const RecordSet rs = cart.searchProducts(text);
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("PLUNO")).toString();
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("69")), QStringList{QStringLiteral("6901")});
    EXPECT_EQ(codes(QStringLiteral("可")), (QStringList{QStringLiteral("1002"), QStringLiteral("6901")}));
    EXPECT_EQ(codes(QStringLiteral("jc")), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    EXPECT_EQ(codes(QStringLiteral("kl")), (QStringList{QStringLiteral("1002"), QStringLiteral("6901")}));
    EXPECT_EQ(codes(QString()).size(), 3);
}

TEST(Counter, LookupFindsActiveMembersWithAGradeByPrefix)
{
    TestDatabase t;
    addMember(t, QStringLiteral("10"));
    addMember(t, QStringLiteral("101"));
    const qlonglong stopped = addMember(t, QStringLiteral("102"));
    t.exec(QStringLiteral("update basvip set isstop=1 where vipid=%1").arg(stopped));
    const qlonglong lost = addMember(t, QStringLiteral("200"));
    t.exec(QStringLiteral("update basvip set isgs=1 where vipid=%1").arg(lost));
    t.exec(QStringLiteral("insert into basvip(vipno,vipname,hydj,yhfs) values('300','无等级','不存在','普通')"));
    CounterService c(t.db());
    EXPECT_EQ(c.lookup(QStringLiteral("10"), 100).rowCount(), 2);
    EXPECT_EQ(c.lookup(QStringLiteral("101"), 100).rowCount(), 1);
    EXPECT_EQ(c.lookup(QStringLiteral("200"), 100).rowCount(), 1);   // a lost card still buys
    EXPECT_EQ(c.lookup(QStringLiteral("300"), 100).rowCount(), 0);
    EXPECT_EQ(c.lookup(QStringLiteral("会员1"), 100).rowCount(), 2);
    EXPECT_EQ(c.lookup(QStringLiteral("_0"), 100).rowCount(), 3);
    EXPECT_EQ(c.lookup(QString(), 100).rowCount(), 3);
    const CounterMember m = CounterMember::fromRow(c.lookup(QStringLiteral("200"), 100), 0);
    EXPECT_EQ(m.vipId, lost);
    EXPECT_DOUBLE_EQ(m.serviceRate, 1.0);
    EXPECT_TRUE(m.present());
}

struct PayCase
{
    const char *name;
    Payment payment;
    qint64 balanceAfter;   // yuan
    qint64 totalAfter;     // yuan × 10000 units
};

TEST(SalePosting, EachWayOfPayingWritesItsAmounts)
{
    const Money total = *Money::parse(QStringLiteral("37.5"));
    const PayCase cases[] = {
        {"stored value", Payment::byStoredValue(total), 625000, 375000},
        {"cash 50", Payment::byCash(total, Money::fromYuan(50)), 1000000, 375000},
        {"card", Payment::byCreditCard(total), 1000000, 375000},
        {"voucher 50", Payment::byVoucher(total, Money::fromYuan(50)), 1000000, 375000},
        {"combined", Payment::combined({*Money::parse(QStringLiteral("27.5")), Money::fromYuan(10), Money(), Money()}), 725000, 375000},
    };
    for (const PayCase &c : cases) {
        PostingFixture f;
        const qlonglong vip = addMember(f.t, QStringLiteral("8001"), "100");
        const qlonglong p = addProduct(f.t, QStringLiteral("A"), QStringLiteral("饮料"), "37.5");
        add(f.t, f.cart, p);
        const SaleHeader h = f.header(vip, "100");
        const auto out = f.posting().post(h, c.payment);
        ASSERT_TRUE(out.result.ok) << c.name << out.result.message.toStdString();
        Query row(f.t.db(), QStringLiteral("select vipid,xjamt,vipamt,xykamt,lqamt,ysamt,zlamt,valid,dsc,cno,docdat from posbf where uid=:A"));
        row.bind(QStringLiteral(":A"), h.tradeNo);
        ASSERT_TRUE(row.execFirst()) << c.name;
        EXPECT_EQ(row.value(0).toLongLong(), vip);
        EXPECT_EQ(row.value(1).toLongLong(), c.payment.cash.units()) << c.name;
        EXPECT_EQ(row.value(2).toLongLong(), c.payment.storedValue.units()) << c.name;
        EXPECT_EQ(row.value(3).toLongLong(), c.payment.creditCard.units()) << c.name;
        EXPECT_EQ(row.value(4).toLongLong(), c.payment.voucher.units()) << c.name;
        EXPECT_EQ(row.value(5).toLongLong(), c.payment.voucherGain.units()) << c.name;
        EXPECT_EQ(row.value(6).toLongLong(), c.payment.change.units()) << c.name;
        EXPECT_EQ(row.value(7).toInt(), 1);
        EXPECT_EQ(row.value(8).toString(), QStringLiteral("备注"));
        EXPECT_EQ(row.value(9).toString(), QStringLiteral("收银员"));
        EXPECT_EQ(row.value(10).toString(), QStringLiteral("2026-12-12 10:00:00.000"));
        EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), c.balanceAfter) << c.name;
        EXPECT_EQ(f.t.scalar(QStringLiteral("select ljamt from basvip")).toLongLong(), c.totalAfter) << c.name;
        EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum from basvip")).toInt(), 1);
        EXPECT_EQ(f.t.count(QStringLiteral("posdt"), QStringLiteral("uid='%1' and absamt=375000").arg(h.tradeNo)), 1);
        EXPECT_EQ(f.t.count(QStringLiteral("tmppos1")), 0);
        EXPECT_EQ(TradeCounter::read(f.ini()), 1);
    }
}

TEST(SalePosting, LowBalanceWarning)
{
    PostingFixture f;
    f.settings.lowBalanceWarning = 1;
    const qlonglong vip = addMember(f.t, QStringLiteral("1"), "100");
    add(f.t, f.cart, addProduct(f.t, QStringLiteral("A"), QStringLiteral("饮料"), "100"));
    const auto out = f.posting().post(f.header(vip, "100"), Payment::byStoredValue(Money::fromYuan(100)));
    EXPECT_EQ(out.warning, QStringLiteral("会员卡余额不多，请尽快充值"));
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 0);
    add(f.t, f.cart, addProduct(f.t, QStringLiteral("B"), QStringLiteral("饮料"), "5"));
    EXPECT_TRUE(f.posting().post(f.header(vip, "0"), Payment::byCash(Money::fromYuan(5), Money::fromYuan(5))).warning.isEmpty());
}

TEST(SalePosting, PointsAreTruncatedOnTheSaleTotal)
{
    struct C { std::vector<std::pair<const char *, double>> lines; int decimals; double points; };
    const C cases[] = {
        {{{"10", 10}, {"10", 10}, {"10", 0}}, 0, 2},
        {{{"15", 10}, {"10", 10}}, 0, 2},
        {{{"15", 10}, {"10", 10}}, 1, 2.5},
        {{{"3", 0.1}, {"0.7", 0.07}}, 0, 40},   // binary noise must not lose a point
    };
    for (const C &c : cases) {
        PostingFixture f;
        f.settings.decimalPoints = c.decimals;
        const qlonglong vip = addMember(f.t, QStringLiteral("1"), "0");
        int n = 0;
        for (const auto &[price, factor] : c.lines)
            add(f.t, f.cart, addProduct(f.t, QString::number(++n), QStringLiteral("饮料"), price, 0, factor));
        const auto out = f.posting().post(f.header(vip), Payment::byCreditCard(*f.cart.CartTotal()));
        ASSERT_TRUE(out.result.ok);
        EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select hyjf from basvip")).toDouble(), c.points);
    }
}

TEST(SalePosting, WalkInStockAndServices)
{
    PostingFixture f;
    const qlonglong member = addMember(f.t, QStringLiteral("1"), "50");
    const qlonglong goods = addProduct(f.t, QStringLiteral("G"), QStringLiteral("饮料"), "2", 0, 1, 1);
    const qlonglong service = addProduct(f.t, QStringLiteral("S"), QStringLiteral("服务类"), "30", 0, 1, 5);
    add(f.t, f.cart, goods, 1);
    add(f.t, f.cart, goods, 2);
    add(f.t, f.cart, service, 1);
    const auto out = f.posting().post(f.header(0), Payment::byCash(Money::fromYuan(36), Money::fromYuan(40)));
    ASSERT_TRUE(out.result.ok) << qPrintable(out.result.message);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select vipid from posbf")).toInt(), -1);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(goods)).toDouble(), -2.0);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(service)).toDouble(), 5.0);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt*1000+ljnum+hyjf from basvip where vipid=%1").arg(member)).toLongLong(),
              500000LL * 1000);
}

TEST(SalePosting, AFailurePartWayLeavesNoTrace)
{
    PostingFixture f;
    const qlonglong vip = addMember(f.t, QStringLiteral("1"), "100");
    const qlonglong p = addProduct(f.t, QStringLiteral("A"), QStringLiteral("饮料"), "10", 0, 1, 3);
    add(f.t, f.cart, p);
    f.t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,1,1,'提成按金额',1)").arg(p));
    f.t.exec(QStringLiteral("create trigger boom before insert on postc begin select raise(abort,'磁盘已满'); end"));
    const auto out = f.posting().post(f.header(vip, "100"), Payment::byStoredValue(Money::fromYuan(10)));
    EXPECT_FALSE(out.result.ok);
    EXPECT_EQ(out.result.message, QStringLiteral("错误原因：磁盘已满"));
    EXPECT_EQ(f.t.count(QStringLiteral("posbf")) + f.t.count(QStringLiteral("posdt")), 0);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), 1000000);
    EXPECT_EQ(f.t.scalar(QStringLiteral("select ljnum from basvip")).toInt(), 0);
    EXPECT_DOUBLE_EQ(f.t.scalar(QStringLiteral("select kcqty from b05")).toDouble(), 3.0);
    EXPECT_EQ(f.t.count(QStringLiteral("tmppos1")), 1);   // the cart is still there to pay again
    EXPECT_EQ(TradeCounter::read(f.ini()), 0);
}

TEST(SaleReceipt, BodyByteForByte)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong s = addProduct(t, QStringLiteral("S01"), QStringLiteral("服务类"), "30");
    const qlonglong g = addProduct(t, QStringLiteral("G100200300"), QStringLiteral("日化"), "12.5");
    t.exec(QStringLiteral("update b05 set pluname=' 洗剪吹 ' where pluid=%1").arg(s));
    t.exec(QStringLiteral("update b05 set pluname='洗发水' where pluid=%1").arg(g));
    add(t, cart, s, 1, 0.8);
    add(t, cart, g, 2, 1);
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
    const C cases[] = {{u"A1", 6}, {u"洗A1", 4}, {u"洗剪吹发", 0}, {u"洗剪吹发水", 0}};
    for (const C &c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        const RecordSet line({QStringLiteral("PLUNO"), QStringLiteral("PLUNAME"), QStringLiteral("QTY"), QStringLiteral("SLPRC"),
                              QStringLiteral("DZL"), QStringLiteral("ABSAMT")},
                             {{code, QStringLiteral("洗发水"), 2.0, Money::fromYuan(30).toStored(), 0.8,
                               Money::fromYuan(48).toStored()}});
        const QByteArray body = SaleReceipt::body({}, {}, line, {});
        const QByteArray fields = QByteArray(c.blanks, ' ') + Gbk::encode(code) + "   2    30 0.8      48\r\n";
        EXPECT_TRUE(body.contains("\n" + fields)) << body.toStdString();
    }
}

// A line or a change that would take the cart's amounts beyond what a Money holds is refused and
// leaves the cart as it was; nothing ever posts a wrapped-round total.
TEST(Cart, AmountsThatWouldOverflowAreRefusedAndChangeNothing)
{
    TestDatabase t;
    Cart cart(t.db());
    const qlonglong dear = addProduct(t, QStringLiteral("D1"), QStringLiteral("饰品"), "999999999999");
    const qlonglong plain = addProduct(t, QStringLiteral("P1"), QStringLiteral("饰品"), "10");
    struct C { const char *name; std::function<OpResult()> change; };
    ASSERT_EQ(add(t, cart, plain, 2), 1);
    const C cases[] = {
        {"price 999999999999 on 99999 pieces",
         [&] {
             OpResult r;
             EXPECT_EQ(cart.addLine(dear, 99999, 1, *Money::parse(QStringLiteral("999999999999")), &r), 0);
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
    EXPECT_EQ(*cart.CartTotal(), *half.plus(Money::fromYuan(20)));
}
