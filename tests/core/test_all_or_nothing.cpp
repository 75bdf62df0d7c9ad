#include "TestDatabase.h"
#include "TestRows.h"
#include "catalogue/CatalogueService.h"
#include "checkout/Cart.h"
#include "data/Query.h"
#include "data/Transaction.h"
#include "members/MemberService.h"
#include "security/SecurityService.h"

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Every operation that writes more than once either does all of it or leaves no trace. Each
// table below makes each of an operation's writes fail in turn, as a full disk would, and
// compares every row of the file and of the work tables with what was there before. The first
// case of each table fails nothing and shows that the operation does reach every table named.

namespace {

struct Write
{
    const char *name;
    const char *when;   // empty: nothing fails
};

// Runs `operation` once per write, each time on a fresh Fixture, and checks that a failing write
// leaves every row as it was and reports the engine's reason; with nothing failing, `succeeded`
// checks what the operation wrote.
template <class Fixture>
void eachWriteFailing(std::initializer_list<Write> writes, const std::function<OpResult(Fixture &)> &operation,
                      const std::function<void(Fixture &)> &succeeded)
{
    for (const Write &w : writes) {
        SCOPED_TRACE(w.name);
        Fixture f;
        const bool failing = *w.when;
        if (failing)
            f.t.failWrites(QString::fromLatin1(w.when), QStringLiteral("磁盘已满"));
        const QStringList before = f.t.everyRow();
        const OpResult r = operation(f);
        if (!failing) {
            EXPECT_TRUE(r.ok) << qPrintable(r.message);
            EXPECT_NE(f.t.everyRow(), before);
            succeeded(f);
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("错误原因：磁盘已满"));
        EXPECT_EQ(changedRows(before, f.t.everyRow()), QStringList());
    }
}

struct Members
{
    Members()
    {
        for (const char *no : {"D1", "D2"}) {
            const qlonglong id = addMember(t, {.vipNo = no, .balance = "10"_yuan});
            t.exec(QStringLiteral("insert into basvipadup(vipid,amt,dsc) values(%1,100000,'开卡充值')").arg(id));
            t.exec(QStringLiteral("insert into basvipuse(vipid,pluid,qty) values(%1,1,1)").arg(id));
            t.exec(QStringLiteral("insert into basvipcnt(vipid) values(%1)").arg(id));
        }
        gone = t.scalar(QStringLiteral("select vipid from basvip where vipno='D1'")).toLongLong();
    }
    TestDatabase t;
    qlonglong gone = 0;
};

struct Stock
{
    Stock()
    {
        addProduct(t, {.code = "P1", .price = "7"_yuan, .stock = 10, .cost = "3.5"_yuan});
        booking.productCode = QStringLiteral("P1");
        booking.productName = QStringLiteral("可乐");
        booking.categoryName = QStringLiteral("饮料");
        booking.purchasePrice = "3.5"_yuan;
        booking.quantity = QStringLiteral("5");
    }
    TestDatabase t;
    StockBooking booking;
};

// Three cart lines, the second and the third with a staff share.
struct CartLines
{
    CartLines()
    {
        const qlonglong p = addProduct(t, {.code = "A", .price = "10"_yuan});
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(cart.addLine(p, 1, 1, "10"_yuan), 0);
        t.exec(QStringLiteral("insert into tmppos2(pluid,sno,psnid,tcfs,tcamt) values(%1,2,1,'提成按金额',1),"
                              "(%1,3,1,'提成按金额',2)")
                   .arg(p));
    }
    TestDatabase t;
    Cart cart{t.db()};
};

struct Registration
{
    TestDatabase t;
    MemberService members{t.db()};
    Record member()
    {
        Record m = members.store().newRecord();
        m.setValue(QStringLiteral("VIPNO"), QStringLiteral("9"));
        m.setValue(QStringLiteral("VIPNAME"), QStringLiteral("新会员"));
        m.setValue(QStringLiteral("HYDJ"), QStringLiteral("普通会员"));
        m.setValue(QStringLiteral("YHFS"), QStringLiteral("普通"));
        return m;
    }
};

// A group holding two rights, saved with every right but one of them.
struct GroupRights
{
    GroupRights()
    {
        t.exec(QStringLiteral("insert into s00201(zno,zname) values('02','收银组')"));
        group = t.scalar(QStringLiteral("select zid from s00201 where zno='02'")).toInt();
        t.exec(QStringLiteral("insert into s00204(zid,gn,sno) values(%1,'积分兑商品',3),(%1,'删除类别',50)").arg(group));
        checked[50] = false;
    }
    TestDatabase t;
    int group = 0;
    QVector<bool> checked = QVector<bool>(60, true);
};

}

TEST(AllOrNothing, MemberDeletion)
{
    eachWriteFailing<Members>(
        {{"nothing fails", ""},
         {"deposits", "before delete on basvipadup"},
         {"counters", "before delete on basvipcnt"},
         {"exchanges", "before delete on basvipuse"},
         {"the card", "before delete on basvip"}},
        [](Members &f) { return MemberService(f.t.db()).deleteMember(f.gone); },
        [](Members &f) {
            for (const char *table : {"basvip", "basvipadup", "basvipuse", "basvipcnt"}) {
                EXPECT_EQ(f.t.count(QString::fromLatin1(table), QStringLiteral("vipid=%1").arg(f.gone)), 0) << table;
                EXPECT_EQ(f.t.count(QString::fromLatin1(table)), 1) << table;
            }
        });
}

