/*
 * Checks CardMoneyService's card money operations against a test database. Recharges credit the
 * amount paid times the member's scheme ratio and write one movement row. Transfers move money
 * between two cards and write a row for each card. Card replacement works through its refusals
 * before storing the trimmed new number and a hashed password. Most tests take every row with
 * everyRow before the call and, when the call is refused or failWrites makes a write fail, expect
 * changedRows to report nothing. Amounts are compared in units, with one yuan as 10000 units, so a
 * balance of "20" is 200000.
 */
#include "CardFixtures.h"
#include "TestDatabase.h"
#include "data/AppSettings.h"
#include "members/CardMoneyService.h"
#include "members/MemberService.h"
#include "printing/Receipt.h"
#include "security/PasswordHash.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace cards;

namespace {

// One recharge scenario: text amounts go through yuan(), expected results are in units, and on
// refusal only ok and the scheme's refusal text are checked.
struct RechargeCase
{
    const char *name;
    QVariant ratio;          // null: the member's scheme is not in the scheme table
    const char *balance;
    const char *paid;
    bool ok;
    qint64 balanceAfter;     // units
    qint64 bonus;            // YHAMT, units
    const char *ratioText;
};

class Recharges : public ::testing::TestWithParam<RechargeCase> {};

}

TEST_P(Recharges, CreditsPaidTimesTheSchemeRatioWithOneMovementRow)
{
    const RechargeCase &c = GetParam();
    TestDatabase t;
    const QString scheme = QStringLiteral("测试方案");
    // Only missing_scheme leaves the member's scheme out of the scheme table: a null ratio adds no
    // scheme row unless the case is ratio_null, which stores a scheme whose ratio is null.
    if (!c.ratio.isNull() || QString::fromLatin1(c.name) == u"ratio_null")
        addScheme(t, scheme, c.ratio);
    // Member 8001 starts at c.balance and is tied to the scheme by name, whether or not that
    // scheme row exists.
    const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), c.balance, 0, scheme);
    // Snapshot of every row, compared after a refusal to show that nothing was written.
    const QStringList before = t.everyRow();

    CardMoneyService::Recharge done;
    const OpResult r = CardMoneyService(t.db()).recharge(vip, yuan(c.paid), QStringLiteral("张三"), &done);
    ASSERT_EQ(r.ok, c.ok) << qPrintable(r.message);
    if (!c.ok) {
        // A ratio of 0 or null is refused with the text naming the scheme, while a missing scheme
        // is not refused and counts as ratio 1.
        EXPECT_EQ(r.message, MemberService::unusableRatioText(scheme));
        EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
        return;
    }
    EXPECT_EQ(r.message, QStringLiteral("充值成功"));
    // Worked example, ratio_1_5: 100 paid at 1.5 credits 150 yuan, so 20 yuan (200000) becomes
    // 1700000 and the bonus is 500000.
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip")).toLongLong(), c.balanceAfter);
    ASSERT_EQ(t.count(QStringLiteral("basvipadup")), 1);
    // amt keeps what was paid, not what was credited; the extra goes to yhamt.
    EXPECT_EQ(t.scalar(QStringLiteral("select amt from basvipadup")).toLongLong(), yuan(c.paid).units());
    EXPECT_EQ(t.scalar(QStringLiteral("select yhamt from basvipadup")).toLongLong(), c.bonus);
    // Paid and bonus add up to what was credited, to the unit.
    EXPECT_EQ(yuan(c.paid).units() + c.bonus, c.balanceAfter - yuan(c.balance).units());
    // bamt holds the balance from before the recharge.
    EXPECT_EQ(t.scalar(QStringLiteral("select bamt from basvipadup")).toLongLong(), yuan(c.balance).units());
    // Description, operator and member id are joined so that one query checks all three.
    EXPECT_EQ(t.scalar(QStringLiteral("select dsc||'/'||lrpsn||'/'||vipid from basvipadup")).toString(),
              QStringLiteral("会员充值/张三/%1").arg(vip));
    // done carries what the receipt body is built from: the ratio text, the member as it was
    // before, and the amount credited.
    EXPECT_EQ(done.ratioText, QString::fromUtf8(c.ratioText));
    EXPECT_EQ(done.before.balance, yuan(c.balance));
    EXPECT_EQ(done.credited.units(), c.balanceAfter - yuan(c.balance).units());
}

