/*
 * Checks AccountHistory::query by running it through StatisticsService::allRows against rows built
 * with ShopRows helpers and direct SQL. The rows come back newest first. Each balance column is
 * worked backwards from the card's current figures, so each row shows what the card held just
 * after that movement. cell() renders each field the same way the expected strings are written,
 * and the rows are then compared cell by cell.
 */
#include "ShopRows.h"
#include "TestDatabase.h"
#include "data/Money.h"
#include "members/AccountHistory.h"
#include "reports/StatisticsService.h"

#include <gtest/gtest.h>

using ShopRows::yuan;

namespace {

// A null field becomes an empty string and the unknown marker passes through unchanged. Money
// columns are decoded from their stored form, and any other number goes through Money's short
// form, the same as amounts.
QString cell(const RecordSet &rows, int r, const char *field, bool money)
{
    const QVariant v = rows.value(r, QString::fromLatin1(field));
    if (v.isNull())
        return {};
    // This check comes before the money branch so that a money column holding the marker is never
    // parsed as an amount.
    if (v.typeId() == QMetaType::QString && v.toString() == AccountHistory::unknown())
        return v.toString();
    if (money)
        return Money::fromStored(v).toShortString();
    return v.typeId() == QMetaType::QString ? v.toString() : Money::fromDouble(v.toDouble()).toShortString();
}

}

// One member's every kind of movement, each figure stated: the newest row shows the card, each
// older one what the card held after it, "—" where nothing recorded the figure.
TEST(AccountHistory, BalancesRunBackFromTheCard)
{
    // The member starts with a balance of 150 and 7 points, the figures the newest row must show.
    // Tracing back from there: the transfer of -10 leaves 160, the exchange removes 3 points from
    // 10, the refund returns 10 and takes 1 point, and the sale of 60 with 6 points takes the card
    // from 210/5 to 150/11.
    TestDatabase t;
    const qlonglong vip = ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                               QStringLiteral("普通"), yuan("150"), {}, 0, 7});
    const qlonglong s = ShopRows::product(t, QStringLiteral("F01"), QStringLiteral("剪发"), QStringLiteral("服务类"), yuan("10"));
    const qlonglong u = ShopRows::product(t, QStringLiteral("F02"), QStringLiteral("护理"), QStringLiteral("服务类"), yuan("20"));
    const qlonglong goods = ShopRows::exchangeGoods(t, QStringLiteral("D01"), QStringLiteral("毛巾"));
    ShopRows::topUp(t, vip, QStringLiteral("2026-12-01 09:00:00.000"), yuan("100"), {}, QStringLiteral("甲"), QStringLiteral("开卡充值"));
    ShopRows::topUp(t, vip, QStringLiteral("2026-12-02 09:00:00.000"), yuan("100"), yuan("10"), QStringLiteral("甲"));
    ShopRows::topUp(t, vip, QStringLiteral("2026-12-03 09:00:00.000"), yuan("50"), {}, QStringLiteral("甲"), QStringLiteral("计次卡充值"));
    // The count-card top-up's 50 never reaches the stored balance, since its row shows a money
    // change of 0. It moves only its 5 points, which is why the points fall from 5 back to 0
    // before it.
    t.exec(QStringLiteral("update basvipadup set jf=5 where dsc='计次卡充值'"));
    ShopRows::topUp(t, vip, QStringLiteral("2026-12-08 09:00:00.000"), yuan("-10"), {}, QStringLiteral("1"),
                    QStringLiteral("转入卡号为【8002】"));
    // Count purchases: F01 bought 10 (8 left); F02 bought twice, the later row older than BUYNUM.
    t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num,buynum,docdat,lrpsn) values"
                          "(%1,%2,8,10,'2026-12-03 09:00:00.000','甲'),(%1,%3,3,null,'2026-12-02 10:00:00.000','甲'),"
                          "(%1,%3,0,3,'2026-12-01 10:00:00.000','甲')").arg(vip).arg(s).arg(u));
    // The sale of 60 shows on the card as -60. The refund of -10, which is linked to the sale
    // through refuid, shows as +10 with -1 point.
    ShopRows::sale(t, {QStringLiteral("202612040001"), QStringLiteral("2026-12-04 09:00:00.000"), vip, {}, yuan("60")});
    ShopRows::sale(t, {QStringLiteral("202612050001"), QStringLiteral("2026-12-05 09:00:00.000"), vip, {}, yuan("-10")});
    t.exec(QStringLiteral("update posbf set jf=6 where uid='202612040001'"));
    t.exec(QStringLiteral("update posbf set jf=-1,refuid='202612040001' where uid='202612050001'"));
    // Two uses of 剪发 appear as a count change of -2 with 8 left, which matches the purchase row's
    // num of 8. Before that purchase added 10, the count stood at 10.
    ShopRows::Sale uses{QStringLiteral("202612060001"), QStringLiteral("2026-12-06 09:00:00.000"), vip};
    uses.uses = 2;
    ShopRows::sale(t, uses);
    ShopRows::line(t, {QStringLiteral("202612060001"), s, 1, {}, 1, 2, {}, {}});
    ShopRows::exchange(t, vip, QStringLiteral("2026-12-07 09:00:00.000"), goods, 1, 3, 4, 0);
    // Neither a pending order nor another member's sale is a movement of this card.
    ShopRows::Sale pending{QStringLiteral("202612090001"), QStringLiteral("2026-12-09 09:00:00.000"), vip, {}, yuan("5")};
    pending.paid = false;
    ShopRows::sale(t, pending);
    // vip + 1 belongs to another member, so this sale must not appear in the list.
    ShopRows::sale(t, {QStringLiteral("202612090002"), QStringLiteral("2026-12-09 10:00:00.000"), vip + 1, {}, yuan("5")});

    QString error;
    // The error text is filled in only when the query fails, and its content is printed when the
    // assertion stops the test.
    const RecordSet rows = StatisticsService::allRows(t.db(), AccountHistory::query(vip), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // 类别|单号/说明|储值变动|储值余额|积分变动|积分余额|服务项目|次数变动|该项剩余
    const QStringList expected = {
        QStringLiteral("会员转账|转入卡号为【8002】|-10|150|0|7|||"),
        QStringLiteral("积分兑换|毛巾 × 1|0|160|-3|7|||"),
        QStringLiteral("计次消费|202612060001|0|160|0|10|剪发|-2|8"),
        QStringLiteral("退货|202612050001|10|160|-1|10|||"),
        QStringLiteral("消费|202612040001|-60|150|6|11|||"),
        QStringLiteral("计次购买||0|210|0|5|剪发|10|10"),
        QStringLiteral("计次卡充值||0|210|5|5|||"),
        QStringLiteral("计次购买||0|210|0|0|护理|—|3"),
        QStringLiteral("会员充值||110|210|0|0|||"),
        QStringLiteral("计次购买||0|100|0|0|护理|3|"),
        QStringLiteral("开卡充值||100|100|0|0|||"),
        QStringLiteral("期初|||0||0|||"),
    };
    // Twelve rows means ten movements plus the opening row, which leaves out the unpaid order and
    // the other member's sale. For 护理, the purchase with a null buynum shows "—". Because of that
    // gap, the older purchase gets a count change of 3 but no remaining count.
    ASSERT_EQ(rows.rowCount(), expected.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const QString got = QStringList{cell(rows, r, "KIND", false), cell(rows, r, "REF", false), cell(rows, r, "DAMT", true),
                                        cell(rows, r, "BAMT", true), cell(rows, r, "DJF", false), cell(rows, r, "BJF", false),
                                        cell(rows, r, "PLUNAME", false), cell(rows, r, "DNUM", false), cell(rows, r, "BNUM", false)}
                                .join(u'|');
        EXPECT_EQ(got, expected[r]);
    }
}

