/*
 * Checks that the database file has the shop's exact layout, that its stored defaults and text
 * comparison work, and how opening, creating and upgrading files behave. The Layout table is the
 * single description of every table: stored() turns each kind into the declaration text the file
 * should hold, and declaredColumns() reads back what the file really declares.
 * expectTheShopsLayout compares the two for every table and is used for both a new file and an
 * upgraded one. Tests that must leave a file unchanged take fileHash before and after the call and
 * compare the results.
 */
#include "TestDatabase.h"
#include "data/DataModule.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "security/FirstStart.h"
#include "security/PasswordHash.h"
#include "security/Rights.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every table of the file with its columns in order, as the shop's data is laid out. Kinds:
// auto (an id the database assigns and never reuses), text, memo, integer, money (exact, in
// units of 0.0001), number, yes/no, date-time, blob. Quantities and uses left are numbers: they
// may hold fractions.
struct ExpectedTable
{
    // Table name as it appears in sqlite_master; the comparison in expectTheShopsLayout is exact,
    // so case matters.
    const char *name;
    // Pairs of column name and kind, in declaration order; the kind must be one of the spellings
    // stored() accepts.
    std::vector<std::pair<const char *, const char *>> columns;
};

// Order here does not matter for the table-name check, which sorts both sides, but column order
// inside each entry must match the file.
const ExpectedTable Layout[] = {
    {"BASVIP", {{"VIPID", "auto"}, {"VIPNO", "text"}, {"VIPNAME", "text"}, {"SEX", "text"}, {"BIRDAY", "date-time"},
                {"TEL", "text"}, {"GDTEL", "text"}, {"EMAIN", "text"}, {"ADDR", "text"}, {"HYZY", "text"},
                {"ZJLX", "text"}, {"ZJNO", "text"}, {"JSPSN", "text"}, {"HYDJ", "text"}, {"YHFS", "text"},
                {"KNAMT", "money"}, {"HYJF", "number"}, {"LJAMT", "money"}, {"LJNUM", "integer"}, {"PWD", "text"},
                {"RHDAY", "date-time"}, {"ISYXQ", "yes/no"}, {"YXDAT", "date-time"}, {"AUTOSJ", "yes/no"},
                {"ISSTOP", "yes/no"}, {"ISGS", "yes/no"}, {"DSC1", "text"}, {"DSC", "memo"}}},
    {"BASVIPADUP", {{"VIPID", "integer"}, {"DOCDAT", "date-time"}, {"AMT", "money"}, {"YHAMT", "money"},
                    {"BAMT", "money"}, {"LRPSN", "text"}, {"DSC", "text"}}},
    {"BASVIPJC", {{"UID", "auto"}, {"VIPID", "integer"}, {"PLUID", "integer"}, {"NUM", "number"}, {"AMT", "money"},
                  {"DOCDAT", "date-time"}, {"LRPSN", "text"}}},
    {"BASVIPUSE", {{"UID", "auto"}, {"VIPID", "integer"}, {"DOCDAT", "date-time"}, {"PLUID", "integer"},
                   {"QTY", "number"}, {"DHJF", "number"}, {"SYJF", "number"}, {"RECPSN", "text"}, {"TYP", "integer"}}},
    {"BASVIPCNT", {{"VIPID", "integer"}}},
    {"B01", {{"UID", "auto"}, {"DJNO", "text"}, {"DJNAME", "text"}, {"FWZK", "number"}, {"SPZK", "number"},
             {"BJFQJ", "number"}, {"EJFQJ", "number"}, {"BAMT", "money"}}},
    {"B02", {{"UID", "auto"}, {"YHNO", "text"}, {"YHNAME", "text"}, {"YHZL", "text"}, {"CKBL", "number"},
             {"XFAMT", "money"}, {"ZXAMT", "money"}}},
    {"B03", {{"DPTID", "auto"}, {"DPTNO", "text"}, {"DPTNAME", "text"}}},
    {"B04", {{"PLUID", "auto"}, {"PLUNO", "text"}, {"PLUNAME", "text"}, {"PYJM", "text"}, {"KCQTY", "number"},
             {"DHJF", "number"}}},
    {"B05", {{"PLUID", "auto"}, {"PLUNO", "text"}, {"PLUNAME", "text"}, {"PYJM", "text"}, {"DPTNAME", "text"},
             {"SLPRC", "money"}, {"CSPRC", "money"}, {"JHZK", "number"}, {"KCQTY", "number"}, {"KCTX", "number"},
             {"ZDZK", "number"}, {"TCFS", "text"}, {"TCAMT", "number"}, {"DHJF", "number"}, {"VIPRAT", "number"},
             {"SPEC", "text"}, {"UNIT", "text"}}},
    {"B06", {{"DOCDAT", "date-time"}, {"PLUNO", "text"}, {"PLUNAME", "text"}, {"CSPRC", "money"}, {"SLPRC", "money"},
             {"QTY", "number"}, {"CSAMT", "money"}, {"DPTNAME", "text"}, {"ZKL", "number"}, {"LRPSN", "text"},
             {"DSC", "text"}}},
    {"B07", {{"UID", "auto"}, {"PSNNO", "text"}, {"PSNNAME", "text"}, {"PSNZW", "text"}, {"TEL", "text"},
             {"JBGZ", "number"}, {"ADDR", "text"}, {"DSC", "text"}}},
    {"POSBF", {{"UID", "text"}, {"CNO", "text"}, {"DOCDAT", "date-time"}, {"VIPID", "integer"}, {"XJAMT", "money"},
               {"VIPAMT", "money"}, {"XYKAMT", "money"}, {"LQAMT", "money"}, {"YSAMT", "money"}, {"ZLAMT", "money"},
               {"XFNUM", "integer"}, {"VALID", "yes/no"}, {"DSC", "text"}}},
    {"POSDT", {{"UID", "text"}, {"PLUID", "integer"}, {"SNO", "integer"}, {"SLPRC", "money"}, {"ZKRAT", "number"},
               {"QTY", "number"}, {"ABSPRC", "money"}, {"ABSAMT", "money"}}},
    {"POSTC", {{"UID", "text"}, {"PLUID", "integer"}, {"SNO", "integer"}, {"TCPSN", "integer"}, {"TCFS", "text"},
               {"TCAMT", "number"}}},
    {"TMPPOS1", {{"PLUID", "integer"}, {"QTY", "number"}, {"DZL", "number"}, {"SLPRC", "money"}, {"SNO", "integer"},
                 {"ABSPRC", "money"}}},
    {"TMPPOS2", {{"PLUID", "integer"}, {"SNO", "integer"}, {"PSNID", "integer"}, {"TCFS", "text"}, {"TCAMT", "number"}}},
    {"SJTX", {{"UID", "auto"}, {"VIPNO", "text"}, {"VIPNAME", "text"}, {"TXFS", "text"}, {"TXTIM", "text"},
              {"TXNR", "memo"}, {"TXZT", "text"}, {"LXJG", "text"}, {"DOCDAT", "date-time"}}},
    {"BASYY", {{"UID", "auto"}, {"DOCDAT", "date-time"}, {"TIME", "date-time"}, {"YYKH", "text"}, {"YYPSN", "text"},
               {"YYDSC", "memo"}}},
    {"S00101", {{"GUID", "text"}, {"PGUID", "text"}, {"NAME", "text"}, {"TYPE", "integer"}, {"PKGID", "integer"},
                {"ISDEL", "integer"}, {"REP", "blob"}}},
    {"S00201", {{"ZID", "auto"}, {"ZNO", "text"}, {"ZNAME", "text"}}},
    {"S00202", {{"USERID", "auto"}, {"USERNO", "text"}, {"USERNAME", "text"}, {"PWD", "text"}, {"OPTID", "integer"}}},
    {"S00204", {{"ZID", "integer"}, {"GN", "text"}, {"SNO", "integer"}}},
};

