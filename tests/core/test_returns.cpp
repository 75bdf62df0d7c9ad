/*
 * Tests SaleReturnService posting returns against sales made through SalePosting or written
 * straight into the tables. ReturnShop builds the cart with line, attaches commission shares with
 * shares, posts the sale with post and then returns units with giveBack under self-approval,
 * reading back the written rows, stock, member card figures, points, commissions, the trade-number
 * counter and statistics. The suites check refusals that write nothing, rollback of a return that
 * fails part way and who may approve a return. Other tests cover fair rounding over several
 * returns, points that may go negative only when allowed, and returns being left out of visit
 * counts.
 */
#include "CaseName.h"
#include "ShopRows.h"
#include "TestDatabase.h"
#include "checkout/Cart.h"
#include "checkout/SalePosting.h"
#include "checkout/SaleReturn.h"
#include "data/AppSettings.h"
#include "data/IniFile.h"
#include "data/Query.h"
#include "data/TradeNo.h"
#include "reminders/AutoReminders.h"
#include "reports/StatisticsService.h"
#include "security/PasswordHash.h"

#include <functional>
#include <gtest/gtest.h>

using ShopRows::yuan;

namespace {

// User number passed to approve with TestAdminPassword.
const QString Admin = QStringLiteral("administrator");

// A shop with one goods item (10 yuan, a point per 10 yuan, 10 in stock), one service (50, no
// points) and two staff; sales are posted through the sale posting as the counter does.
struct ReturnShop
{
    // Declared first, since the cart and product and staff rows are made from it in declaration
    // order.
    TestDatabase t;
    AppSettings settings;
    Cart cart{t.db()};
    qlonglong goods = ShopRows::product(t, QStringLiteral("G01"), QStringLiteral("洗发水"), QStringLiteral("日用"), yuan("10"), {}, 10);
    qlonglong service = ShopRows::product(t, QStringLiteral("F01"), QStringLiteral("剪发"), QStringLiteral("服务类"), yuan("50"));
    qlonglong byAmount = ShopRows::staff(t, QStringLiteral("01"), QStringLiteral("张师傅"));
    qlonglong byRatio = ShopRows::staff(t, QStringLiteral("02"), QStringLiteral("刘师傅"));

    // Only G01 earns points, so the service line never changes a member's points.
    ReturnShop() { t.exec(QStringLiteral("update b05 set viprat=10 where pluno='G01'")); }

    // Ini file that holds the trade-number counter, shared by sales and returns.
    QString ini() const { return t.path(QStringLiteral("Default.ini")); }
    // A fresh service on each call, so no state carries over between calls.
    SaleReturnService service_() { return SaleReturnService(t.db(), settings, ini()); }
    ReturnApproval self() { return service_().selfApproval(1); }

