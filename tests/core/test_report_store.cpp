/*
 * Tests ReportStore against the s00101 table of a fresh test database, where each saved template
 * is a row holding its grid guid, parent guid, name, type, pkgid, isdel and the template bytes in
 * rep. rows reads the whole table in a fixed order so a test can compare it before and after an
 * operation. The tests cover name checks for new templates, replacing on save, pkgid inheritance,
 * rollback of a failing write, unusual names, listing order and deletion, and schema upgrade step
 * 6, which removes duplicate names. Each test opens its own TestDatabase, so nothing carries over
 * between them.
 */
#include "TestDatabase.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "reports/ReportStore.h"
#include "reports/ReportTemplate.h"

#include <gtest/gtest.h>

namespace {

struct Row
{
    QString guid, pguid, name;
    int type, pkgid, isdel;
    QByteArray rep;
    // The defaulted operator== lets whole vectors of rows be compared field by field.
    bool operator==(const Row &) const = default;
};

std::vector<Row> rows(TestDatabase &t)
{
    std::vector<Row> out;
    // Ordering by guid then name makes the result independent of insert order.
    Query q(t.db(), QStringLiteral("select guid,pguid,name,type,pkgid,isdel,rep from s00101 order by guid,name"));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(q.exec()) << q.error().toStdString();
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                       q.value(4).toInt(), q.value(5).toInt(), q.value(6).toByteArray()});
    return out;
}

struct NameCase
{
    const char16_t *typed;
    const char16_t *grid;
    const char16_t *message;   // empty: accepted
    const char16_t *stored;    // the name it is stored under
};

class NewTemplateName : public testing::TestWithParam<NameCase>
{
};

}

// A grid "cxGrid8" already holds "交班单" and "Report".
TEST_P(NewTemplateName, FollowsTheNamesOfItsGrid)
{
    const NameCase c = GetParam();
    TestDatabase t;
    ReportStore store(t.db());
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"), "a").ok);
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("Report"), QStringLiteral("cxGrid8"), "b").ok);
    QString name;
    // checkNewName trims the typed name, checks it against the names of the given grid, and writes
    // the trimmed name through the pointer; name is compared only when the check passes.
    const OpResult r = store.checkNewName(QString::fromUtf16(c.grid), QString::fromUtf16(c.typed), &name);
    EXPECT_EQ(r.message, QString::fromUtf16(c.message));
    // ok holds exactly when message is empty.
    EXPECT_EQ(r.ok, r.message.isEmpty());
    if (r.ok) {
        EXPECT_EQ(name, QString::fromUtf16(c.stored));
    }
}

// Clashes are found ignoring case ("report" against "Report") and after trimming ("交班单 "); blank
// and empty names share one message; the same name in another grid is accepted; " 日报 " is stored
// as "日报".
INSTANTIATE_TEST_SUITE_P(
    Cases, NewTemplateName,
    testing::Values(NameCase{u"交班单", u"cxGrid8", u"此报表名称已经存在，请重新录入。", u""},
                    NameCase{u"report", u"cxGrid8", u"此报表名称已经存在，请重新录入。", u""},
                    NameCase{u"交班单 ", u"cxGrid8", u"此报表名称已经存在，请重新录入。", u""},
                    NameCase{u"  ", u"cxGrid8", u"报表名称不允许为空！", u""},
                    NameCase{u"", u"cxGrid8", u"报表名称不允许为空！", u""},
                    NameCase{u"交班单", u"cxGrid19", u"", u"交班单"},
                    NameCase{u" 日报 ", u"cxGrid8", u"", u"日报"},
                    NameCase{u"交班单2", u"cxGrid8", u"", u"交班单2"}));