// How the file stores a kind: declared type, default and key; text compares without case.
QString stored(const char *name, const QString &kind)
{
    // Builds "NAME TYPE constraints" with single spaces, matching what declaredColumns produces
    // after simplified(); for example B03's DPTID with kind "auto" gives "DPTID INTEGER PRIMARY
    // KEY AUTOINCREMENT".
    const QString n = QString::fromLatin1(name);
    if (kind == u"auto")
        return n + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    if (kind == u"text" || kind == u"memo")
        return n + QStringLiteral(" TEXT COLLATE NOCASE");
    // Money is an integer in units of 0.0001, so 12.5 is stored as 125000; yes/no is 0 or 1.
    if (kind == u"integer" || kind == u"money" || kind == u"yes/no")
        return n + QStringLiteral(" INTEGER DEFAULT 0");
    if (kind == u"number")
        return n + QStringLiteral(" REAL DEFAULT 0");
    // Date-times carry no default and no NOCASE, so they compare as plain text.
    if (kind == u"date-time")
        return n + QStringLiteral(" TEXT");
    if (kind == u"blob")
        return n + QStringLiteral(" BLOB");
    // An unknown kind records a failure but lets the test go on; the empty string returned then
    // also makes the column comparison fail.
    ADD_FAILURE() << "no such kind: " << kind.toStdString();
    return {};
}

