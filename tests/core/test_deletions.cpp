/*
 * Parameterised tests of each list's delete call across GradeService, CatalogueService and
 * SecurityService. DeletionById seeds two rows sharing a code and checks that the call removes
 * only the row whose id it is given, then reports failure once that row is gone. DeletionGuards
 * adds a row referring to one of two same-code records, first the chosen one and then the other.
 * It checks the refusal text and notice flag, and that neither referring rows nor history rows are
 * removed.
 */
#include "TestDatabase.h"
#include "catalogue/CatalogueService.h"
#include "data/Query.h"
#include "members/GradeService.h"
#include "security/SecurityService.h"

#include <functional>
#include <gtest/gtest.h>

// Every list deletes the row the operator chose (by its id), never every row sharing its code,
// and a row already gone is reported as not deleted.
struct DeletionCase
{
    const char *name;
    const char *table;
    // Key column the deletion is addressed by and the checks count on.
    const char *idColumn;
    const char *columns;   // code, name
    // Adapts each service's delete call to one signature; calls that take no name ignore it.
    std::function<OpResult(Database &, const QVariant &id, const QString &code, const QString &name)> remove;
    // Prefix of both the success and failure messages, e.g. 商品 gives 商品编码为【K9】删除成功！.
    const char16_t *kind;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const DeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeletionById : public ::testing::TestWithParam<DeletionCase> {};

TEST_P(DeletionById, RemovesOnlyTheChosenRow)
{
    const DeletionCase &c = GetParam();
    TestDatabase t;
    const QString table = QString::fromLatin1(c.table);
    // Tables may already hold rows in the test database, so counts are compared with this starting
    // number.
    const int before = t.count(table);
    for (const char *name : {"甲", "乙"})
        t.exec(QStringLiteral("insert into %1(%2) values('K9','%3')")
                   .arg(table, QString::fromLatin1(c.columns), QString::fromUtf8(name)));
    const QString idCol = QString::fromLatin1(c.idColumn);
    const QString codeCol = QString::fromLatin1(c.columns).section(u',', 0, 0);
    // The lowest id among the two K9 rows is the one deleted.
    const QVariant first = t.scalar(QStringLiteral("select min(%1) from %2 where %3='K9'").arg(idCol, table, codeCol));

    const OpResult r = c.remove(t.db(), first, QStringLiteral("K9"), QStringLiteral("甲"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf16(c.kind) + QStringLiteral("编码为【K9】删除成功！"));
    // Two rows were added and one removed, so one K9 row remains.
    EXPECT_EQ(t.count(table), before + 1);
    EXPECT_EQ(t.count(table, QStringLiteral("%1=%2").arg(idCol, first.toString())), 0);

    // Repeating the call on the now missing id must fail without touching the remaining row.
    const OpResult again = c.remove(t.db(), first, QStringLiteral("K9"), QStringLiteral("甲"));
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, QString::fromUtf16(c.kind) + QStringLiteral("编码为【K9】删除失败"));
    EXPECT_EQ(t.count(table), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DeletionById,
    ::testing::Values(
        DeletionCase{"grade", "b01", "uid", "djno,djname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                         return GradeService(db).deleteGrade(id, code, name);
                     },
                     u"会员等级"},
        DeletionCase{"scheme", "b02", "uid", "yhno,yhname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                         return GradeService(db).deleteScheme(id, code, name);
                     },
                     u"会员卡优惠方式"},
        DeletionCase{"category", "b03", "dptid", "dptno,dptname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                         return CatalogueService(db).deleteCategory(id, code, name);
                     },
                     u"类别"},
        DeletionCase{"product", "b05", "pluid", "pluno,pluname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &) {
                         return CatalogueService(db).deleteProduct(id, code);
                     },
                     u"商品"},
        DeletionCase{"exchange goods", "b04", "pluid", "pluno,pluname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &) {
                         return CatalogueService(db).deleteExchangeGoods(id, code);
                     },
                     u"兑换商品"},
        DeletionCase{"staff", "b07", "uid", "psnno,psnname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &) {
                         return CatalogueService(db).deleteStaff(id, code);
                     },
                     u"员工"},
        DeletionCase{"user", "s00202", "userid", "userno,username",
                     [](Database &db, const QVariant &id, const QString &code, const QString &) {
                         return SecurityService(db).deleteUser(id, code);
                     },
                     u"系统用户"},
        DeletionCase{"group", "s00201", "zid", "zno,zname",
                     [](Database &db, const QVariant &id, const QString &code, const QString &) {
                         // deleteGroup takes the id as an int.
                         return SecurityService(db).deleteGroup(id.toInt(), code);
                     },
                     u"系统用户组"}));