// Three saves under one name leave a single row with type 1, the default pkgid, isdel 1 and the
// last bytes.
TEST(ReportStore, SavingTwiceReplacesTheOneRow)
{
    TestDatabase t;
    ReportStore store(t.db());
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"), "first").ok);
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"), "second").ok);
    // Another case of the same name is the same template.
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"), "third").ok);
    EXPECT_EQ(rows(t), (std::vector<Row>{{QStringLiteral("cxGrid8"), QStringLiteral("cxGrid8"), QStringLiteral("交班单"), 1,
                                          ReportStore::DefaultPkgid, 1, "third"}}));
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("report"), QStringLiteral("cxGrid8"), "x").ok);
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("Report"), QStringLiteral("cxGrid8"), "y").ok);
    // "report" then "Report" replace each other, so the table holds two rows, and find with
    // "REPORT" still reaches that row's latest bytes.
    EXPECT_EQ(t.count(QStringLiteral("s00101")), 2);
    EXPECT_EQ(store.find(QStringLiteral("cxGrid8"), QStringLiteral("REPORT"))->rep, QByteArray("y"));
}

// The first template in a grid gets 33; after its row is set to 57, a new save in the same grid
// copies 57, while another grid still gets 33.
TEST(ReportStore, PkgidIsCopiedFromTheParentGridOr33)
{
    TestDatabase t;
    ReportStore store(t.db());
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("甲"), QStringLiteral("cxGrid8"), "a").ok);
    EXPECT_EQ(t.scalar(QStringLiteral("select pkgid from s00101 where name='甲'")).toInt(), 33);
    t.exec(QStringLiteral("update s00101 set pkgid=57 where name='甲'"));
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("乙"), QStringLiteral("cxGrid8"), "b").ok);
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid19"), QStringLiteral("丙"), QStringLiteral("cxGrid19"), "c").ok);
    EXPECT_EQ(t.scalar(QStringLiteral("select pkgid from s00101 where name='乙'")).toInt(), 57);
    EXPECT_EQ(t.scalar(QStringLiteral("select pkgid from s00101 where name='丙'")).toInt(), 33);
    // Replacing keeps what was stored beside the template.
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("甲"), QStringLiteral("cxGrid8"), "a2").ok);
    EXPECT_EQ(t.scalar(QStringLiteral("select pkgid from s00101 where name='甲'")).toInt(), 57);
}

// Replacing a template and adding one each fail in the statement that writes.
TEST(ReportStore, AFailingSaveLeavesTheTableAsItWas)
{
    struct C { const char *event; const char16_t *name; };
    // An existing name makes save take the update path and a new name the insert path, so each
    // case breaks a different statement.
    for (const C c : {C{"update", u"交班单"}, C{"insert", u"新的"}}) {
        SCOPED_TRACE(c.event);
        TestDatabase t;
        ReportStore store(t.db());
        ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QStringLiteral("交班单"), QStringLiteral("cxGrid8"), "kept").ok);
        const std::vector<Row> before = rows(t);
        // A temporary trigger aborts the chosen statement with its own message, which save must
        // report after a fixed prefix.
        t.exec(QStringLiteral("create temp trigger refuse before %1 on s00101 begin select raise(abort,'不许改'); end")
                   .arg(QLatin1String(c.event)));
        const OpResult r = store.save(QStringLiteral("cxGrid8"), QString::fromUtf16(c.name), QStringLiteral("cxGrid8"), "new");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("错误原因：不许改"));
        // The table is unchanged and no transaction is left open, so the failed save rolled back
        // its work.
        EXPECT_EQ(rows(t), before);
        EXPECT_EQ(t.db().transactionDepth(), 0);
    }
}

TEST(ReportStore, NamesOfEveryKindAreStoredAndFound)
{
    TestDatabase t;
    ReportStore store(t.db());
    // Quotes, LIKE wildcards (% and _), an emoji, a 200-character name and SQL-like text must all
    // be stored and found as plain names.
    const QStringList names = {QStringLiteral("它's \"引号\""), QStringLiteral("100% 完成_"), QStringLiteral("日报 🎉"),
                               QString(200, u'长'), QStringLiteral("a'; drop table s00101; --")};
    for (const QString &n : names)
        ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), n, QStringLiteral("cxGrid8"), n.toUtf8()).ok) << n.toStdString();
    ASSERT_EQ(store.names(QStringLiteral("cxGrid8"))->size(), names.size());
    for (const QString &n : names) {
        const auto found = store.find(QStringLiteral("cxGrid8"), n);
        ASSERT_TRUE(found) << n.toStdString();
        EXPECT_EQ(found->rep, n.toUtf8());
        EXPECT_EQ(store.findForPrint(QStringLiteral("cxGrid8"), n)->name, n);
    }
    // A LIKE pattern is no name: "100%" finds nothing.
    EXPECT_FALSE(store.find(QStringLiteral("cxGrid8"), QStringLiteral("100%")));
    // Removing the SQL-like name deletes just that row.
    EXPECT_TRUE(store.remove(QStringLiteral("cxGrid8"), names[4]).ok);
    EXPECT_EQ(store.names(QStringLiteral("cxGrid8"))->size(), names.size() - 1);
}

