#include "TestDatabase.h"
#include "TestRows.h"
#include "checkout/CommissionService.h"

#include <gtest/gtest.h>

namespace {

// One step of the commission dialog's work on a line of the cart: a share added or deleted, the
// rest of the quota read, or the writes made to fail from here on.
struct Step
{
    // Steps run in order against one service and one database. sno picks the line and staff the
    // staff id. amount is the share, or for Left the amount expected to remain.
    enum What { Add, Delete, Left, FailWrites } what;
    int sno = 1;
    qlonglong staff = 0;
    Money amount = {};
    const char16_t *refusal = u"";   // for Add: empty when the share is taken
};

struct Script
{
    const char *name;
    std::vector<Step> steps;
    QStringList line1;   // the shares the dialog lists for each line: staff id | name | mode | share
    QStringList line2 = {};
};

// Names the script in gtest output instead of printing its bytes.
void PrintTo(const Script &s, std::ostream *os)
{
    *os << s.name;
}

// Formats each listed share as UID | PSNNAME | TCFS | TCAMT, so whole listings compare as string
// lists.
QStringList listed(const RecordSet &rs)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << QStringList{rs.value(r, QStringLiteral("UID")).toString(), rs.value(r, QStringLiteral("PSNNAME")).toString(),
                           rs.value(r, QStringLiteral("TCFS")).toString(), rs.value(r, QStringLiteral("TCAMT")).toString()}
                   .join(QStringLiteral(" | "));
    return out;
}

}

class CommissionShares : public ::testing::TestWithParam<Script> {};

// A quota of 10 per unit on line 1 and on line 2 of one product, three staff to share it.
TEST_P(CommissionShares, StayWithinTheQuotaOfTheirLine)
{
    const Script &script = GetParam();
    TestDatabase t;
    t.exec(QStringLiteral("insert into b07(psnno,psnname) values('1','张三'),('2','李四'),('3','王五')"));
    CommissionService service(t.db());
    // Every line is in 提成按金额 mode with a quota of 10.
    const auto line = [](int sno) { return CommissionLine{7, sno, QStringLiteral("提成按金额"), 10}; };
    int n = 0;
    for (const Step &s : script.steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        switch (s.what) {
        case Step::Add: {
            const OpResult r = service.addShare(line(s.sno), s.staff, s.amount);
            // A step expects success exactly when its refusal is empty, and the message must match
            // either way.
            EXPECT_EQ(r.ok, !*s.refusal);
            EXPECT_EQ(r.message, QString::fromUtf16(s.refusal));
            break;
        }
        case Step::Delete: EXPECT_TRUE(service.deleteShare(7, s.sno, s.staff).ok); break;
        case Step::Left: EXPECT_EQ(service.remaining(line(s.sno)), s.amount); break;
        // Both triggers are needed: a share for staff already on the line updates their row, while
        // new staff insert one.
        case Step::FailWrites:
            t.failWrites(QStringLiteral("before update on tmppos2"), QStringLiteral("磁盘已满"));
            t.failWrites(QStringLiteral("before insert on tmppos2"), QStringLiteral("磁盘已满"));
            break;
        }
    }
    EXPECT_EQ(listed(service.shares(7, 1)), script.line1);
    EXPECT_EQ(listed(service.shares(7, 2)), script.line2);
}

using S = Step;
// The refusal for a share above what is left.
const char16_t *TooMuch = u"分配不允许大于剩余部分";

