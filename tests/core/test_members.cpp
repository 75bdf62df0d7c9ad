/*
 * Exercises MemberService registration, editing, card-state changes, deletion, listing and
 * card-number uniqueness, each test against a fresh TestDatabase. Results are checked through the
 * service and also by reading the tables directly with SQL. newMember fills the fields a new
 * member needs, and registered runs a whole registration and returns the new id. Amounts in the
 * tables are integer units of one ten-thousandth, so a deposit of 100 is 1000000. The scheme table
 * b02 holds a deposit ratio (ckbl) per scheme name, and registration multiplies the amount paid by
 * that ratio.
 */
#include "TestDatabase.h"
#include "data/Query.h"
#include "members/GradeService.h"
#include "members/MemberService.h"
#include "security/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

// The default scheme is expected to have a ratio that leaves the deposit unchanged, as the A2 and
// A4 cases show.
Record newMember(MemberService &s, const QString &no, const QString &scheme = QStringLiteral("普通"))
{
    Record m = s.store().newRecord();
    m.setValue(QStringLiteral("VIPNO"), no);
    m.setValue(QStringLiteral("VIPNAME"), QStringLiteral("会员") + no);
    m.setValue(QStringLiteral("HYDJ"), QStringLiteral("普通会员"));
    m.setValue(QStringLiteral("YHFS"), scheme);
    return m;
}

// EXPECT rather than ASSERT, so a failed registration is reported and the test carries on with
// whatever id m holds.
qlonglong registered(TestDatabase &t, MemberService &s, const QString &no, const char *paid = "0")
{
    Record m = newMember(s, no);
    // The text is parsed and dereferenced, so paid must be valid decimal text; the empty third
    // argument registers the card with no password.
    const OpResult r = s.registerMember(m, *Money::parse(QString::fromLatin1(paid)), {}, QStringLiteral("收银员"));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return m.id.toLongLong();
}

}

TEST(Members, RegistrationMultipliesTheDepositByTheSchemeRatio)
{
    TestDatabase t;
    MemberService s(t.db());
    t.exec(QStringLiteral("insert into b02(yhno,yhname,yhzl,ckbl) values('02','一倍半','存款优惠',1.5)"));
    struct C { const char *no; const char *scheme; const char *paid; qint64 balance; qint64 bonus; };
    // A1: 100 is 1000000 units, times 1.5 is 1500000, and the bonus is the 500000 added on top.
    // A3: 0.0003 is 3 units, times 1.5 is 4.5, which rounds to 5 with a bonus of 2.
    const C cases[] = {
        {"A1", "一倍半", "100", 1500000, 500000},
        {"A2", "普通", "0", 0, 0},
        {"A3", "一倍半", "0.0003", 5, 2},     // 0.00045 rounds to 0.0005
        {"A4", "普通", "19.99", 199900, 0},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.no);
        Record m = newMember(s, QString::fromUtf8(c.no), QString::fromUtf8(c.scheme));
        MemberService::Deposit d;
        const OpResult r = s.registerMember(m, *Money::parse(QString::fromLatin1(c.paid)), {}, QStringLiteral("王五"), &d);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(t.rows(QStringLiteral("select knamt from basvip where vipid=%1").arg(d.vipId)),
                  QStringList{QString::number(c.balance)});
        // Exactly one deposit row per registration, holding the credited amount, the bonus part,
        // zero in bamt, the operator passed in and the fixed description.
        EXPECT_EQ(t.rows(QStringLiteral("select amt,yhamt,bamt,lrpsn,dsc from basvipadup where vipid=%1").arg(d.vipId)),
                  QStringList{QStringLiteral("%1 | %2 | 0 | 王五 | 开卡充值").arg(c.balance).arg(c.bonus)});
        // docdat>'' checks the deposit row was stamped with a nonempty date.
        EXPECT_EQ(t.count(QStringLiteral("basvipadup"), QStringLiteral("vipid=%1 and docdat>''").arg(d.vipId)), 1);
    }
}