// Each column as its table's statement declares it, in order: "NAME TYPE constraints".
QStringList declaredColumns(Database &db, const QString &schema, const QString &table)
{
    // The schema prefix lets the same query read "main" or "temp", the connection's own temporary
    // tables; it is formatted into the text because a schema name cannot be bound.
    Query q(db, QStringLiteral("select sql from %1.sqlite_master where type='table' and name=:A").arg(schema));
    q.bind(QStringLiteral(":A"), table);
    // A missing table gives an empty list, which then shows up as a mismatch against the expected
    // columns.
    if (!q.execFirst())
        return {};
    QString sql = q.value(0).toString();
    // Keeps what follows the first '(' and drops the closing ')' with chop(1). For example,
    // "CREATE TABLE B03(DPTID INTEGER PRIMARY KEY AUTOINCREMENT, DPTNO TEXT COLLATE NOCASE,
    // DPTNAME TEXT COLLATE NOCASE)" leaves three comma-separated declarations.
    sql = sql.mid(sql.indexOf(u'(') + 1);
    sql.chop(1);
    QStringList out;
    for (const QString &c : sql.split(u','))
        out << c.simplified();
    return out;
}

void expectTheShopsLayout(Database &db)
{
    // Leaving out names starting with sqlite drops SQLite's own tables, such as sqlite_sequence,
    // which AUTOINCREMENT creates.
    Query names(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' order by name"));
    ASSERT_TRUE(names.exec());
    QStringList tables;
    while (names.next())
        tables << names.value(0).toString();
    QStringList expectedTables;
    for (const ExpectedTable &t : Layout)
        expectedTables << QString::fromLatin1(t.name);
    // Sorting matches the ORDER BY of the query, so a table that is missing or extra fails here no
    // matter where it sits in Layout.
    expectedTables.sort();
    EXPECT_EQ(tables, expectedTables);
    for (const ExpectedTable &t : Layout) {
        // Labels any column mismatch with the table being checked.
        SCOPED_TRACE(t.name);
        QStringList expected;
        for (const auto &[name, kind] : t.columns)
            expected << stored(name, QString::fromLatin1(kind));
        EXPECT_EQ(declaredColumns(db, QStringLiteral("main"), QString::fromLatin1(t.name)), expected);
    }
}

}

TEST(Schema, EveryTableAndColumnOfTheShop)
{
    TestDatabase t;
    expectTheShopsLayout(t.db());
    // The connection's own cart has the columns of the file's work tables.
    for (const char *cart : {"TMPPOS1", "TMPPOS2"}) {
        SCOPED_TRACE(cart);
        EXPECT_EQ(declaredColumns(t.db(), QStringLiteral("temp"), QString::fromLatin1(cart)),
                  declaredColumns(t.db(), QStringLiteral("main"), QString::fromLatin1(cart)));
    }
}

TEST(Schema, NumbersDefaultToZeroAndTextComparesCaseInsensitively)
{
    TestDatabase t;
    // Only VIPNO is given, so every other column takes its declared default.
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('Ab12')"));
    // All eight money, number, integer and yes/no columns read back as 0, not NULL; rows() joins
    // the values with " | ".
    EXPECT_EQ(t.rows(QStringLiteral("select knamt,hyjf,ljamt,ljnum,isgs,isstop,autosj,isyxq from basvip")),
              QStringList{QStringLiteral("0 | 0 | 0 | 0 | 0 | 0 | 0 | 0")});
    // '=' matches 'Ab12' against 'aB12' only because of COLLATE NOCASE; LIKE ignores ASCII case
    // even without it.
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where vipno='aB12'")).toInt(), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where vipno like 'ab%'")).toInt(), 1);
    // The defaults matter for filters like this one: a NULL isstop would fail isstop=0 and hide
    // the member.
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where isstop=0 and isgs=0")).toInt(), 1);
}

