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

TEST(Schema, EveryTableAndColumnExists)
{
    TestDatabase t;
    for (const TableDef &table : Schema::tables()) {
        Query q(t.db(), QStringLiteral("select * from ") + table.name + QStringLiteral(" where 1=0"));
        ASSERT_TRUE(q.exec()) << qPrintable(table.name) << qPrintable(q.error());
        const QSqlRecord rec = q.raw().record();
        EXPECT_EQ(rec.count(), int(table.columns.size())) << qPrintable(table.name);
        for (const ColumnDef &c : table.columns)
            EXPECT_GE(rec.indexOf(c.name), 0) << qPrintable(table.name + u'.' + c.name);
    }
}

TEST(Schema, NumbersDefaultToZeroAndTextComparesCaseInsensitively)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('Ab12')"));
    EXPECT_EQ(t.scalar(QStringLiteral("select knamt+hyjf+ljamt+ljnum+isgs+isstop+autosj+isyxq from basvip")).toInt(), 0);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where vipno='aB12'")).toInt(), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where vipno like 'ab%'")).toInt(), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from basvip where isstop=0 and isgs=0")).toInt(), 1);
}

TEST(Schema, ChangedRowsAreCounted)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('1')"));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('2')"));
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
    const int second = t.scalar(QStringLiteral("select max(vipid) from basvip")).toInt();
    t.exec(QStringLiteral("delete from basvip where vipid=") + QString::number(second));
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('3')"));
    EXPECT_GT(t.scalar(QStringLiteral("select vipid from basvip where vipno='3'")).toInt(), second);
}

TEST(Schema, LookupsUseTheirIndexes)
{
    TestDatabase t;
    const QStringList statements = {
        QStringLiteral("select * from basvip where vipno like 'abc%'"),
        QStringLiteral("select * from b05 where pyjm like 'ab%'"),
        QStringLiteral("select * from posbf where vipid=3 order by docdat desc"),
        QStringLiteral("select * from posdt where uid='x'"),
    };
    for (const QString &sql : statements) {
        Query q(t.db(), QStringLiteral("explain query plan ") + sql);
        ASSERT_TRUE(q.exec());
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + u' ';
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX"))) << qPrintable(sql) << ": " << qPrintable(plan);
    }
}

TEST(FirstStart, HoldsTheFirstContent)
{
    TestDatabase t;
    EXPECT_EQ(t.count(QStringLiteral("S00202")), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select username from s00202 where userno='administrator'")).toString(),
              QStringLiteral("系统管理员"));
    const QString stored = t.scalar(QStringLiteral("select pwd from s00202")).toString();
    EXPECT_NE(stored, TestAdminPassword);
    EXPECT_TRUE(PasswordHash::verify(stored, TestAdminPassword));
    EXPECT_FALSE(PasswordHash::verify(stored, TestAdminPassword + u' '));

    const int group = t.scalar(QStringLiteral("select optid from s00202")).toInt();
    Query rights(t.db(), QStringLiteral("select gn, sno from s00204 where zid=:A order by sno"));
    rights.bind(QStringLiteral(":A"), group);
    ASSERT_TRUE(rights.exec());
    QStringList names;
    int expectedSno = 0;
    while (rights.next()) {
        names << rights.value(0).toString();
        EXPECT_EQ(rights.value(1).toInt(), expectedSno++);
    }
    EXPECT_EQ(names, Rights::all());
    EXPECT_EQ(Rights::all().size(), 60);

    EXPECT_EQ(t.scalar(QStringLiteral("select count(*) from b03 where dptname='服务类'")).toInt(), 1);
    EXPECT_EQ(t.scalar(QStringLiteral("select fwzk*10+spzk from b01 where djname='普通会员'")).toDouble(), 11.0);
    EXPECT_EQ(t.scalar(QStringLiteral("select ckbl from b02 where yhname='普通' and yhzl='存款优惠'")).toDouble(), 1.0);
}