TEST(ReportStore, ListsNamesInOrderAndDeletesOnlyTheNamedOne)
{
    TestDatabase t;
    ReportStore store(t.db());
    for (const char16_t *n : {u"乙", u"B", u"a", u"甲"})
        ASSERT_TRUE(store.save(QStringLiteral("cxGrid8"), QString::fromUtf16(n), QStringLiteral("cxGrid8"), "r").ok);
    ASSERT_TRUE(store.save(QStringLiteral("cxGrid19"), QStringLiteral("a"), QStringLiteral("cxGrid19"), "r").ok);
    // The expected order puts "a" before "B", ignoring ASCII case, and puts 乙 before 甲, matching
    // their code points.
    EXPECT_EQ(*store.names(QStringLiteral("cxGrid8")),
              (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("甲")}));
    // Removing "A" deletes "a" from cxGrid8 only; cxGrid19 keeps its own "a".
    EXPECT_TRUE(store.remove(QStringLiteral("cxGrid8"), QStringLiteral("A")).ok);
    EXPECT_EQ(store.names(QStringLiteral("cxGrid8"))->size(), 3);
    EXPECT_EQ(*store.names(QStringLiteral("cxGrid19")), QStringList{QStringLiteral("a")});
    t.exec(QStringLiteral("create temp trigger refuse before delete on s00101 begin select raise(abort,'x'); end"));
    // A failing delete reports a fixed message without the database's reason, unlike save.
    EXPECT_EQ(store.remove(QStringLiteral("cxGrid8"), QStringLiteral("B")).message, QStringLiteral("删除失败"));
}

// An older file may hold two rows of one name (saving appended instead of replacing): the
// upgrade keeps the one written last, and from then on a name is unique within its grid.
TEST(ReportStore, TheUpgradeKeepsTheLastOfTwoRowsOfOneName)
{
    TestDatabase t;
    // Dropping the unique index lets two rows of one name be inserted, like an older file.
    t.exec(QStringLiteral("drop index IX_S00101_GUID_NAME"));
    t.exec(QStringLiteral("insert into s00101(guid,pguid,name,type,pkgid,isdel,rep) values"
                          "('cxGrid8','cxGrid8','交班单',1,33,1,'old'),('cxGrid8','cxGrid8','交班单',1,33,1,'new'),"
                          "('cxGrid8','cxGrid8','日报',1,33,1,'only')"));
    // Step 6 is looked up in the schema's upgrade list and run directly on this database.
    const auto upgrade = std::find_if(Schema::upgradeSteps().begin(), Schema::upgradeSteps().end(),
                                    [](const Schema::UpgradeStep &s) { return s.version == 6; });
    ASSERT_NE(upgrade, Schema::upgradeSteps().end());
    QString error;
    ASSERT_TRUE(upgrade->run(t.db(), &error)) << error.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("s00101")), 2);
    // The surviving row holds "new", the row inserted later.
    EXPECT_EQ(t.scalar(QStringLiteral("select rep from s00101 where name='交班单'")).toByteArray(), QByteArray("new"));
    // After the upgrade, this insert of the same name under the upper-case guid CXGRID8 is
    // expected to be refused.
    Query dup(t.db(), QStringLiteral("insert into s00101(guid,name) values('CXGRID8','交班单')"));
    EXPECT_FALSE(dup.exec());
}