// Amounts are Money, so 0.1 + 0.2 adds up to exactly 0.3 and 10 − 5 − 0.3 leaves 4.7. With 1 left,
// 1.0001 is one unit over and refused, while exactly 1 is taken. After a failed write, staff 1
// still holds 2 and staff 2 has nothing.
INSTANTIATE_TEST_SUITE_P(
    Scripts, CommissionShares,
    ::testing::Values(
        Script{"two staff share the whole quota",
               {{S::Add, 1, 1, "6"_yuan}, {S::Left, 1, 0, "4"_yuan}, {S::Add, 1, 2, "4"_yuan}, {S::Left, 1, 0, "0"_yuan}},
               {QStringLiteral("1 | 张三 | 提成按金额 | 6"), QStringLiteral("2 | 李四 | 提成按金额 | 4")}},
        // Tenths add up exactly.
        Script{"a second share of the same staff joins the row",
               {{S::Add, 1, 3, "3"_yuan}, {S::Add, 1, 3, "2"_yuan}, {S::Add, 1, 1, "0.1"_yuan}, {S::Add, 1, 1, "0.2"_yuan},
                {S::Left, 1, 0, "4.7"_yuan}},
               {QStringLiteral("3 | 王五 | 提成按金额 | 5"), QStringLiteral("1 | 张三 | 提成按金额 | 0.3")}},
        Script{"a share of nothing stores nothing", {{S::Add, 1, 1, "0"_yuan}, {S::Left, 1, 0, "10"_yuan}}, {}},
        Script{"more than is left, or less than nothing, is refused",
               {{S::Add, 1, 1, "6"_yuan}, {S::Add, 1, 2, "3"_yuan}, {S::Left, 1, 0, "1"_yuan},
                {S::Add, 1, 3, "1.5"_yuan, TooMuch}, {S::Add, 1, 3, "1.0001"_yuan, TooMuch},
                {S::Add, 1, 3, "-1"_yuan, u"提成分配不能小于0"}, {S::Add, 1, 3, "1"_yuan}},
               {QStringLiteral("1 | 张三 | 提成按金额 | 6"), QStringLiteral("2 | 李四 | 提成按金额 | 3"),
                QStringLiteral("3 | 王五 | 提成按金额 | 1")}},
        Script{"each line has its own quota and a deletion takes one row",
               {{S::Add, 1, 1, "6"_yuan}, {S::Add, 2, 1, "10"_yuan}, {S::Add, 1, 2, "1"_yuan}, {S::Left, 1, 0, "3"_yuan},
                {S::Delete, 1, 1}, {S::Left, 1, 0, "9"_yuan}, {S::Left, 2, 0, "0"_yuan}},
               {QStringLiteral("2 | 李四 | 提成按金额 | 1")}, {QStringLiteral("1 | 张三 | 提成按金额 | 10")}},
        Script{"a failed write is told and changes nothing",
               {{S::Add, 1, 1, "2"_yuan}, {S::FailWrites}, {S::Add, 1, 1, "3"_yuan, u"错误原因：磁盘已满"},
                {S::Add, 1, 2, "3"_yuan, u"错误原因：磁盘已满"}},
               {QStringLiteral("1 | 张三 | 提成按金额 | 2")}}));

// What the share entry window says before a share is typed.
TEST(Commission, EntryWindowTexts)
{
    // sharedByText counts the staff already on the line. checkShare(share, remaining) refuses only
    // a share above the remaining amount; an equal one passes.
    EXPECT_EQ(CommissionService::sharedByText(2), QStringLiteral("该商品已有2个员工参与分配"));
    EXPECT_EQ(CommissionService::remainingText(CommissionService::amountMode(), "1"_yuan), QStringLiteral("提成金额还有1元"));
    const OpResult refused = CommissionService::checkShare("1.5"_yuan, "1"_yuan);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("分配不允许大于剩余部分"));
    EXPECT_TRUE(CommissionService::checkShare("1"_yuan, "1"_yuan).ok);
}

// One mode string, a quota to format, and the texts expected for it.
struct ModeCase
{
    const char *mode;
    double quota;
    const char *quotaText;
    const char *remainingText;   // for 1.25 left
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << "mode '" << c.mode << "', quota " << c.quota;
}

class CommissionModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CommissionModes, OnlyTheExactAmountTextCountsMoney)
{
    const ModeCase c = GetParam();
    const QString mode = QString::fromUtf8(c.mode);
    // The expected mode is read off the expected text: only cases whose remaining text ends in 元
    // count as amount mode.
    EXPECT_EQ(CommissionService::isAmountMode(mode), QString::fromUtf8(c.remainingText).endsWith(u'元'));
    EXPECT_EQ(CommissionService::quotaText(mode, c.quota), QString::fromUtf8(c.quotaText));
    EXPECT_EQ(CommissionService::remainingText(mode, "1.25"_yuan), QString::fromUtf8(c.remainingText));
}

// Only the exact 提成按金额 gets ￥, thousands separators and 元, with the minus sign after ￥. A trailing
// blank or an empty mode falls back to the ratio form: two plain decimals and %.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommissionModes,
    ::testing::Values(ModeCase{"提成按金额", 10, "￥10.00", "提成金额还有1.25元"},
                      ModeCase{"提成按金额", 1234567.5, "￥1,234,567.50", "提成金额还有1.25元"},
                      ModeCase{"提成按金额", -1234.5, "￥-1,234.50", "提成金额还有1.25元"},
                      ModeCase{"提成按金额", 0.5, "￥0.50", "提成金额还有1.25元"},
                      ModeCase{"提成按比例", 1234.5, "1234.50", "提成比例还有1.25%"},
                      ModeCase{"提成按比例", -3.5, "-3.50", "提成比例还有1.25%"},
                      ModeCase{"提成按金额 ", 10, "10.00", "提成比例还有1.25%"},
                      ModeCase{"", 10, "10.00", "提成比例还有1.25%"}));