TEST(Schema, ChangedRowsAreCounted)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('1')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('2')"));
    // Both rows, '1' and '2', differ from the bound 'x', so exactly 2 rows change and
    // numRowsAffected must report 2.
    Query q(t.db(), QStringLiteral("update basvip set isgs=1 where vipno<>:A"));
    q.bind(QStringLiteral(":A"), QStringLiteral("x"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.numRowsAffected(), 2);
}

TEST(Schema, IdsOfDeletedRowsAreNeverReused)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('1')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('2')"));
    // With ids 1 and 2, this deletes 2. A plain rowid key would hand out 2 again, while
    // AUTOINCREMENT must give 3 or more.
    const int second = t.scalar(QStringLiteral("select max(vipid) from basvip")).toInt();
    t.exec(QStringLiteral("delete from basvip where vipid=") + QString::number(second));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('3')"));
    EXPECT_GT(t.scalar(QStringLiteral("select vipid from basvip where vipno='3'")).toInt(), second);
}

TEST(FirstStart, HoldsTheFirstContent)
{
    TestDatabase t;
    // A fresh file holds exactly one user.
    EXPECT_EQ(t.count(QStringLiteral("S00202")), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select username from s00202 where userno='administrator'")).toString(),
              QStringLiteral("系统管理员"));
    const QString stored = t.scalar(QStringLiteral("select pwd from s00202")).toString();
    // The password is not stored as typed; the stored text must still verify the right password
    // and reject it with one space added.
    EXPECT_NE(stored, TestAdminPassword);
    EXPECT_TRUE(PasswordHash::verify(stored, TestAdminPassword));
    EXPECT_FALSE(PasswordHash::verify(stored, TestAdminPassword + u' '));

    // The user's OPTID names the group whose rights are listed in S00204 by ZID.
    const int group = t.scalar(QStringLiteral("select optid from s00202")).toInt();
    Query rights(t.db(), QStringLiteral("select gn, sno from s00204 where zid=:A order by sno"));
    rights.bind(QStringLiteral(":A"), group);
    ASSERT_TRUE(rights.exec());
    QStringList names;
    int expectedSno = 0;
    while (rights.next()) {
        names << rights.value(0).toString();
        // SNO must run 0, 1, 2 and so on without gaps, in the same order as Rights::all().
        EXPECT_EQ(rights.value(1).toInt(), expectedSno++);
    }
    EXPECT_EQ(names, Rights::all());
    // Fixes the count at 60, so adding or removing a right also needs this test changed.
    EXPECT_EQ(Rights::all().size(), 60);

    // First content: one category in B03 and one row each in B01 and B02, with both discount rates
    // in B01 set to 1.
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from b03 where dptname='服务类'")).toInt(), 1);
    EXPECT_EQ(t.rows(QStringLiteral("select djname,fwzk,spzk from b01")), QStringList{QStringLiteral("普通会员 | 1 | 1")});
    EXPECT_EQ(t.rows(QStringLiteral("select yhname,yhzl,ckbl from b02")), QStringList{QStringLiteral("普通 | 存款优惠 | 1")});
}