TEST(Members, SchemeRatioZeroOrEmptyIsRefusedAndNothingIsWritten)
{
    TestDatabase t;
    MemberService s(t.db());
    t.exec(QStringLiteral("insert into b02(yhno,yhname,yhzl,ckbl) values('02','零','存款优惠',0)"));
    t.exec(QStringLiteral("insert into b02(yhno,yhname,yhzl,ckbl) values('03','空','存款优惠',null)"));
    // A zero ratio, a NULL ratio and a scheme name with no row all give the same refusal naming
    // the scheme, and neither table gets a row.
    for (const QString &scheme : {QStringLiteral("零"), QStringLiteral("空"), QStringLiteral("不存在")}) {
        Record m = newMember(s, QStringLiteral("Z"), scheme);
        const OpResult r = s.registerMember(m, Money::fromYuan(100), {}, QStringLiteral("a"));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("优惠方式【%1】的存款比率必须大于0，请先在“会员卡设置”中修改").arg(scheme));
    }
    EXPECT_EQ(t.count(QStringLiteral("basvip")), 0);
    EXPECT_EQ(t.count(QStringLiteral("basvipadup")), 0);
}

TEST(Members, ADepositThatWouldOverflowIsRefusedAndNothingIsWritten)
{
    TestDatabase t;
    MemberService s(t.db());
    t.exec(QStringLiteral("insert into b02(yhno,yhname,yhzl,ckbl) values('09','巨额','存款优惠',999999999999)"));
    Record m = newMember(s, QStringLiteral("W1"), QStringLiteral("巨额"));
    // 100000 yuan is 1e9 units; times about 1e12 that is about 1e21, beyond the 64-bit range of
    // about 9.2e18, so registration is refused with Money's own message and nothing is written.
    const OpResult r = s.registerMember(m, Money::fromYuan(100000), {}, QStringLiteral("a"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, Money::tooLargeMessage());
    EXPECT_EQ(t.count(QStringLiteral("basvip")), 0);
    EXPECT_EQ(t.count(QStringLiteral("basvipadup")), 0);
    // The same ratio on a small deposit fits and is taken as it is.
    Record small = newMember(s, QStringLiteral("W2"), QStringLiteral("巨额"));
    // 1 unit times 999999999999 fits, and the product is stored unrounded.
    ASSERT_TRUE(s.registerMember(small, Money::fromUnits(1), {}, QStringLiteral("a")).ok);
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip where vipno='W2'")).toLongLong(), 999999999999LL);
}

TEST(Members, CardPasswordIsHashedAndEmptyMeansNone)
{
    TestDatabase t;
    MemberService s(t.db());
    Record with = newMember(s, QStringLiteral("P1"));
    ASSERT_TRUE(s.registerMember(with, Money(), QStringLiteral("8888"), QStringLiteral("a")).ok);
    const QString stored = s.storedPassword(with.id.toLongLong());
    // The stored form differs from the typed password, and passwordMatches accepts only the exact
    // text: a trailing space or an empty string fails.
    EXPECT_NE(stored, QStringLiteral("8888"));
    EXPECT_TRUE(MemberService::passwordMatches(stored, QStringLiteral("8888")));
    EXPECT_FALSE(MemberService::passwordMatches(stored, QStringLiteral("8888 ")));
    EXPECT_FALSE(MemberService::passwordMatches(stored, QString()));

    const qlonglong without = registered(t, s, QStringLiteral("P2"));
    EXPECT_TRUE(s.storedPassword(without).isEmpty());
    // An empty stored password matches only an empty entry.
    EXPECT_TRUE(MemberService::passwordMatches(QString(), QString()));
    EXPECT_FALSE(MemberService::passwordMatches(QString(), QStringLiteral("1")));

    // Editing never rewrites the balance or the password.
    Record edit = *s.store().findByCode(QStringLiteral("P1")).record;
    edit.setValue(QStringLiteral("VIPNAME"), QStringLiteral("改名"));
    // Both the balance and the cleared password are offered to updateMember, but only the name
    // change may reach the table.
    edit.setValue(QStringLiteral("KNAMT"), QVariant::fromValue(Money::fromYuan(999)));
    edit.setValue(QStringLiteral("PWD"), QString());
    ASSERT_TRUE(s.updateMember(edit).ok);
    EXPECT_EQ(s.storedPassword(with.id.toLongLong()), stored);
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt from basvip where vipno='P1'")).toLongLong(), 0);
    EXPECT_EQ(t.scalar(QStringLiteral("select vipname from basvip where vipno='P1'")).toString(), QStringLiteral("改名"));
}

TEST(Members, CardStateTransitions)
{
    TestDatabase t;
    MemberService s(t.db());
    const qlonglong id = registered(t, s, QStringLiteral("S1"));
    using Op = OpResult (MemberService::*)(qlonglong);
    struct C { Op op; bool ok; const char *message; int isgs; int isstop; };
    // The lost flag (isgs) and the stopped flag (isstop) move independently. Repeating a report or
    // a stop fails and leaves the flags unchanged, cancelling a state that is not set fails, and
    // stopping a lost card keeps it lost.
    const C steps[] = {
        {&MemberService::cancelLost, false, "该卡未被挂失，取消挂失失败", 0, 0},
        {&MemberService::reportLost, true, "挂失成功", 1, 0},
        {&MemberService::reportLost, false, "该卡再此之前已挂失", 1, 0},
        {&MemberService::stop, true, "终止成功", 1, 1},
        {&MemberService::stop, false, "该卡再此之前已终止", 1, 1},
        {&MemberService::cancelLost, true, "取消挂失成功", 0, 1},
        {&MemberService::cancelStop, true, "取消终止成功", 0, 0},
        {&MemberService::cancelStop, false, "该卡未被终止，取消终止失败", 0, 0},
    };
    for (const C &c : steps) {
        const OpResult r = (s.*c.op)(id);
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // The table holds only this one card, so an unfiltered scalar reads its flags.
        EXPECT_EQ(t.scalar(QStringLiteral("select isgs from basvip")).toInt(), c.isgs) << c.message;
        EXPECT_EQ(t.scalar(QStringLiteral("select isstop from basvip")).toInt(), c.isstop) << c.message;
    }
}

TEST(Members, DeletionReachesDepositsExchangesAndCountersOnly)
{
    TestDatabase t;
    MemberService s(t.db());
    // A deposit of 10 gives each member a basvipadup row for deletion to reach.
    const qlonglong id = registered(t, s, QStringLiteral("D1"), "10");
    const qlonglong other = registered(t, s, QStringLiteral("D2"), "10");
    // Both members get rows in the same five related tables, so the test can tell rows deleted for
    // one id from rows left for the other.
    for (qlonglong v : {id, other}) {
        t.exec(QStringLiteral("insert into basvipuse(vipid,pluid,qty) values(%1,1,1)").arg(v));
        t.exec(QStringLiteral("insert into basvipcnt(vipid) values(%1)").arg(v));
        t.exec(QStringLiteral("insert into basvipjc(vipid,pluid,num) values(%1,1,3)").arg(v));
        t.exec(QStringLiteral("insert into posbf(uid,vipid) values('S%1',%1)").arg(v));
        t.exec(QStringLiteral("insert into sjtx(vipno) values('D%1')").arg(v));
    }
    const OpResult r = s.deleteMember(id);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("删除成功"));
    for (const char *table : {"basvip", "basvipadup", "basvipuse", "basvipcnt"})
        EXPECT_EQ(t.count(QString::fromLatin1(table), QStringLiteral("vipid=%1").arg(id)), 0) << table;
    // Exchange rows (basvipjc) and sales (posbf) of the deleted member stay, and neither sjtx row
    // is touched.
    EXPECT_EQ(t.count(QStringLiteral("basvipjc"), QStringLiteral("vipid=%1").arg(id)), 1);
    EXPECT_EQ(t.count(QStringLiteral("posbf"), QStringLiteral("vipid=%1").arg(id)), 1);
    EXPECT_EQ(t.count(QStringLiteral("sjtx")), 2);
    for (const char *table : {"basvip", "basvipadup", "basvipuse", "basvipcnt"})
        EXPECT_EQ(t.count(QString::fromLatin1(table), QStringLiteral("vipid=%1").arg(other)), 1) << table;
}