// Negative and zero payments are accepted and follow the same formula: -10 at 1.5 credits -15
// yuan, so 200000 becomes 50000 with a bonus of -50000. Ratios are shown to two places but applied
// whole: 1.125 shows as 1.13, yet 100 paid credits 1125000. Likewise 1.3333 on 0.1 yuan (1000
// units) credits 1333 units, a bonus of 333. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    CardMoney, Recharges,
    ::testing::Values(
        RechargeCase{"ratio_1_5", 1.5, "20", "100", true, 1700000, 500000, "实际款=所付存款 * 1.5"},
        RechargeCase{"missing_scheme", QVariant(), "0", "30", true, 300000, 0, "实际款=所付存款 * 1"},
        RechargeCase{"ratio_0", 0.0, "20", "100", false, 0, 0, ""},
        RechargeCase{"ratio_null", QVariant(), "20", "100", false, 0, 0, ""},
        RechargeCase{"negative", 1.5, "20", "-10", true, 50000, -50000, "实际款=所付存款 * 1.5"},
        RechargeCase{"zero", 2.0, "20", "0", true, 200000, 0, "实际款=所付存款 * 2"},
        RechargeCase{"ratio_rounded_in_text", 1.125, "0", "100", true, 1125000, 125000, "实际款=所付存款 * 1.13"},
        RechargeCase{"a_tenth_at_a_third_more", 1.3333, "0.1", "0.1", true, 2333, 333, "实际款=所付存款 * 1.33"}),
    [](const auto &info) { return std::string(info.param.name); });

// The member row is deleted after its id is taken, so the recharge finds no member, answers with
// goneText and writes no movement row.
TEST(CardMoney, RechargeOfAMemberDeletedMeanwhileWritesNothing)
{
    TestDatabase t;
    const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "20");
    t.exec(QStringLiteral("delete from basvip"));
    const OpResult r = CardMoneyService(t.db()).recharge(vip, yuan("100"), QStringLiteral("张三"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, MemberService::goneText());
    EXPECT_EQ(t.count(QStringLiteral("basvipadup")), 0);
}

TEST(CardMoney, RechargeFailingPartWayLeavesNoTrace)
{
    // One case for each write of a recharge, the movement insert and the balance update, with no
    // condition on which row fails.
    const FailingWrite writes[] = {{"insert", "basvipadup", nullptr}, {"update", "basvip", nullptr}};
    for (const FailingWrite &w : writes) {
        SCOPED_TRACE(std::string(w.event) + " " + w.table);
        TestDatabase t;
        const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "20");
        failWrites(t, QString::fromLatin1(w.event), QString::fromLatin1(w.table));
        const QStringList before = t.everyRow();
        const OpResult r = CardMoneyService(t.db()).recharge(vip, yuan("100"), QStringLiteral("张三"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("错误原因：磁盘已满"));
        // Whichever write fails, the other must not remain: no balance change without its row, and
        // no row without the balance change.
        EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
    }
}