// A sale whose points nobody recorded shows "—", and the points balance is empty from there back.
TEST(AccountHistory, AnUnrecordedFigureLeavesOlderBalancesEmpty)
{
    // Working back from 40 and 12: the sale of 10 with 1 point leaves 50 and 11. The sale of 50
    // has no recorded points, so the top-up's points balance and the opening points are both
    // empty. The money chain is unaffected and runs on to 100 and then 0.
    TestDatabase t;
    const qlonglong vip = ShopRows::member(t, {QStringLiteral("8001"), QStringLiteral("李丽"), QStringLiteral("普通会员"),
                                               QStringLiteral("普通"), yuan("40"), {}, 0, 12});
    ShopRows::topUp(t, vip, QStringLiteral("2026-12-01 09:00:00.000"), yuan("100"), {}, QStringLiteral("甲"), QStringLiteral("开卡充值"));
    ShopRows::sale(t, {QStringLiteral("202612020001"), QStringLiteral("2026-12-02 09:00:00.000"), vip, {}, yuan("50")});   // JF null
    ShopRows::sale(t, {QStringLiteral("202612030001"), QStringLiteral("2026-12-03 09:00:00.000"), vip, {}, yuan("10")});
    t.exec(QStringLiteral("update posbf set jf=1 where uid='202612030001'"));
    const RecordSet rows = StatisticsService::allRows(t.db(), AccountHistory::query(vip));
    ASSERT_EQ(rows.rowCount(), 4);
    const char *points[][2] = {{"1", "12"}, {"—", "11"}, {"0", ""}, {"", ""}};
    const char *money[][2] = {{"-10", "40"}, {"-50", "50"}, {"100", "100"}, {"", "0"}};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(rows, r, "DJF", false), QString::fromUtf8(points[r][0]));
        EXPECT_EQ(cell(rows, r, "BJF", false), QString::fromUtf8(points[r][1]));
        EXPECT_EQ(cell(rows, r, "DAMT", true), QString::fromUtf8(money[r][0]));
        EXPECT_EQ(cell(rows, r, "BAMT", true), QString::fromUtf8(money[r][1]));
    }
}