TEST(Members, QueryFiltersCombineAndStatesDefaultToNormalCards)
{
    TestDatabase t;
    MemberService s(t.db());
    const qlonglong a = registered(t, s, QStringLiteral("1001"));
    const qlonglong b = registered(t, s, QStringLiteral("1002"));
    const qlonglong c = registered(t, s, QStringLiteral("2001"));
    t.exec(QStringLiteral("update basvip set tel='13800001111' where vipid=%1").arg(a));
    t.exec(QStringLiteral("update basvip set tel='13900002222' where vipid=%1").arg(b));
    t.exec(QStringLiteral("update basvip set tel='15000003333' where vipid=%1").arg(c));
    s.reportLost(b);
    s.stop(c);

    // Sorted so the comparison does not depend on the list's own order.
    const auto nos = [&](const MemberFilter &f) {
        QStringList out;
        const RecordSet rs = MemberService::listQuery(f).page(t.db(), std::nullopt, 1000);
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("VIPNO")).toString();
        out.sort();
        return out;
    };
    MemberFilter normal;
    // The default filter lists only cards neither lost nor stopped: 1002 was reported lost and
    // 2001 stopped, which leaves 1001.
    EXPECT_EQ(nos(normal), QStringList{QStringLiteral("1001")});
    MemberFilter all;
    all.stopped = all.lost = MemberFilter::Flag::All;
    EXPECT_EQ(nos(all).size(), 3);
    MemberFilter tel13 = all;
    // The surrounding spaces are trimmed; 13800001111 and 13900002222 match, 15000003333 does not.
    tel13.tel = QStringLiteral(" 13 ");
    EXPECT_EQ(nos(tel13), (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    // Conditions combine, so adding the card number narrows the two phone matches to one.
    tel13.vipNo = QStringLiteral("1002");
    EXPECT_EQ(nos(tel13), QStringList{QStringLiteral("1002")});
    MemberFilter lost = all;
    lost.lost = MemberFilter::Flag::On;
    EXPECT_EQ(nos(lost), QStringList{QStringLiteral("1002")});
    MemberFilter stopped = all;
    stopped.stopped = MemberFilter::Flag::On;
    EXPECT_EQ(nos(stopped), QStringList{QStringLiteral("2001")});
    // The operator's wildcards work as typed.
    MemberFilter wild = all;
    // Passed to LIKE unescaped: '_' matches one character and '%' any run, so _00%1 matches 1001
    // and 2001 but not 1002.
    wild.vipNo = QStringLiteral("_00%1");
    EXPECT_EQ(nos(wild), (QStringList{QStringLiteral("1001"), QStringLiteral("2001")}));
    // The listing must not expose the card password column; column() gives -1 for a name the set
    // lacks.
    EXPECT_EQ(MemberService::listQuery(all).page(t.db(), std::nullopt, 1000).column(QStringLiteral("PWD")), -1);
}

TEST(Members, CardNumbersAreUnique)
{
    TestDatabase t;
    MemberService s(t.db());
    registered(t, s, QStringLiteral("K1"));
    // k1 differs from the stored K1 only in case and is still refused. No second deposit row
    // appears either, although every registration, even one of 0, writes one.
    Record again = newMember(s, QStringLiteral("k1"));
    EXPECT_FALSE(s.registerMember(again, Money::fromYuan(5), {}, QStringLiteral("a")).ok);
    EXPECT_EQ(t.count(QStringLiteral("basvip")), 1);
    EXPECT_EQ(t.count(QStringLiteral("basvipadup")), 1);
}