TEST(CardMoney, RechargeReceiptByteForByte)
{
    TestDatabase t;
    AppSettings settings;
    settings.shopHeading = QStringLiteral("美发店");
    settings.footer1 = QStringLiteral("谢谢惠顾");
    addScheme(t, QStringLiteral("金卡"), 1.5);
    const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "20", 0, QStringLiteral("金卡"));
    CardMoneyService::Recharge done;
    ASSERT_TRUE(CardMoneyService(t.db()).recharge(vip, yuan("100"), QStringLiteral("张三"), &done).ok);
    // The receipt is composed with a fixed date and time so that its bytes can equal the stored
    // fixture.
    const QByteArray file = ReceiptPrinter(settings, t.dir())
                                .compose(QStringLiteral("张三"), QStringLiteral("充值日期:"),
                                         QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)),
                                         CardMoneyService::rechargeReceiptBody(done));
    QFile expected(QStringLiteral(VIPPOS_FIXTURES "/cz_file.bin"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Any change in the wording, layout or encoding of the recharge receipt breaks this byte
    // comparison.
    EXPECT_EQ(file, expected.readAll());
}

namespace {

// Transfers always go from card A01 (80 yuan, 800000 units) to the chosen card; B02 starts at 5
// yuan (50000).
struct TransferCase
{
    const char *name;
    int to;              // 0: none chosen, 1: the giving card itself, 2: the other card
    const char *amount;
    const char *message;
    qint64 fromAfter;    // units; when refused, the balances stay
    qint64 toAfter;
};

class Transfers : public ::testing::TestWithParam<TransferCase> {};

}

TEST_P(Transfers, BothBalancesAndBothRowsOrNothing)
{
    const TransferCase &c = GetParam();
    TestDatabase t;
    const qlonglong a = addMember(t, QStringLiteral("A01"), QStringLiteral("甲"), "80");
    const qlonglong b = addMember(t, QStringLiteral("B02"), QStringLiteral("乙"), "5");
    const QStringList before = t.everyRow();
    // 0 passes id 0 as no card chosen, 1 passes the giving card itself, and 2 passes B02.
    const qlonglong to = c.to == 0 ? 0 : c.to == 1 ? a : b;
    const OpResult r = CardMoneyService(t.db()).transfer(a, to, yuan(c.amount));
    // The message is checked for every case, successes included.
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(a)).toLongLong(), c.fromAfter);
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(b)).toLongLong(), c.toAfter);
    // A refused transfer leaves both balances and every other row as they were.
    if (!r.ok) {
        EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
        return;
    }
    const qint64 moved = yuan(c.amount).units();
    // Each card gets one row: the receiving card's amt is +moved and the giving card's is -moved.
    // For both, yhamt is 0, bamt is that card's balance before (50000 and 800000), and lrpsn is 1.
    EXPECT_EQ(t.scalar(QStringLiteral("select amt||'/'||yhamt||'/'||bamt||'/'||lrpsn||'/'||dsc from basvipadup where vipid=%1").arg(b))
                  .toString(),
              QStringLiteral("%1/0/50000/1/由卡号【A01】转入").arg(moved));
    EXPECT_EQ(t.scalar(QStringLiteral("select amt||'/'||yhamt||'/'||bamt||'/'||lrpsn||'/'||dsc from basvipadup where vipid=%1").arg(a))
                  .toString(),
              QStringLiteral("%1/0/800000/1/转入卡号为【B02】").arg(-moved));
}