    // Each call inserts member 8001 with the given card balance and the other figures left at
    // their defaults.
    qlonglong member(const char *balance)
    {
        return ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                    QStringLiteral("普通"), yuan(balance)});
    }
    void line(qlonglong pluId, double qty)
    {
        // Uses the sale price stored in b05, so a price changed by a test reaches the cart.
        const Money price = Money::fromStored(t.scalar(QStringLiteral("select slprc from b05 where pluid=%1").arg(pluId)));
        // ASSERT_GT in a void helper ends only this helper.
        const int sno = cart.addLine(pluId, qty, 1, price);
        ASSERT_GT(sno, 0);
    }
    void shares(int sno)
    {
        // Copies the cart line sno into tmppos2 twice: a fixed 2 per unit for byAmount and a ratio
        // of 10 for byRatio; on ten units at 10 these come to 20 and 10.
        t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) select pluid,sno,%1,'提成按金额',2 from tmppos1"
                              " where sno=%2").arg(byAmount).arg(sno));
        t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) select pluid,sno,%1,'提成按比例',10 from tmppos1"
                              " where sno=%2").arg(byRatio).arg(sno));
    }
    // Posts the cart; vipId 0 is a walk-in customer.
    QString post(qlonglong vipId, const Payment &pay)
    {
        SaleHeader h;
        // Takes the next trade number from the ini counter, the same counter a return advances.
        h.tradeNo = TradeNo::NewTradeNo(t.db(), ini());
        h.cashier = QStringLiteral("收银员");
        h.date = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
        h.vipId = vipId;
        // vipId 0 means a walk-in, so no member is shown.
        h.memberShown = vipId != 0;
        const SalePosting::Outcome out = SalePosting(t.db(), settings, ini()).post(h, pay);
        EXPECT_TRUE(out.result.ok) << out.result.message.toStdString();
        return out.tradeNo;
    }
    ReturnRequest request(const QString &tradeNo, QMap<int, double> units, PaySplit refund)
    {
        ReturnRequest r;
        r.tradeNo = tradeNo;
        r.units = units;
        // Fixed reason and a time of 15:00 on the sale's day, five hours after the sale.
        r.reason = QStringLiteral("质量问题");
        r.refund = refund;
        r.cashier = QStringLiteral("收银员");
        r.date = QDateTime(QDate(2026, 12, 12), QTime(15, 0));
        return r;
    }
    SaleReturnService::Outcome giveBack(const QString &tradeNo, QMap<int, double> units, PaySplit refund)
    {
        return service_().post(request(tradeNo, units, refund), self());
    }
    // What a card, the goods and the staff stand at: the figures a return must restore.
    QString standing(qlonglong vipId)
    {
        // Card balance, total spent, visit count and points, then the goods stock after a bar,
        // e.g. 300000/700000/1/7.0|3 after three of ten units come back.
        return t.scalar(QStringLiteral("select knamt||'/'||ljamt||'/'||ljnum||'/'||hyjf from basvip where vipid=%1").arg(vipId)).toString()
               + u'|' + t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(goods)).toString();
    }
    Money commission(qlonglong staffId)
    {
        // Commission summary over all time, scanned for the staff member's UID; a staff member
        // with no rows gives zero.
        const RecordSet rows = StatisticsService::allRows(
            t.db(), StatisticsService::commissionSummary({QString(), Statistics::TimeRange::always()}));
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("UID")).toLongLong() == staffId)
                return Money::fromStored(rows.value(r, QStringLiteral("TCAMT")));
        return {};
    }
};

PaySplit cashOnly(const char *amount)
{
    PaySplit s;
    s.cash = yuan(amount);
    return s;
}

}

TEST(SaleReturn, AWholeWalkInCashSaleComesBackInCash)
{
    ReturnShop s;
    s.line(s.goods, 2);
    const QString sale = s.post(0, Payment::byCash(yuan("20"), yuan("50")));
    // Reads the trade-number counter before the return, to show that the return uses exactly one
    // number.
    const int counter = IniFile::load(s.ini()).value(QStringLiteral("POS"), QStringLiteral("交易序号")).value_or(QStringLiteral("0")).toInt();

    QString refusal;
    const auto loaded = s.service_().load(sale, &refusal);
    ASSERT_TRUE(loaded) << refusal.toStdString();
    // Returning every unit completes the sale and prefills the full 20 in cash.
    const ReturnFigures f = s.service_().figures(*loaded, {{1, 2}});
    EXPECT_TRUE(f.completes);
    EXPECT_EQ(f.amount, yuan("20"));
    EXPECT_EQ(f.prefill, cashOnly("20"));

    const auto out = s.giveBack(sale, {{1, 2}}, cashOnly("20"));
    ASSERT_TRUE(out.result.ok) << out.result.message.toStdString();
    // The return header is negative: walk-in vipid -1, xjamt -200000 (20 yuan), refuid pointing at
    // the sale, dsc naming the original and the reason, dated at the request.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select cno||'|'||vipid||'|'||xjamt||'|'||vipamt||'|'||zlamt||'|'||valid||'|'||xfnum||'|'"
                                        "||refuid||'|'||jf||'|'||dsc||'|'||substr(docdat,1,16) from posbf where uid='%1'")
                             .arg(out.tradeNo))
                  .toString(),
              QStringLiteral("收银员|-1|-200000|0|0|1|0|%1|0.0|退货【原单%1】质量问题|2026-12-12 15:00").arg(sale));
    // The detail mirrors the sale line with quantity and amount negated.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select pluid||'|'||sno||'|'||qty||'|'||absprc||'|'||absamt from posdt where uid='%1'")
                             .arg(out.tradeNo))
                  .toString(),
              QStringLiteral("%1|1|-2.0|100000|-200000").arg(s.goods));
    // Stock went from 10 to 8 with the sale and is back at 10.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(s.goods)).toDouble(), 10);
    EXPECT_EQ(IniFile::load(s.ini()).value(QStringLiteral("POS"), QStringLiteral("交易序号")).value_or(QStringLiteral("0")).toInt(), counter + 1);
    // Loading the sale again is refused, with the message saying every unit has been returned.
    s.service_().load(sale, &refusal);
    EXPECT_EQ(refusal, QStringLiteral("该单已全部退货"));
}