TEST(AllOrNothing, StockBooking)
{
    eachWriteFailing<Stock>(
        {{"nothing fails", ""}, {"the movement", "before insert on b06"}, {"the stock", "before update on b05"}},
        [](Stock &f) { return CatalogueService(f.t.db()).bookStock(f.booking, QStringLiteral("收银员")); },
        [](Stock &f) {
            EXPECT_EQ(f.t.rows(QStringLiteral("select pluno,qty,csamt from b06")), QStringList{QStringLiteral("P1 | 5 | 175000")});
            EXPECT_EQ(f.t.rows(QStringLiteral("select kcqty from b05")), QStringList{QStringLiteral("15")});
        });
}

TEST(AllOrNothing, CartLineDeletion)
{
    eachWriteFailing<CartLines>(
        {{"nothing fails", ""},
         {"the line", "before delete on tmppos1"},
         {"the later lines' numbers", "before update on tmppos1"},
         {"the line's shares", "before delete on tmppos2"},
         {"the later shares' numbers", "before update on tmppos2"}},
        [](CartLines &f) { return f.cart.deleteLine(2); },
        [](CartLines &f) {
            EXPECT_EQ(f.t.rows(QStringLiteral("select sno from tmppos1 order by sno")),
                      (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
            EXPECT_EQ(f.t.rows(QStringLiteral("select sno,tcamt from tmppos2")), QStringList{QStringLiteral("2 | 2")});
        });
}

TEST(AllOrNothing, RegistrationWithItsDeposit)
{
    eachWriteFailing<Registration>(
        {{"nothing fails", ""}, {"the card", "before insert on basvip"}, {"the deposit", "before insert on basvipadup"}},
        [](Registration &f) {
            Record m = f.member();
            return f.members.registerMember(m, "50"_yuan, {}, QStringLiteral("收银员"));
        },
        [](Registration &f) {
            EXPECT_EQ(f.t.rows(QStringLiteral("select vipno,knamt from basvip")), QStringList{QStringLiteral("9 | 500000")});
            EXPECT_EQ(f.t.rows(QStringLiteral("select amt,dsc from basvipadup")), QStringList{QStringLiteral("500000 | 开卡充值")});
        });
}

TEST(AllOrNothing, SavingAGroupsRights)
{
    eachWriteFailing<GroupRights>(
        {{"nothing fails", ""},
         {"the fortieth right", "before insert on s00204 when new.sno=40"},
         // Comes after fifty rights were inserted.
         {"taking a right away", "before delete on s00204"}},
        [](GroupRights &f) { return SecurityService(f.t.db()).saveRights(f.group, f.checked); },
        [](GroupRights &f) {
            EXPECT_EQ(f.t.count(QStringLiteral("s00204"), QStringLiteral("zid=%1").arg(f.group)), 59);
            EXPECT_EQ(f.t.count(QStringLiteral("s00204"), QStringLiteral("zid=%1 and gn='删除类别'").arg(f.group)), 0);
        });
}

// An operation inside another one is a savepoint of the outer transaction: what it did goes
// when either it or the outer one is not committed, and the connection is never left inside a
// transaction afterwards.
TEST(AllOrNothing, NestedOperations)
{
    struct C
    {
        const char *name;
        bool innerCommits;
        bool innerFails;   // the inner operation's statement fails
        bool outerCommits;
        QStringList kept;
    };
    const C cases[] = {
        {"both commit", true, false, true, {QStringLiteral("inner"), QStringLiteral("outer")}},
        {"the inner one gives up", false, false, true, {QStringLiteral("outer")}},
        {"the inner one fails", false, true, true, {QStringLiteral("outer")}},
        {"the outer one gives up after the inner committed", true, false, false, {}},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase t;
        t.failWrites(QStringLiteral("before insert on b03 when new.dptname='failing'"), QStringLiteral("磁盘已满"));
        const auto insert = [&t](const char *name) {
            Query q(t.db(), QStringLiteral("insert into b03(dptno,dptname) values('X',:A)"));
            q.bind(QStringLiteral(":A"), QString::fromLatin1(name));
            return q.exec();
        };
        {
            Transaction outer(t.db());
            EXPECT_TRUE(outer.isActive());
            EXPECT_TRUE(insert("outer"));
            {
                Transaction inner(t.db());
                EXPECT_TRUE(inner.isActive());
                EXPECT_TRUE(insert("inner"));
                if (c.innerFails) {
                    EXPECT_FALSE(insert("failing"));
                }
                if (c.innerCommits) {
                    EXPECT_TRUE(inner.commit());
                }
            }
            // A third level after the second is done works as the first.
            {
                Transaction again(t.db());
                EXPECT_TRUE(again.isActive());
            }
            if (c.outerCommits) {
                EXPECT_TRUE(outer.commit());
            }
        }
        EXPECT_EQ(t.rows(QStringLiteral("select dptname from b03 where dptno='X' order by dptname")), c.kept);
        EXPECT_NE(sqlite3_get_autocommit(t.db().handle()), 0);
    }
}