TEST(DatabaseOpen, RefusesFilesThatAreNotOursAndLeavesThemUntouched)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        // A file that is not SQLite at all.
        f.write("Standard Jet DB, or anything else");
    }
    const QString foreign = dir.filePath(QStringLiteral("foreign.mdb"));
    {
        Database other;
        // A real SQLite file made without a setup step, then marked with a different
        // application_id.
        ASSERT_TRUE(other.create(foreign, {}, nullptr));
        Query q(other, QStringLiteral("PRAGMA application_id=1"));
        ASSERT_TRUE(q.exec());
    }
    const QString newer = dir.filePath(QStringLiteral("newer.mdb"));
    {
        Database other;
        ASSERT_TRUE(other.create(newer, {}, nullptr));
        // A file claiming a schema version one higher than this program knows.
        Query q(other, QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version + 1));
        ASSERT_TRUE(q.exec());
    }
    const QString truncated = dir.filePath(QStringLiteral("truncated.mdb"));
    {
        QFile f(truncated);
        f.open(QIODevice::WriteOnly);
        // A correct 16-byte SQLite header followed by 200 junk bytes; the error text for it is not
        // fixed, so only a non-empty message is required.
        f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(200, '\x07'));
    }
    struct C { QString path; QString message; };
    const C cases[] = {{text, QStringLiteral("该文件不是本系统的数据库")},
                       {foreign, QStringLiteral("该文件不是本系统的数据库")},
                       {newer, QStringLiteral("数据库版本（%1）高于本程序支持的版本（%2），请使用新版程序")
                                  .arg(Schema::Version + 1)
                                  .arg(Schema::Version)},
                       {truncated, {}}};
    for (const C &c : cases) {
        // Opening must neither write to a refused file nor leave anything changed in it.
        const QByteArray before = fileHash(c.path);
        Database db;
        QString error;
        EXPECT_FALSE(db.open(c.path, &error)) << qPrintable(c.path);
        EXPECT_FALSE(error.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error, c.message);
        }
        // A failed open must not leave the Database half open.
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(fileHash(c.path), before) << qPrintable(c.path);
    }
}