// 60 from the card and 40 in cash; 3 of 10 units come back, then the other 7: the card, the
// totals, the points, the stock and the commissions end where they were before the sale.
TEST(SaleReturn, ACombinedMemberSaleReturnedInTwoStepsUndoesEverything)
{
    ReturnShop s;
    // A balance of 60 that the sale then spends in full.
    const qlonglong vip = s.member("60");
    const QString before = s.standing(vip);
    s.line(s.goods, 10);
    s.shares(1);
    const QString sale = s.post(vip, Payment::combined({yuan("60"), yuan("40"), {}, {}}));
    // 100 yuan at a point per 10 earns 10 points.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select jf from posbf where uid='%1'").arg(sale)).toDouble(), 10);
    EXPECT_EQ(s.commission(s.byAmount), yuan("20"));
    EXPECT_EQ(s.commission(s.byRatio), yuan("10"));

    const auto loaded = s.service_().load(sale, nullptr);
    ASSERT_TRUE(loaded);
    // Three of ten units are 30 yuan and 3 points, and the prefill takes the card first.
    const ReturnFigures part = s.service_().figures(*loaded, {{1, 3}});
    EXPECT_FALSE(part.completes);
    EXPECT_EQ(part.amount, yuan("30"));
    EXPECT_EQ(part.points, 3);
    EXPECT_EQ(part.prefill, (PaySplit{yuan("30"), {}, {}, {}}));   // the card first
    const auto first = s.giveBack(sale, {{1, 3}}, part.prefill);
    ASSERT_TRUE(first.result.ok) << first.result.message.toStdString();
    // Card 0 + 30 = 30, spent 100 − 30 = 70, one visit, points 10 − 3 = 7, stock 0 + 3 = 3.
    EXPECT_EQ(s.standing(vip), QStringLiteral("300000/700000/1/7.0|3"));
    // Commissions fall in proportion: 20 to 14 and 10 to 7.
    EXPECT_EQ(s.commission(s.byAmount), yuan("14"));
    EXPECT_EQ(s.commission(s.byRatio), yuan("7"));

    const auto rest = s.service_().load(sale, nullptr);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->lines[0].returnable(), 7);
    const ReturnFigures all = s.service_().figures(*rest, {{1, 7}});
    EXPECT_TRUE(all.completes);
    // The remaining seven units take what is left of each way: 30 on the card and the 40 in cash.
    EXPECT_EQ(all.prefill, (PaySplit{yuan("30"), yuan("40"), {}, {}}));
    // The completing return gives back exactly what is left each way, whatever was typed.
    const auto second = s.giveBack(sale, {{1, 7}}, all.prefill);
    ASSERT_TRUE(second.result.ok) << second.result.message.toStdString();
    EXPECT_EQ(s.standing(vip), before);
    EXPECT_EQ(s.commission(s.byAmount), Money());
    EXPECT_EQ(s.commission(s.byRatio), Money());
    EXPECT_EQ(s.t.scalar(QStringLiteral("select sum(jf) from posbf")).toDouble(), 0);
}

