#include "TestDatabase.h"
#include "checkout/CommissionService.h"

#include <gtest/gtest.h>

namespace {

Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct Shares
{
    Shares()
    {
        t.exec(QStringLiteral("insert into b07(psnno,psnname) values('1','张三'),('2','李四'),('3','王五')"));
    }
    // staff id -> share, in entry order, as the line lists them
    QList<std::pair<qlonglong, QString>> listed(const CommissionLine &l)
    {
        QList<std::pair<qlonglong, QString>> out;
        const RecordSet rs = service.shares(l.pluId, l.sno);
        for (int r = 0; r < rs.rowCount(); ++r)
            out.append({rs.value(r, QStringLiteral("UID")).toLongLong(),
                        Money::fromDouble(rs.value(r, QStringLiteral("TCAMT")).toDouble()).toShortString()});
        return out;
    }

    TestDatabase t;
    CommissionService service{t.db()};
    CommissionLine line{7, 1, QStringLiteral("提成按金额"), 10};
};

}

TEST(Commission, SharesUpToTheQuotaTwoStaff)
{
    Shares s;
    EXPECT_TRUE(s.service.addShare(s.line, 1, m("6")));
    EXPECT_EQ(s.service.remaining(s.line), m("4"));
    EXPECT_TRUE(s.service.addShare(s.line, 2, m("4")));   // equal to what is left
    EXPECT_EQ(s.listed(s.line), (QList<std::pair<qlonglong, QString>>{{1, QStringLiteral("6")}, {2, QStringLiteral("4")}}));
    EXPECT_EQ(s.service.remaining(s.line), Money());
    EXPECT_EQ(s.t.scalar(QStringLiteral("select group_concat(tcfs) from tmppos2")).toString(),
              QStringLiteral("提成按金额,提成按金额"));
}

TEST(Commission, SecondShareOfTheSameStaffJoinsTheRow)
{
    Shares s;
    EXPECT_TRUE(s.service.addShare(s.line, 3, m("3")));
    EXPECT_TRUE(s.service.addShare(s.line, 3, m("2")));
    EXPECT_EQ(s.listed(s.line), (QList<std::pair<qlonglong, QString>>{{3, QStringLiteral("5")}}));
    // Sums of tenths stay exact.
    EXPECT_TRUE(s.service.addShare(s.line, 1, m("0.1")));
    EXPECT_TRUE(s.service.addShare(s.line, 1, m("0.2")));
    EXPECT_EQ(s.t.scalar(QStringLiteral("select tcamt from tmppos2 where psnid=1")).toDouble(), 0.3);
    EXPECT_EQ(s.service.remaining(s.line), m("4.7"));
}

TEST(Commission, ShareOfZeroStoresNothing)
{
    Shares s;
    const OpResult r = s.service.addShare(s.line, 1, Money());
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(s.t.count(QStringLiteral("tmppos2")), 0);
}

TEST(Commission, ShareAboveTheRemainingQuotaIsRefused)
{
    Shares s;
    s.service.addShare(s.line, 1, m("6"));
    s.service.addShare(s.line, 2, m("3"));
    EXPECT_EQ(s.service.remaining(s.line), m("1"));
    EXPECT_EQ(CommissionService::remainingText(s.line.mode, s.service.remaining(s.line)), QStringLiteral("提成金额还有1元"));
    EXPECT_EQ(CommissionService::sharedByText(2), QStringLiteral("该商品已有2个员工参与分配"));
    for (const OpResult &r : {CommissionService::checkShare(m("1.5"), m("1")), s.service.addShare(s.line, 3, m("1.5"))}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("分配不允许大于剩余部分"));
    }
    EXPECT_TRUE(CommissionService::checkShare(m("1"), m("1")));
    EXPECT_FALSE(s.service.addShare(s.line, 3, m("1.0001")));
    EXPECT_EQ(s.service.addShare(s.line, 3, m("-1")).message, QStringLiteral("提成分配不能小于0"));
    EXPECT_EQ(s.t.count(QStringLiteral("tmppos2")), 2);
}

TEST(Commission, LinesKeepTheirOwnSharesAndDeletionTakesOneRow)
{
    Shares s;
    CommissionLine second = s.line;
    second.sno = 2;
    s.service.addShare(s.line, 1, m("6"));
    s.service.addShare(second, 1, m("10"));   // the other line's quota is its own
    s.service.addShare(s.line, 2, m("1"));
    EXPECT_EQ(s.service.remaining(s.line), m("3"));
    EXPECT_TRUE(s.service.deleteShare(s.line.pluId, s.line.sno, 1));
    EXPECT_EQ(s.listed(s.line), (QList<std::pair<qlonglong, QString>>{{2, QStringLiteral("1")}}));
    EXPECT_EQ(s.listed(second), (QList<std::pair<qlonglong, QString>>{{1, QStringLiteral("10")}}));
    EXPECT_EQ(s.t.scalar(QStringLiteral("select group_concat(psnname) from b07 b join tmppos2 a on a.psnid=b.uid")).toString(),
              QStringLiteral("张三,李四"));
}

TEST(Commission, AFailedWriteIsReportedAndLeavesTheRowAsItWas)
{
    Shares s;
    s.service.addShare(s.line, 1, m("2"));
    s.t.exec(QStringLiteral("create trigger boom before update on tmppos2 begin select raise(abort,'磁盘已满'); end"));
    const OpResult r = s.service.addShare(s.line, 1, m("3"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("错误原因：磁盘已满"));
    EXPECT_EQ(s.listed(s.line), (QList<std::pair<qlonglong, QString>>{{1, QStringLiteral("2")}}));
}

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
    EXPECT_EQ(CommissionService::isAmountMode(mode), QString::fromUtf8(c.remainingText).endsWith(u'元'));
    EXPECT_EQ(CommissionService::quotaText(mode, c.quota), QString::fromUtf8(c.quotaText));
    EXPECT_EQ(CommissionService::remainingText(mode, m("1.25")), QString::fromUtf8(c.remainingText));
}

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
