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
    const char *idColumn;
    const char *columns;   // code, name
    std::function<OpResult(Database &, const QVariant &id, const QString &code, const QString &name)> remove;
    const char16_t *kind;
};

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
    const int before = t.count(table);
    for (const char *name : {"甲", "乙"})
        t.exec(QStringLiteral("insert into %1(%2) values('K9','%3')")
                   .arg(table, QString::fromLatin1(c.columns), QString::fromUtf8(name)));
    const QString idCol = QString::fromLatin1(c.idColumn);
    const QString codeCol = QString::fromLatin1(c.columns).section(u',', 0, 0);
    const QVariant first = t.scalar(QStringLiteral("select min(%1) from %2 where %3='K9'").arg(idCol, table, codeCol));

    const OpResult r = c.remove(t.db(), first, QStringLiteral("K9"), QStringLiteral("甲"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf16(c.kind) + QStringLiteral("编码为【K9】删除成功！"));
    EXPECT_EQ(t.count(table), before + 1);
    EXPECT_EQ(t.count(table, QStringLiteral("%1=%2").arg(idCol, first.toString())), 0);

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
                         return SecurityService(db).deleteGroup(id.toInt(), code);
                     },
                     u"系统用户组"}));

TEST(DeletionById, AGroupIsCheckedAndDeletedByTheSameId)
{
    // Two groups share a code; the one without users goes, the one with users stays.
    TestDatabase t;
    t.exec(QStringLiteral("insert into s00201(zno,zname) values('G','有人'),('G','没人')"));
    const int used = t.scalar(QStringLiteral("select zid from s00201 where zname='有人'")).toInt();
    const int empty = t.scalar(QStringLiteral("select zid from s00201 where zname='没人'")).toInt();
    t.exec(QStringLiteral("insert into s00202(userno,username,optid) values('u1','甲',%1)").arg(used));
    SecurityService s(t.db());

    EXPECT_EQ(s.deleteGroup(used, QStringLiteral("G")).message, QStringLiteral("该用户组正在被使用，删除失败"));
    EXPECT_EQ(t.count(QStringLiteral("s00201"), QStringLiteral("zno='G'")), 2);
    EXPECT_TRUE(s.deleteGroup(empty, QStringLiteral("G")).ok);
    EXPECT_EQ(t.scalar(QStringLiteral("select zname from s00201 where zno='G'")).toString(), QStringLiteral("有人"));
}