TEST(SaleReturn, ThreeReturnsOfALineAddUpToItsAmountExactly)
{
    ReturnShop s;
    // Three units at 3.3333 that came to 10.00 together.
    ShopRows::sale(s.t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 10:00:00.000"), -1, yuan("10")});
    // A line of three units whose amount is exactly 10.
    ShopRows::line(s.t, {QStringLiteral("202612010001"), s.goods, 1, yuan("10"), 0.33333, 3, yuan("3.3333"), yuan("10")});
    // Each of the first two returns takes the rounded share 3.3333 and the last takes what is
    // left, 10 − 6.6666 = 3.3334, so the returns cancel the line exactly.
    const char *expected[] = {"3.3333", "3.3333", "3.3334"};
    for (const char *amount : expected) {
        SCOPED_TRACE(amount);
        const auto sale = s.service_().load(QStringLiteral("202612010001"), nullptr);
        ASSERT_TRUE(sale);
        const ReturnFigures f = s.service_().figures(*sale, {{1, 1}});
        EXPECT_EQ(f.amount, yuan(amount));
        const auto out = s.giveBack(QStringLiteral("202612010001"), {{1, 1}}, f.prefill);
        ASSERT_TRUE(out.result.ok) << out.result.message.toStdString();
    }
    // Sale and returns add up to zero in both the details and the headers.
    EXPECT_EQ(s.t.scalar(QStringLiteral("select sum(absamt) from posdt")).toLongLong(), 0);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select sum(xjamt) from posbf")).toLongLong(), 0);
}

TEST(SaleReturn, PointsComeBackAsTheRuleLeavesThemAndNeverBelowZeroUnasked)
{
    ReturnShop s;
    const qlonglong vip = s.member("0");
    // Price set to 5 yuan, so two units make 10 and earn one point.
    s.t.exec(QStringLiteral("update b05 set slprc=50000 where pluid=%1").arg(s.goods));   // 5 yuan
    s.line(s.goods, 1);
    s.line(s.goods, 1);
    const QString sale = s.post(vip, Payment::byCreditCard(yuan("10")));
    EXPECT_EQ(s.t.scalar(QStringLiteral("select hyjf from basvip where vipid=%1").arg(vip)).toDouble(), 1);

    // Kept 10 earns 1, kept 5 earns 0: the first unit back takes the point.
    auto sale1 = s.service_().load(sale, nullptr);
    // Keeping 5 earns nothing, so the first unit back takes the single point.
    EXPECT_EQ(s.service_().figures(*sale1, {{1, 1}}).points, 1);
    s.t.exec(QStringLiteral("update basvip set hyjf=0 where vipid=%1").arg(vip));   // spent meanwhile
    // The refund of 5 goes in the split's third part; with points at 0 the return stops to ask and
    // writes nothing.
    const auto asked = s.giveBack(sale, {{1, 1}}, {{}, {}, yuan("5"), {}});
    EXPECT_FALSE(asked.result.ok);
    EXPECT_EQ(asked.pointsQuestion, QStringLiteral("会员积分不足，退货后积分为-1，是否继续？"));
    EXPECT_EQ(s.t.count(QStringLiteral("posbf")), 1);

    ReturnRequest yes = s.request(sale, {{1, 1}}, {{}, {}, yuan("5"), {}});
    // Allowing negative points posts the same return and leaves the member at -1.
    yes.allowNegativePoints = true;
    ASSERT_TRUE(s.service_().post(yes, s.self()).result.ok);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select hyjf from basvip where vipid=%1").arg(vip)).toDouble(), -1);

    const auto sale2 = s.service_().load(sale, nullptr);
    const ReturnFigures last = s.service_().figures(*sale2, {{2, 1}});
    // Kept 0 earns the same 0 as kept 5, so the second unit takes no point and points stay at -1.
    EXPECT_EQ(last.points, 0);
    ASSERT_TRUE(s.giveBack(sale, {{2, 1}}, last.prefill).result.ok);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select hyjf from basvip where vipid=%1").arg(vip)).toDouble(), -1);
}

TEST(SaleReturn, ServicesKeepNoStockAndTheVisitCountFallsOnlyWithTheLastReturn)
{
    ReturnShop s;
    const qlonglong vip = s.member("0");
    s.line(s.goods, 2);
    s.line(s.service, 1);
    // Two goods at 10 and one service at 50, paid 70 in cash.
    const QString sale = s.post(vip, Payment::byCash(yuan("70"), yuan("70")));
    EXPECT_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(s.goods)).toDouble(), 8);
    // Returning the service alone keeps the visit counted and leaves the service stock at 0.
    ASSERT_TRUE(s.giveBack(sale, {{2, 1}}, cashOnly("50")).result.ok);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select ljnum from basvip where vipid=%1").arg(vip)).toInt(), 1);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(s.service)).toDouble(), 0);
    // The last return brings the goods stock back to 10 and clears the visit and the total spent.
    ASSERT_TRUE(s.giveBack(sale, {{1, 2}}, cashOnly("20")).result.ok);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select kcqty from b05 where pluid=%1").arg(s.goods)).toDouble(), 10);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select ljnum||'/'||ljamt from basvip where vipid=%1").arg(vip)).toString(),
              QStringLiteral("0/0"));
}