TEST(DatabaseOpen, UpgradeGivesProductsWithoutACategoryAnEmptyOne)
{
    TestDatabase t;
    // Three products: one with a NULL category, one with a category, and one with an empty
    // category.
    t.exec(QStringLiteral("insert into b05(pluno,dptname,kcqty) values('N1',null,5),('S1','服务类',0),('G1','',3)"));
    // Setting the version back to 2 makes the next open run the upgrade steps after version 2 on
    // this file.
    t.exec(QStringLiteral("PRAGMA user_version=2"));
    Database reopened;
    QString error;
    ASSERT_TRUE(reopened.open(t.databasePath(), &error)) << qPrintable(error);
    // The queries go through t's own connection, so they see what the second connection's upgrade
    // committed to the same file.
    EXPECT_EQ(t.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
    // No NULL category is left; the next line cannot tell NULL from empty, because both read back
    // as an empty QString.
    EXPECT_EQ(t.count(QStringLiteral("b05"), QStringLiteral("dptname is null")), 0);
    EXPECT_EQ(t.scalar(QStringLiteral("select dptname from b05 where pluno='N1'")).toString(), QString());
    EXPECT_EQ(t.scalar(QStringLiteral("select dptname from b05 where pluno='S1'")).toString(), QStringLiteral("服务类"));
}

TEST(DatabaseOpen, CreateNeverOverwritesAndCleansUpAfterAFailure)
{
    TestDatabase t;
    const QByteArray before = fileHash(t.databasePath());
    Database other;
    QString error;
    // Creating over an existing file must fail and leave its bytes as they were.
    EXPECT_FALSE(FirstStart::createDatabase(other, t.databasePath(), QStringLiteral("x"), &error));
    EXPECT_EQ(fileHash(t.databasePath()), before);

    const QString fresh = t.path(QStringLiteral("fresh.mdb"));
    // The setup step fails with "boom"; create must pass that message through and remove the file
    // it had started.
    EXPECT_FALSE(other.create(fresh, [](Database &, QString *e) { *e = QStringLiteral("boom"); return false; }, &error));
    EXPECT_EQ(error, QStringLiteral("boom"));
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST(DataModule, LookupIdBindsTheValue)
{
    TestDatabase t;
    // The doubled quote stores the value O'Brien.
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('O''Brien')"));
    const QVariant id = LookupId(t.db(), QStringLiteral("O'Brien"), QStringLiteral("BASVIP"), QStringLiteral("vipid"),
                                 QStringLiteral("vipno"));
    EXPECT_EQ(id.toInt(), t.scalar(QStringLiteral("select vipid from basvip")).toInt());
    // A value shaped to widen a WHERE clause must match nothing, so the lookup has to bind the
    // value rather than paste it into the SQL.
    EXPECT_TRUE(LookupId(t.db(), QStringLiteral("' or '1'='1"), QStringLiteral("BASVIP"), QStringLiteral("vipid"),
                         QStringLiteral("vipno"))
                    .isNull());
}

namespace {

QStringList upgradeCopies(const QString &dir)
{
    // The copy made before an upgrade is found by its name pattern in the file's directory.
    return QDir(dir).entryList({QStringLiteral("VIP-v1-*.mdb")}, QDir::Files);
}

}

TEST(SchemaUpgrade, AFirstVersionFileKeepsItsRowsAndGainsTheNewObjects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
    // KNAMT 1000000 is 100 in money units of 0.0001, and VIPAMT 10000 is 1; both must come back as
    // the same integers.
    makeFirstVersionFile(path, {QStringLiteral("insert into basvip(vipno,vipname,knamt) values('8001','李四',1000000)"),
                                QStringLiteral("insert into posbf(uid,docdat,vipid,vipamt,valid)"
                                               " values('202601010001','2026-01-01 10:00:00.000',1,10000,1)")});
    Database db;
    QString error;
    ASSERT_TRUE(db.open(path, &error)) << qPrintable(error);
    Query version(db, QStringLiteral("PRAGMA user_version"));
    ASSERT_TRUE(version.execFirst());
    EXPECT_EQ(version.value(0).toInt(), Schema::Version);
    Query member(db, QStringLiteral("select vipname, knamt from basvip where vipno='8001'"));
    ASSERT_TRUE(member.execFirst());
    EXPECT_EQ(member.value(0).toString(), QStringLiteral("李四"));
    EXPECT_EQ(member.value(1).toLongLong(), 1000000);
    Query sale(db, QStringLiteral("select count(*) from posbf where uid='202601010001'"));
    ASSERT_TRUE(sale.execFirst());
    EXPECT_EQ(sale.value(0).toInt(), 1);
    // The upgrade must create both of these indexes.
    for (const char *index : {"IX_BASVIP_GDTEL", "IX_BASVIP_ZJNO"}) {
        Query q(db, QStringLiteral("select count(*) from sqlite_master where type='index' and name=:A"));
        q.bind(QStringLiteral(":A"), QString::fromLatin1(index));
        ASSERT_TRUE(q.execFirst());
        EXPECT_EQ(q.value(0).toInt(), 1) << index;
    }
    // The upgraded file has the shop's whole layout, as a new one has.
    expectTheShopsLayout(db);
    // Closed before the copy is opened through a separate connection.
    db.close();

    // The file with data was copied as it was before anything changed.
    const QStringList copies = upgradeCopies(dir.path());
    ASSERT_EQ(copies.size(), 1);
    // A plain Qt connection under its own name reads the copy without running Database's checks or
    // upgrade on it.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
    raw.setDatabaseName(dir.filePath(copies.first()));
    ASSERT_TRUE(raw.open());
    {
        QSqlQuery q(raw);
        // The copy must still be at version 1 and hold the one member, so it was taken before any
        // step ran.
        ASSERT_TRUE(q.exec(QStringLiteral("select (select count(*) from basvip), (select user_version from pragma_user_version)")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), 1);
    }
    raw.close();
    // The handle and the query in the block above must be released before removeDatabase, or Qt
    // reports that the connection is still in use.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

TEST(SchemaUpgrade, AnEmptyFileIsUpgradedWithoutACopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
    // A first-version file with no rows makes no copy during the upgrade.
    makeFirstVersionFile(path, {});
    Database db;
    QString error;
    ASSERT_TRUE(db.open(path, &error)) << qPrintable(error);
    EXPECT_TRUE(upgradeCopies(dir.path()).isEmpty());
}

TEST(SchemaUpgrade, AFailingStepLeavesTheFileAsItWasAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
    // Something in the file already holds the name the upgrade gives a new index.
    makeFirstVersionFile(path, {QStringLiteral("create table IX_BASVIP_GDTEL(x)"),
                                QStringLiteral("insert into basvip(vipno) values('1')")});
    const QByteArray before = fileHash(path);
    Database db;
    QString error;
    EXPECT_FALSE(db.open(path, &error));
    // The error text must begin with the expected prefix; the step's own error text follows it.
    EXPECT_TRUE(error.startsWith(QStringLiteral("数据库升级到第2版时失败："))) << qPrintable(error);
    EXPECT_FALSE(db.isOpen());
    // A failed upgrade must leave the file exactly as it was, with no step half applied.
    EXPECT_EQ(fileHash(path), before);
}