// partial: 30.5 yuan is 305000 units, so A01 falls to 495000 and B02 rises to 355000. A transfer
// above the balance is allowed and leaves A01 negative: 100 from 80 gives -200000.
INSTANTIATE_TEST_SUITE_P(
    CardMoney, Transfers,
    ::testing::Values(TransferCase{"whole", 2, "80", "转账成功！", 0, 850000},
                      TransferCase{"partial", 2, "30.5", "转账成功！", 495000, 355000},
                      TransferCase{"above_balance_goes_negative", 2, "100", "转账成功！", -200000, 1050000},
                      TransferCase{"same_card", 1, "10", "不允许做同一张卡的转换", 800000, 50000},
                      TransferCase{"none_chosen", 0, "10", "请选择转入会员卡", 800000, 50000},
                      TransferCase{"zero", 2, "0", "转账金额必须大于0", 800000, 50000},
                      TransferCase{"negative", 2, "-10", "转账金额必须大于0", 800000, 50000}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CardMoney, TransferFailingAtEachWriteLeavesNoTrace)
{
    // Receiving card credited, its row, the giving card's row, the giving card debited.
    const FailingWrite writes[] = {{"update", "basvip", "new.vipid=%2"},
                                   {"insert", "basvipadup", "new.vipid=%2"},
                                   {"insert", "basvipadup", "new.vipid=%1"},
                                   {"update", "basvip", "new.vipid=%1"}};
    for (const FailingWrite &w : writes) {
        TestDatabase t;
        const qlonglong a = addMember(t, QStringLiteral("A01"), QStringLiteral("甲"), "80");
        const qlonglong b = addMember(t, QStringLiteral("B02"), QStringLiteral("乙"), "5");
        // The condition is filled with the two ids, %1 for the giving card and %2 for the
        // receiving one, so each case fails a write for one card only.
        const QString when = QString::fromLatin1(w.when).arg(a).arg(b);
        SCOPED_TRACE(std::string(w.event) + " " + w.table + " " + when.toStdString());
        failWrites(t, QString::fromLatin1(w.event), QString::fromLatin1(w.table), when);
        const QStringList before = t.everyRow();
        const OpResult r = CardMoneyService(t.db()).transfer(a, b, yuan("30"));
        EXPECT_EQ(r.message, QStringLiteral("错误原因：磁盘已满"));
        // Even when the last write fails, the receiving card keeps neither its credit nor its row.
        EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
    }
}

TEST(CardMoney, ReplacementRefusalsInOrderThenTheNewNumberAndPassword)
{
    TestDatabase t;
    const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"), "20");
    addMember(t, QStringLiteral("9000"), QStringLiteral("王五"));
    // The old card password is stored as a hash of 123, so only the oldPwd 123 passes the old
    // password check.
    t.exec(QStringLiteral("update basvip set pwd='%1' where vipid=%2").arg(PasswordHash::hash(QStringLiteral("123")), QString::number(vip)));
    CardMoneyService cards(t.db());
    // The number is trimmed before the duplicate check, so " 9000 " matches 9000, and the member's
    // own current number 8001 counts as taken too.
    struct C { const char *number; const char *oldPwd; const char *newPwd; const char *confirm; const char *message; };
    // Each case also breaks every later rule, so the first rule broken is the one told.
    const C refusals[] = {
        {"  ", "x", "a", "b", "新卡卡号不允许为空"},
        {" 9000 ", "x", "a", "b", "新卡号【9000】已存在"},
        {"8001", "x", "a", "b", "新卡号【8001】已存在"},
        {"8002", "x", "a", "b", "旧卡密码错误！"},
        {"8002", "123", "a", "b", "新卡密码与确认密码不符！"},
    };
    // One snapshot serves every refusal, since none of them may change a row.
    const QStringList before = t.everyRow();
    for (const C &c : refusals) {
        SCOPED_TRACE(c.message);
        const OpResult r = cards.replaceCard(vip, QString::fromUtf8(c.number), QString::fromUtf8(c.oldPwd),
                                             QString::fromUtf8(c.newPwd), QString::fromUtf8(c.confirm));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
    }
    // Surrounding spaces are trimmed before the number is stored, and the new password is kept as
    // a hash that passwordMatches accepts.
    const OpResult r = cards.replaceCard(vip, QStringLiteral(" 8002 "), QStringLiteral("123"), QStringLiteral("新密码"),
                                         QStringLiteral("新密码"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("换卡成功！"));
    EXPECT_EQ(t.scalar(QStringLiteral("select vipno from basvip where vipid=%1").arg(vip)).toString(), QStringLiteral("8002"));
    const QString stored = MemberService(t.db()).storedPassword(vip);
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(MemberService::passwordMatches(stored, QStringLiteral("新密码")));
    // Balance and history stay with the member.
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip where vipid=%1").arg(vip)).toLongLong(), 200000);
}

TEST(CardMoney, ReplacementWithoutPasswordsKeepsNone)
{
    TestDatabase t;
    const qlonglong vip = addMember(t, QStringLiteral("8001"), QStringLiteral("李四"));
    // With the old, new and confirm passwords all empty, the replacement passes the password
    // checks.
    const OpResult r = CardMoneyService(t.db()).replaceCard(vip, QStringLiteral("8009"), {}, {}, {});
    ASSERT_TRUE(r.ok) << qPrintable(r.message);
    // The stored password stays empty, and an empty password still matches it.
    EXPECT_TRUE(MemberService(t.db()).storedPassword(vip).isEmpty());
    EXPECT_TRUE(MemberService::passwordMatches(MemberService(t.db()).storedPassword(vip), QString()));

    // Then the basvip update is made to fail: the error text comes back and the number stays 8009.
    failWrites(t, QStringLiteral("update"), QStringLiteral("basvip"));
    const QStringList before = t.everyRow();
    const OpResult failed = CardMoneyService(t.db()).replaceCard(vip, QStringLiteral("8010"), {}, {}, {});
    EXPECT_EQ(failed.message, QStringLiteral("错误原因：磁盘已满"));
    EXPECT_EQ(changedRows(before, t.everyRow()), QStringList());
}