TEST(SaleReturn, TheHandoverShowsTakingsNetOfReturns)
{
    ReturnShop s;
    s.line(s.goods, 10);
    const QString sale = s.post(0, Payment::byCash(yuan("100"), yuan("100")));
    ASSERT_TRUE(s.giveBack(sale, {{1, 4}}, cashOnly("40")).result.ok);
    // Handover card for this cashier for the day of the sale and the return.
    const RecordSet card = StatisticsService::allRows(
        s.t.db(), StatisticsService::takingsCard(Statistics::CardKind::Handover,
                                                 Statistics::TimeRange::days(QDate(2026, 12, 12), QDate(2026, 12, 12)),
                                                 QStringLiteral("收银员")));
    ASSERT_EQ(card.rowCount(), 1);
    // 100 taken less 40 returned shows 60 in cash.
    EXPECT_EQ(Money::fromStored(card.value(0, QStringLiteral("XJAMT"))), yuan("60"));
}

TEST(SaleReturn, AFailurePartWayLeavesNoTrace)
{
    ReturnShop s;
    const qlonglong vip = s.member("100");
    s.line(s.goods, 2);
    s.shares(1);
    const QString sale = s.post(vip, Payment::byStoredValue(yuan("20")));
    const QString standing = s.standing(vip);
    // Snapshot of the ini file, so the trade-number counter can be shown unchanged.
    const QByteArray ini = readFile(s.ini());
    // The last write of a return, the member's row, fails.
    s.t.exec(QStringLiteral("create trigger no_return before update of knamt on basvip"
                            " begin select raise(abort,'磁盘故障'); end"));
    const auto out = s.giveBack(sale, {{1, 1}}, {yuan("10"), {}, {}, {}});
    EXPECT_FALSE(out.result.ok);
    EXPECT_EQ(out.result.message, QStringLiteral("错误原因：磁盘故障"));
    // Nothing of the return remains: one header, one detail, the sale's two commission rows, the
    // card figures and the ini counter as before.
    EXPECT_EQ(s.t.count(QStringLiteral("posbf")), 1);
    EXPECT_EQ(s.t.count(QStringLiteral("posdt")), 1);
    EXPECT_EQ(s.t.count(QStringLiteral("postc")), 2);
    EXPECT_EQ(s.standing(vip), standing);
    EXPECT_EQ(readFile(s.ini()), ini);
}

struct ReturnRefusalCase
{
    // The approval is self-approval when approved is set and selfApproval(-5) otherwise.
    const char *name;
    std::function<QString(ReturnShop &)> setUp;   // the sale to return
    QMap<int, double> units;
    const char *reason;
    PaySplit refund;
    bool approved;
    const char *expected;
};

class ReturnRefusal : public ::testing::TestWithParam<ReturnRefusalCase> {};

TEST_P(ReturnRefusal, NothingIsWritten)
{
    const ReturnRefusalCase c = GetParam();
    ReturnShop s;
    const QString sale = c.setUp(s);
    // Header count after setUp, which may itself have posted returns.
    const int headers = s.t.count(QStringLiteral("posbf"));
    ReturnRequest r = s.request(sale, c.units, c.refund);
    r.reason = QString::fromUtf8(c.reason);
    // Every refusal must be reported with its exact message and leave the header count as it was.
    const auto out = s.service_().post(r, c.approved ? s.self() : s.service_().selfApproval(-5));
    EXPECT_FALSE(out.result.ok);
    EXPECT_EQ(out.result.message, QString::fromUtf8(c.expected));
    EXPECT_EQ(s.t.count(QStringLiteral("posbf")), headers);
}

namespace {

QString cashSale(ReturnShop &s)
{
    s.line(s.goods, 2);
    return s.post(0, Payment::byCash(yuan("20"), yuan("20")));
}

QString storedRow(ReturnShop &s, bool paid, int uses)
{
    ShopRows::Sale sale{QStringLiteral("202612010009"), QStringLiteral("2026-12-01 10:00:00.000"), -1, yuan("10")};
    sale.paid = paid;
    sale.uses = uses;
    ShopRows::sale(s.t, sale);
    ShopRows::line(s.t, {sale.tradeNo, s.goods, 1, yuan("10"), 1, 1, yuan("10"), yuan("10")});
    return sale.tradeNo;
}

}