TEST(DatabaseOpen, RefusesFilesThatAreNotOursAndLeavesThemUntouched)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        f.write("Standard Jet DB, or anything else");
    }
    const QString foreign = dir.filePath(QStringLiteral("foreign.mdb"));
    {
        Database other;
        ASSERT_TRUE(other.create(foreign, {}, nullptr));
        Query q(other, QStringLiteral("PRAGMA application_id=1"));
        ASSERT_TRUE(q.exec());
    }
    const QString newer = dir.filePath(QStringLiteral("newer.mdb"));
    {
        Database other;
        ASSERT_TRUE(other.create(newer, {}, nullptr));
        Query q(other, QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version + 1));
        ASSERT_TRUE(q.exec());
    }
    const QString truncated = dir.filePath(QStringLiteral("truncated.mdb"));
    {
        QFile f(truncated);
        f.open(QIODevice::WriteOnly);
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
        const QByteArray before = fileHash(c.path);
        Database db;
        QString error;
        EXPECT_FALSE(db.open(c.path, &error)) << qPrintable(c.path);
        EXPECT_FALSE(error.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error, c.message);
        }
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(fileHash(c.path), before) << qPrintable(c.path);
    }
}

TEST(DatabaseOpen, UpgradeGivesProductsWithoutACategoryAnEmptyOne)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into b05(pluno,dptname,kcqty) values('N1',null,5),('S1','服务类',0),('G1','',3)"));
    t.exec(QStringLiteral("PRAGMA user_version=2"));
    Database reopened;
    QString error;
    ASSERT_TRUE(reopened.open(t.databasePath(), &error)) << qPrintable(error);
    EXPECT_EQ(t.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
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
    EXPECT_FALSE(FirstStart::createDatabase(other, t.databasePath(), QStringLiteral("x"), &error));
    EXPECT_EQ(fileHash(t.databasePath()), before);

    const QString fresh = t.path(QStringLiteral("fresh.mdb"));
    EXPECT_FALSE(other.create(fresh, [](Database &, QString *e) { *e = QStringLiteral("boom"); return false; }, &error));
    EXPECT_EQ(error, QStringLiteral("boom"));
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST(DataModule, LookupIdBindsTheValue)
{
    TestDatabase t;
    t.exec(QStringLiteral("insert into BASVIP(VIPNO) values('O''Brien')"));
    const QVariant id = LookupId(t.db(), QStringLiteral("O'Brien"), QStringLiteral("BASVIP"), QStringLiteral("vipid"),
                                 QStringLiteral("vipno"));
    EXPECT_EQ(id.toInt(), t.scalar(QStringLiteral("select vipid from basvip")).toInt());
    EXPECT_TRUE(LookupId(t.db(), QStringLiteral("' or '1'='1"), QStringLiteral("BASVIP"), QStringLiteral("vipid"),
                         QStringLiteral("vipno"))
                    .isNull());
}

namespace {

QStringList upgradeCopies(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("VIP-v1-*.mdb")}, QDir::Files);
}

}

TEST(SchemaUpgrade, AFirstVersionFileKeepsItsRowsAndGainsTheNewObjects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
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
    for (const char *index : {"IX_BASVIP_GDTEL", "IX_BASVIP_ZJNO"}) {
        Query q(db, QStringLiteral("select count(*) from sqlite_master where type='index' and name=:A"));
        q.bind(QStringLiteral(":A"), QString::fromLatin1(index));
        ASSERT_TRUE(q.execFirst());
        EXPECT_EQ(q.value(0).toInt(), 1) << index;
    }
    // Every column a new file has is there, in the tables a new file has.
    for (const TableDef &t : Schema::tables()) {
        Query q(db, QStringLiteral("select * from ") + t.name + QStringLiteral(" where 1=0"));
        ASSERT_TRUE(q.exec()) << qPrintable(t.name);
        EXPECT_EQ(q.raw().record().count(), int(t.columns.size())) << qPrintable(t.name);
    }
    db.close();

    // The file with data was copied as it was before anything changed.
    const QStringList copies = upgradeCopies(dir.path());
    ASSERT_EQ(copies.size(), 1);
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
    raw.setDatabaseName(dir.filePath(copies.first()));
    ASSERT_TRUE(raw.open());
    {
        QSqlQuery q(raw);
        ASSERT_TRUE(q.exec(QStringLiteral("select (select count(*) from basvip), (select user_version from pragma_user_version)")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toInt(), 1);
    }
    raw.close();
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

TEST(SchemaUpgrade, AnEmptyFileIsUpgradedWithoutACopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VIP.mdb"));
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
    EXPECT_TRUE(error.startsWith(QStringLiteral("数据库升级到第2版时失败："))) << qPrintable(error);
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(fileHash(path), before);
}