// A record that others still refer to is not deleted: a grade or a scheme a member holds, a
// category a product names, a product with a count balance or a sale line, a group with a user.
// Exchange goods and staff go whatever refers to them. A reference to another row sharing the
// code never keeps the row chosen, and a deletion never takes the rows that refer to it.
struct GuardCase
{
    const char *name;
    const char *table;
    const char *idColumn;
    const char *columns;          // code, name
    const char *reference;        // a row referring to a record: %1 its id, %2 its name
    const char *referenceTable;
    std::function<OpResult(Database &, const QVariant &id, const QString &code, const QString &name)> remove;
    const char16_t *kind;
    const char16_t *refusal;      // empty: deleted whatever refers to it
    // Expected OpResult::notice when the deletion is refused; a successful deletion must leave it
    // false.
    bool notice = false;
    // When set, this also checks that the service's in-use query, which takes a name, agrees with
    // whether the chosen record is referred to.
    std::function<bool(Database &, const QString &name)> inUse = {};
    // Rows that belong to the chosen record without keeping it: they stay after it goes.
    const char *history = "";
    const char *historyTable = "";
};

void PrintTo(const GuardCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeletionGuards : public ::testing::TestWithParam<GuardCase> {};

TEST_P(DeletionGuards, RefuseWhileTheChosenRowIsReferred)
{
    const GuardCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString idCol = QString::fromLatin1(c.idColumn);
    const QString refusal = QString::fromUtf16(c.refusal);
    // Runs with the reference on the chosen row and then on the other row with the same code; only
    // the first run may be refused.
    for (const bool referred : {true, false}) {
        SCOPED_TRACE(referred ? "the chosen row is referred to" : "only the other row sharing its code is");
        TestDatabase t;
        // Two records share code K1 and differ only by name, so a deletion keyed on the code would
        // hit both.
        t.exec(QStringLiteral("insert into %1(%2) values('K1','甲'),('K1','乙')").arg(table, QString::fromLatin1(c.columns)));
        const QString nameCol = QString::fromLatin1(c.columns).section(u',', 1, 1);
        const auto idOf = [&](const char16_t *name) {
            return t.scalar(QStringLiteral("select %1 from %2 where %3='%4'").arg(idCol, table, nameCol, QString::fromUtf16(name)));
        };
        const QVariant chosen = idOf(u"甲");
        const QVariant other = idOf(u"乙");
        // Fills the template with the id and name of whichever row it targets. Some references go
        // by name (member grade and scheme, product category), others by id.
        t.exec(QString::fromUtf8(c.reference)
                   .arg(referred ? chosen.toString() : other.toString(), referred ? QStringLiteral("甲") : QStringLiteral("乙")));
        // History rows always point at the chosen record, in both runs.
        if (*c.history)
            t.exec(QString::fromUtf8(c.history).arg(chosen.toString()));
        const QString refs = QString::fromLatin1(c.referenceTable);
        const int references = t.count(refs);
        // Without a separate history table, the reference table is counted a second time.
        const QString hist = QString::fromLatin1(*c.historyTable ? c.historyTable : c.referenceTable);
        const int history = t.count(hist);
        if (c.inUse) {
            EXPECT_EQ(c.inUse(t.db(), QStringLiteral("甲")), referred);
        }

        const OpResult r = c.remove(t.db(), chosen, QStringLiteral("K1"), QStringLiteral("甲"));
        // Cases with an empty refusal are deleted even while referred.
        const bool refused = referred && !refusal.isEmpty();
        EXPECT_EQ(r.ok, !refused);
        EXPECT_EQ(r.notice, refused && c.notice);
        EXPECT_EQ(r.message, refused ? refusal : QString::fromUtf16(c.kind) + QStringLiteral("编码为【K1】删除成功！"));
        // The chosen row stays only when refused; the other same-code row always stays.
        EXPECT_EQ(t.count(table, QStringLiteral("%1=%2").arg(idCol, chosen.toString())), refused ? 1 : 0);
        EXPECT_EQ(t.count(table, QStringLiteral("%1=%2").arg(idCol, other.toString())), 1);
        // Deletion never cascades, so referring and history rows keep their counts.
        EXPECT_EQ(t.count(refs), references);
        EXPECT_EQ(t.count(hist), history);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DeletionGuards,
    ::testing::Values(
        GuardCase{"grade held by a member", "b01", "uid", "djno,djname",
                  "insert into basvip(vipno,vipname,hydj,yhfs) values('R%1','会员','%2','普通')", "basvip",
                  [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                      return GradeService(db).deleteGrade(id, code, name);
                  },
                  u"会员等级", u"你要删除的会员等级已经存在有效的会员，不允许删除", true,
                  [](Database &db, const QString &name) { return GradeService(db).gradeInUse(name); }},
        GuardCase{"scheme held by a member", "b02", "uid", "yhno,yhname",
                  "insert into basvip(vipno,vipname,hydj,yhfs) values('R%1','会员','普通会员','%2')", "basvip",
                  [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                      return GradeService(db).deleteScheme(id, code, name);
                  },
                  u"会员卡优惠方式", u"你要删除的会员优惠方式已经存在有效的会员，不允许删除", true,
                  [](Database &db, const QString &name) { return GradeService(db).schemeInUse(name); }},
        GuardCase{"category named by a product", "b03", "dptid", "dptno,dptname",
                  "insert into b05(pluno,pluname,dptname) values('R%1','可乐','%2')", "b05",
                  [](Database &db, const QVariant &id, const QString &code, const QString &name) {
                      return CatalogueService(db).deleteCategory(id, code, name);
                  },
                  u"类别", u"你要删除的类别已存在有效商品，删除失败", true},
        GuardCase{"product with a count balance", "b05", "pluid", "pluno,pluname",
                  "insert into basvipjc(vipid,pluid,num) values(1,%1,3)", "basvipjc",
                  [](Database &db, const QVariant &id, const QString &code, const QString &) {
                      return CatalogueService(db).deleteProduct(id, code);
                  },
                  u"商品", u"你要删除的商品已存在记次项目，删除失败", true},
        GuardCase{"product on a sale line", "b05", "pluid", "pluno,pluname",
                  "insert into posdt(uid,pluid,sno,qty) values('202401010002',%1,1,2)", "posdt",
                  [](Database &db, const QVariant &id, const QString &code, const QString &) {
                      return CatalogueService(db).deleteProduct(id, code);
                  },
                  u"商品", u"你要删除的商品已存在记次项目，删除失败", true},
        // Only a user keeps a group; its rights stay behind when it goes.
        GuardCase{"group with a user", "s00201", "zid", "zno,zname",
                  "insert into s00202(userno,username,optid) values('u1','%2',%1)", "s00202",
                  [](Database &db, const QVariant &id, const QString &code, const QString &) {
                      return SecurityService(db).deleteGroup(id.toInt(), code);
                  },
                  u"系统用户组", u"该用户组正在被使用，删除失败", false, {},
                  "insert into s00204(zid,gn,sno) values(%1,'取单',4)", "s00204"},
        GuardCase{"exchange goods already exchanged", "b04", "pluid", "pluno,pluname",
                  "insert into basvipuse(vipid,pluid,qty,typ) values(1,%1,1,0)", "basvipuse",
                  [](Database &db, const QVariant &id, const QString &code, const QString &) {
                      return CatalogueService(db).deleteExchangeGoods(id, code);
                  },
                  u"兑换商品", u""},
        GuardCase{"staff with commission shares", "b07", "uid", "psnno,psnname",
                  "insert into postc(uid,pluid,sno,tcpsn) values('202401010001',1,1,%1)", "postc",
                  [](Database &db, const QVariant &id, const QString &code, const QString &) {
                      return CatalogueService(db).deleteStaff(id, code);
                  },
                  u"员工", u""}));