// Refusals cover the sale itself (unknown, pending, count use, a return, fully returned, member
// deleted), the units (none, too many, half a unit), the reason (blank after trimming), the refund
// (card never used, short, a negative part) and failed approval.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnRefusal,
    ::testing::Values(
        ReturnRefusalCase{"Unknown", [](ReturnShop &) { return QStringLiteral("209901010001"); }, {{1, 1}}, "其他", {}, true, "交易序号不存在"},
        ReturnRefusalCase{"Pending", [](ReturnShop &s) { return storedRow(s, false, 0); }, {{1, 1}}, "其他", cashOnly("10"), true, "挂单不能退货"},
        ReturnRefusalCase{"CountUse", [](ReturnShop &s) { return storedRow(s, true, 1); }, {{1, 1}}, "其他", cashOnly("10"), true,
                "计次消费单不能退货"},
        ReturnRefusalCase{"AReturn",
                [](ReturnShop &s) {
                    const QString sale = cashSale(s);
                    // The case returns the return's own trade number, so that number is the one
                    // refused.
                    return s.giveBack(sale, {{1, 1}}, cashOnly("10")).tradeNo;
                },
                {{1, 1}}, "其他", cashOnly("10"), true, "退货单不能再退货"},
        ReturnRefusalCase{"AllBack",
                [](ReturnShop &s) {
                    const QString sale = cashSale(s);
                    // Returns both units first, so nothing is left.
                    s.giveBack(sale, {{1, 2}}, cashOnly("20"));
                    return sale;
                },
                {{1, 1}}, "其他", cashOnly("10"), true, "该单已全部退货"},
        ReturnRefusalCase{"MemberGone",
                [](ReturnShop &s) {
                    const qlonglong vip = s.member("0");
                    s.line(s.goods, 1);
                    const QString sale = s.post(vip, Payment::byCash(yuan("10"), yuan("10")));
                    // Deletes the member after the sale, so the return has no card to credit.
                    s.t.exec(QStringLiteral("delete from basvip"));
                    return sale;
                },
                {{1, 1}}, "其他", cashOnly("10"), true, "该会员已不存在，不能退货"},
        ReturnRefusalCase{"NoUnits", cashSale, {{1, 0}}, "其他", {}, true, "请录入退货数量"},
        ReturnRefusalCase{"TooManyUnits", cashSale, {{1, 3}}, "其他", cashOnly("30"), true, "第1行退货数量超出可退数量"},
        ReturnRefusalCase{"HalfAUnit", cashSale, {{1, 0.5}}, "其他", cashOnly("5"), true, "第1行退货数量超出可退数量"},
        ReturnRefusalCase{"NoReason", cashSale, {{1, 1}}, "  ", cashOnly("10"), true, "请录入退货原因"},
        ReturnRefusalCase{"CardNeverPaid", cashSale, {{1, 1}}, "其他", {yuan("10"), {}, {}, {}}, true, "退款不能超过原单该方式付款"},
        ReturnRefusalCase{"ShortRefund", cashSale, {{1, 1}}, "其他", cashOnly("9"), true, "退款金额与退货金额不符"},
        ReturnRefusalCase{"NegativePart", cashSale, {{1, 1}}, "其他", {{}, yuan("20"), yuan("-10"), {}}, true, "退款金额不能为负数"},
        ReturnRefusalCase{"NotApproved", cashSale, {{1, 1}}, "其他", cashOnly("10"), false, "授权失败"}),
    CaseName());

TEST(ReturnApproval, TheDrawersRightApprovesByGroupOrByAUsersPassword)
{
    ReturnShop s;
    // A cashier group and a user in it, to show that group membership alone gives no right to
    // approve.
    s.t.exec(QStringLiteral("insert into s00201(zno,zname) values('C','收银组')"));
    const int cashiers = s.t.scalar(QStringLiteral("select zid from s00201 where zno='C'")).toInt();
    Query u(s.t.db(), QStringLiteral("insert into s00202(userno,username,pwd,optid) values('c1','小王',:A,:B)"));
    u.bind(QStringLiteral(":A"), PasswordHash::hash(QStringLiteral("1234"))).bind(QStringLiteral(":B"), cashiers);
    ASSERT_TRUE(u.exec());
    SaleReturnService r = s.service_();
    EXPECT_TRUE(r.selfApproval(1).valid());
    // Self-approval for group 1 is valid; for the cashier group it is not.
    EXPECT_FALSE(r.selfApproval(cashiers).valid());

    // The user number is trimmed; a wrong password, a user without the right and an unknown user
    // all give an invalid approval with an empty name.
    const struct { const char *userNo; QString password; bool valid; const char *name; } cases[] = {
        {"administrator", TestAdminPassword, true, "系统管理员"},
        {" administrator ", TestAdminPassword, true, "系统管理员"},
        {"administrator", QStringLiteral("wrong"), false, ""},
        {"c1", QStringLiteral("1234"), false, ""},   // no right to answer for the drawer
        {"nobody", QString(), false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userNo);
        const ReturnApproval a = r.approve(QString::fromUtf8(c.userNo), c.password);
        EXPECT_EQ(a.valid(), c.valid);
        EXPECT_EQ(a.approver(), QString::fromUtf8(c.name));
    }

    const QString sale = cashSale(s);
    // An approval from a named user adds the approver's name to the return's description.
    const auto out = r.post(s.request(sale, {{1, 1}}, cashOnly("10")), r.approve(Admin, TestAdminPassword));
    ASSERT_TRUE(out.result.ok);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select dsc from posbf where uid='%1'").arg(out.tradeNo)).toString(),
              QStringLiteral("退货【原单%1】质量问题（授权：系统管理员）").arg(sale));
    // reasonOf takes back only the reason, without the original number or the approver.
    EXPECT_EQ(SaleReturnService::reasonOf(QStringLiteral("退货【原单%1】质量问题（授权：系统管理员）").arg(sale)),
              QStringLiteral("质量问题"));
}

// A return takes its money off the period's figures but is no visit: the ranking counts and
// averages sales only, and a member whose last sale is old stays dormant after a recent return.
TEST(SaleReturn, VisitCountsLeaveReturnsOut)
{
    ReturnShop s;
    // Member with a card balance of 5 and prior totals of 100, one visit and 10 points.
    const qlonglong vip = ShopRows::member(s.t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                                 QStringLiteral("普通"), yuan("5"), yuan("100"), 1, 10});
    ShopRows::sale(s.t, {QStringLiteral("202612010001"), QStringLiteral("2026-12-01 10:00:00.000"), vip, yuan("100")});
    ShopRows::line(s.t, {QStringLiteral("202612010001"), s.goods, 1, yuan("10"), 1, 10, yuan("10"), yuan("100")});
    // Four of ten units, 40 in cash, returned nine days after the sale.
    ReturnRequest r = s.request(QStringLiteral("202612010001"), {{1, 4}}, cashOnly("40"));
    r.date = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
    const auto out = s.service_().post(r, s.self());
    ASSERT_TRUE(out.result.ok) << out.result.message.toStdString() << out.pointsQuestion.toStdString();

    StatisticsService stats(s.t.db());
    for (const Statistics::RankingSort sort : {Statistics::RankingSort::PeriodCount, Statistics::RankingSort::TotalAmount}) {
        SCOPED_TRACE(int(sort));
        Statistics::RankingConditions c;
        c.period = Statistics::TimeRange::days(QDate(2026, 12, 1), QDate(2026, 12, 31));
        c.sort = sort;
        c.top = 1;   // with one member the ranking walks the members for the all-time figure
        const RecordSet rows = stats.rankingRows(c, nullptr);
        ASSERT_EQ(rows.rowCount(), 1);
        // One visit, 100 − 40 = 60 spent, and an average of 60 per visit, since the return counts
        // as no visit.
        EXPECT_EQ(rows.value(0, QStringLiteral("NUM")).toInt(), 1);
        EXPECT_EQ(Money::fromStored(rows.value(0, QStringLiteral("XFAMT"))), yuan("60"));
        EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("AVGPRC")).toDouble(), yuan("60").toStored().toDouble());
    }
    const RecordSet recent = StatisticsService::allRows(
        s.t.db(), StatisticsService::recentConsumption({5, QStringLiteral("8001"), {}, QDate(2026, 12, 12)}));
    ASSERT_EQ(recent.rowCount(), 1);
    EXPECT_TRUE(recent.value(0, QStringLiteral("LASTXFDAY")).toString().startsWith(QStringLiteral("2026-12-01")))
        << recent.value(0, QStringLiteral("LASTXFDAY")).toString().toStdString();
    const RecordSet dormant = StatisticsService::allRows(
        s.t.db(), AutoReminders::dormantQuery(QDateTime(QDate(2026, 12, 12), QTime(10, 0)), 5));
    ASSERT_EQ(dormant.rowCount(), 1);
    EXPECT_EQ(dormant.value(0, QStringLiteral("XFDAY")).toInt(), 11);
}
