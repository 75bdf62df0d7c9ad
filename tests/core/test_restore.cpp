/*
 * Tests restoring the live database from a chosen file, through DatabaseRestore::check,
 * BackupService::restore and BackupService::reopen. Each test builds a Shop whose backup holds one
 * sale while the live data has gained a second, so the sale ids show which data is in place.
 * Restores go through the Shop's `later` service, whose clock runs one minute ahead, so the copy
 * of the replaced data gets a name other than the chosen backup's. The parameterised suite checks
 * that every refused file leaves the live data, the chosen file and the backup folder as they
 * were. The plain tests cover a full restore, a failure or cancel at each step, another page size,
 * upgrading an older file, an upgrade that fails, and a name clash.
 */
#include "CaseName.h"
#include "TestDatabase.h"
#include "data/Query.h"
#include "data/Schema.h"
#include "maintenance/BackupService.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixed clock for the services, so backup names are known in advance: Now plus 60 seconds is
// 14:06:09, which gives the kept copy name 20260301140609.mdb checked below.
const QDateTime Now(QDate(2026, 3, 1), QTime(14, 5, 9));

void addSale(TestDatabase &t, const QString &uid)
{
    // Inserts one valid walk-in sale (vipid -1) under the given uid; the uid is the only thing the
    // tests read back.
    Query q(t.db(), QStringLiteral("insert into posbf(uid,docdat,vipid,xjamt,valid) values(:A,'2026-03-01 10:00:00.000',-1,100000,1)"));
    q.bind(QStringLiteral(":A"), uid);
    // ASSERT_TRUE in a void helper ends only this helper, not the calling test.
    ASSERT_TRUE(q.exec()) << qPrintable(q.error());
}

void addMembers(TestDatabase &t, int count)
{
    // One transaction around all the inserts, so they are written in a single commit.
    t.exec(QStringLiteral("begin"));
    for (int i = 0; i < count; ++i) {
        Query q(t.db(), QStringLiteral("insert into basvip(vipno,addr) values(:A,:B)"));
        // Each address is 300 characters, so 400 members make a file large enough that cutting it
        // in half or overwriting 8192 bytes in its middle hits stored data, and the copy reports
        // several progress steps.
        q.bind(QStringLiteral(":A"), QStringLiteral("R%1").arg(i)).bind(QStringLiteral(":B"), QString(300, u'路'));
        ASSERT_TRUE(q.exec());
    }
    t.exec(QStringLiteral("commit"));
}

QStringList saleIds(Database &db)
{
    // Reads through the program's own connection, ordered by uid so lists compare exactly; a
    // failed query gives an empty list.
    QStringList ids;
    Query q(db, QStringLiteral("select uid from posbf order by uid"));
    if (q.exec())
        while (q.next())
            ids << q.value(0).toString();
    return ids;
}

QStringList saleIdsIn(const QString &path)
{
    // Opens the file on its own, apart from the live connection, so it reads what is stored on
    // disk.
    SqliteFile f;
    EXPECT_TRUE(f.openUntouched(path, nullptr));
    // If the query fails the list holds the single entry "unreadable", so a comparison fails
    // visibly instead of matching an empty list.
    return f.texts("select uid from posbf order by uid", nullptr).value_or(QStringList{QStringLiteral("unreadable")});
}

// A shop's data folder with a live database, its backup folder and a backup holding one sale.
struct Shop
{
    // Order matters: members and the first sale, then the backup, then the second sale, so the
    // backup holds only 202603010001 while the live data holds both.
    Shop()
    {
        addMembers(t, 400);
        addSale(t, QStringLiteral("202603010001"));
        EXPECT_TRUE(service.backup().ok);
        backup = service.backupPathNow();
        addSale(t, QStringLiteral("202603010002"));
    }
    // Members are initialised in declaration order, so t must come before folder and the services
    // that use its paths.
    TestDatabase t;
    // The backup folder lives inside the test database's own folder.
    QString folder = t.path(QStringLiteral("backup"));
    // Takes backups at Now; restoring through it within the same second clashes with the backup it
    // made.
    BackupService service{t.databasePath(), folder, [] { return Now; }};
    // One minute ahead of service, so the copy it keeps of the replaced data never shares the
    // chosen backup's name.
    BackupService later{t.databasePath(), folder, [] { return Now.addSecs(60); }};
    // Path of the backup made in the constructor, read from the service's naming at Now.
    QString backup;
};

}

// One case of the check suite: make builds the file to choose in a temporary folder, and a message
// ending in an ellipsis is compared only up to that ellipsis.
struct CheckCase
{
    const char *name;
    std::function<QString(Shop &s, const QString &dir)> make;   // the chosen path
    QString message;                                            // empty: accepted
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class RestoreCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RestoreCheck, RefusesWhatIsNotAWholeBackupOfOurs)
{
    const CheckCase c = GetParam();
    Shop s;
    QTemporaryDir dir;
    // Snapshots the chosen file's bytes and the live sale ids before anything is checked.
    const QString chosen = c.make(s, dir.path());
    const QByteArray before = readFile(chosen);
    const QStringList liveBefore = saleIds(s.t.db());

    // The check alone comes first; the restore below must reach the same verdict with the same
    // message.
    const OpResult checked = DatabaseRestore::check(chosen, s.t.databasePath());
    EXPECT_EQ(checked.ok, c.message.isEmpty());
    // Corruption messages carry further text after the prefix, so only the part before the
    // ellipsis is compared.
    if (c.message.endsWith(u'…')) {
        EXPECT_TRUE(checked.message.startsWith(c.message.chopped(1))) << qPrintable(checked.message);
    } else {
        EXPECT_EQ(checked.message, c.message);
    }

    // A refused file changes nothing: the live data, the chosen file, the backup folder.
    const QStringList backupsBefore = QDir(s.folder).entryList(QDir::Files);
    // Restores through later, whose kept copy would be named a minute after the backup.
    const BackupService::Restored r = s.later.restore(chosen);
    EXPECT_EQ(r.result.ok, c.message.isEmpty()) << qPrintable(r.result.message);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(r.result.message, checked.message);
        // A refused restore keeps no copy and adds nothing to the backup folder.
        EXPECT_TRUE(r.kept.isEmpty());
        EXPECT_EQ(QDir(s.folder).entryList(QDir::Files), backupsBefore);
    }
    // Holds for accepted cases too: restoring reads the chosen file and never writes to it.
    EXPECT_EQ(readFile(chosen), before);
    // Opening the chosen file must not leave a -shm file beside it in its folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("-shm")).isEmpty());
    // Only refused cases compare the live data, since an accepted restore replaces it.
    if (!c.message.isEmpty()) {
        EXPECT_EQ(saleIds(s.t.db()), liveBefore);
    }
}

namespace {

QString inDir(const QString &dir, const char *name)
{
    // The name is taken as UTF-8.
    return QDir(dir).filePath(QString::fromUtf8(name));
}

// A copy of the shop's backup changed by one statement.
QString alteredBackup(Shop &s, const QString &dir, const char *sql)
{
    // Copies the backup, then applies one statement to the copy, leaving the shop's backup itself
    // unchanged.
    const QString path = inDir(dir, "altered.mdb");
    QFile::copy(s.backup, path);
    SqliteFile f;
    EXPECT_TRUE(f.openWritable(path, false, nullptr));
    QString error;
    EXPECT_TRUE(f.exec(sql, &error)) << qPrintable(error);
    return path;
}

// Message shared by every case where the file is not this program's database, from empty files to
// other SQLite files.
const QString NotOurs = QStringLiteral("错误原因：该文件不是本系统的数据库");

}

// The first three cases share the missing-file message: a path that does not exist, an empty path
// and a folder with an .mdb name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreCheck,
    ::testing::Values(
        CheckCase{"missing", [](Shop &, const QString &d) { return inDir(d, "none.mdb"); }, QStringLiteral("备份文件不存在")},
        CheckCase{"empty box", [](Shop &, const QString &) { return QString(); }, QStringLiteral("备份文件不存在")},
        CheckCase{"a folder", [](Shop &, const QString &d) { QDir().mkpath(inDir(d, "x.mdb")); return inDir(d, "x.mdb"); },
                  QStringLiteral("备份文件不存在")},
        CheckCase{"empty file",
                  [](Shop &, const QString &d) { writeFile(inDir(d, "empty.mdb"), {}); return inDir(d, "empty.mdb"); },
                  NotOurs},
        CheckCase{"text named .mdb",
                  [](Shop &, const QString &d) {
                      // Text with a database-like first line and an .mdb name is still refused as
                      // not ours.
                      writeFile(inDir(d, "text.mdb"), "Standard Jet DB\n这不是数据库");
                      return inDir(d, "text.mdb");
                  },
                  NotOurs},
        CheckCase{"truncated",
                  [](Shop &s, const QString &d) {
                      const QByteArray whole = readFile(s.backup);
                      // Keeps only the first half of a real backup, so it opens as ours but fails
                      // as damaged.
                      writeFile(inDir(d, "cut.mdb"), whole.left(whole.size() / 2));
                      return inDir(d, "cut.mdb");
                  },
                  QStringLiteral("错误原因：备份文件已损坏：…")},
        CheckCase{"damaged inside",
                  [](Shop &s, const QString &d) {
                      QByteArray bytes = readFile(s.backup);
                      // Overwrites 8192 bytes from the middle of a real backup with one fixed byte
                      // value, so the header stays good and only a deeper check finds the damage.
                      for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8192; ++i)
                          bytes[i] = char(0x5A);
                      writeFile(inDir(d, "bad.mdb"), bytes);
                      return inDir(d, "bad.mdb");
                  },
                  QStringLiteral("错误原因：备份文件已损坏：…")},
        CheckCase{"another program's file",
                  [](Shop &s, const QString &d) { return alteredBackup(s, d, "PRAGMA application_id=1"); }, NotOurs},
        CheckCase{"plain SQLite file",
                  [](Shop &, const QString &d) {
                      SqliteFile f;
                      // A fresh SQLite file holding one ordinary table, with none of this
                      // program's identity.
                      f.openWritable(inDir(d, "plain.mdb"), true, nullptr);
                      f.exec("create table t(x); insert into t values(1)", nullptr);
                      return inDir(d, "plain.mdb");
                  },
                  NotOurs},
        CheckCase{"newer version",
                  [](Shop &s, const QString &d) {
                      // A user_version one above the schema this build knows; the expected message
                      // is built from the same Database::newerVersionText.
                      return alteredBackup(s, d, QByteArray("PRAGMA user_version=" + QByteArray::number(Schema::Version + 1)).constData());
                  },
                  QStringLiteral("错误原因：") + Database::newerVersionText(Schema::Version + 1)},
        CheckCase{"the live file", [](Shop &s, const QString &) { return s.t.databasePath(); },
                  QStringLiteral("错误原因：所选文件就是正在使用的数据库")},
        CheckCase{"the live file by a link",
                  [](Shop &s, const QString &d) {
                      // A symbolic link to the live database must be recognised as the live file
                      // through the link.
                      QFile::link(s.t.databasePath(), inDir(d, "link.mdb"));
                      return inDir(d, "link.mdb");
                  },
                  QStringLiteral("错误原因：所选文件就是正在使用的数据库")},
        CheckCase{"a backup", [](Shop &s, const QString &) { return s.backup; }, QString()},
        CheckCase{"an older version",
                  [](Shop &, const QString &d) {
                      // A first-version file with no extra rows is accepted; upgrading happens
                      // only when it is reopened.
                      makeFirstVersionFile(inDir(d, "v1.mdb"), {});
                      return inDir(d, "v1.mdb");
                  },
                  QString()}),
    CaseName());

TEST(Restore, BringsTheBackupBackAndKeepsTheReplacedDataAsTheNewestBackup)
{
    Shop s;
    QList<int> seen;
    // Records every progress report the restore makes.
    const BackupService::Restored r = s.later.restore(s.backup, [&](int p) { seen << p; });
    ASSERT_TRUE(r.result.ok) << qPrintable(r.result.message);
    // The kept copy is named by later's clock, one minute after Now.
    EXPECT_EQ(r.kept, s.later.backupPathNow());
    EXPECT_EQ(QFileInfo(r.kept).fileName(), QStringLiteral("20260301140609.mdb"));
    // The first report is -1 and the last is 100; from the second report on, the values never
    // fall.
    EXPECT_EQ(seen.first(), -1);
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin() + 1, seen.end()));

    // The program's connection, beside it all along, sees the restored data at once, and the
    // log the copy went through is handed to the file and emptied.
    EXPECT_EQ(saleIds(s.t.db()), QStringList{QStringLiteral("202603010001")});
    EXPECT_EQ(QFileInfo(s.t.databasePath() + QStringLiteral("-wal")).size(), 0);
    // Reopening the connection after a successful restore reports the finished message.
    EXPECT_EQ(BackupService::reopen(s.t.db(), r.kept).message, QStringLiteral("还原完毕"));
    EXPECT_EQ(saleIds(s.t.db()), QStringList{QStringLiteral("202603010001")});
    EXPECT_EQ(s.t.count(QStringLiteral("basvip")), 400);
    // The restored file stays in write-ahead log mode.
    EXPECT_EQ(s.t.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The cart's tables are there again for the next sale.
    EXPECT_EQ(s.t.count(QStringLiteral("temp.tmppos1")), 0);

    // The kept copy holds the data the restore replaced, both sales, while the chosen backup still
    // holds only the first.
    EXPECT_EQ(saleIdsIn(r.kept), (QStringList{QStringLiteral("202603010001"), QStringLiteral("202603010002")}));
    EXPECT_EQ(saleIdsIn(s.backup), QStringList{QStringLiteral("202603010001")});
    // No .restore file beside the live database is left behind.
    EXPECT_FALSE(QFileInfo::exists(s.t.databasePath() + QStringLiteral(".restore")));
}

TEST(Restore, AFailureAtAnyStepLeavesTheLiveDataWhole)
{
    struct Case
    {
        const char *name;
        bool blockFolder;    // the backup folder cannot be made: the replaced data cannot be kept
        int cancelAt;        // the copy over the live data stops at this progress (-2: never)
        QString message;
    };
    // -2 never cancels; 20 falls while the replaced data is being kept and 75 while the live data
    // is being copied over.
    const Case cases[] = {
        {"keeping fails", true, -2, QString()},
        {"cancelled while keeping", false, 20, QStringLiteral("错误原因：复制已取消")},
        {"cancelled while copying over", false, 75, QStringLiteral("错误原因：复制已取消")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shop s;
        const QStringList before = saleIds(s.t.db());
        QString folder = s.folder;
        // A plain file named blocked makes the folder blocked/backup impossible to create, so
        // keeping fails before anything is copied.
        if (c.blockFolder) {
            folder = s.t.path(QStringLiteral("blocked/backup"));
            writeFile(s.t.path(QStringLiteral("blocked")), "a file where the folder should be");
        }
        const BackupService service(s.t.databasePath(), folder, [] { return Now.addSecs(60); });
        std::atomic<bool> cancel{false};
        const BackupService::Restored r = service.restore(
            s.backup, [&](int p) { cancel = c.cancelAt > -2 && p >= c.cancelAt; }, &cancel);
        EXPECT_FALSE(r.result.ok);
        if (c.blockFolder) {
            EXPECT_TRUE(r.result.message.startsWith(QStringLiteral("错误原因：无法创建备份文件夹"))) << qPrintable(r.result.message);
        } else {
            EXPECT_EQ(r.result.message, c.message);
        }
        // Whatever step failed, the live sales, the 400 members and SQLite's quick_check must all
        // be as before.
        EXPECT_EQ(saleIds(s.t.db()), before);
        EXPECT_EQ(s.t.count(QStringLiteral("basvip")), 400);
        Query check(s.t.db(), QStringLiteral("PRAGMA quick_check"));
        ASSERT_TRUE(check.execFirst());
        EXPECT_EQ(check.value(0).toString(), QStringLiteral("ok"));
    }
}

TEST(Restore, AFileOfAnotherPageSizeComesBackIntoTheLogModeFile)
{
    Shop s;
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("8k.mdb"));
    ASSERT_TRUE(QFile::copy(s.backup, big));
    {
        SqliteFile f;
        ASSERT_TRUE(f.openWritable(big, false, nullptr));
        QString error;
        // The page size takes effect only when VACUUM rebuilds the file, giving a copy with
        // 8192-byte pages.
        ASSERT_TRUE(f.exec("PRAGMA page_size=8192; VACUUM;", &error)) << qPrintable(error);
        ASSERT_EQ(f.integer("PRAGMA page_size", nullptr), 8192);
    }
    const BackupService::Restored r = s.later.restore(big);
    ASSERT_TRUE(r.result.ok) << qPrintable(r.result.message);
    EXPECT_EQ(BackupService::reopen(s.t.db(), r.kept).message, QStringLiteral("还原完毕"));
    EXPECT_EQ(saleIds(s.t.db()), QStringList{QStringLiteral("202603010001")});
    // After restore and reopen the live file has 4096-byte pages and write-ahead logging again,
    // not the chosen file's settings.
    EXPECT_EQ(s.t.scalar(QStringLiteral("PRAGMA page_size")).toInt(), 4096);
    EXPECT_EQ(s.t.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_FALSE(QFileInfo::exists(s.t.databasePath() + QStringLiteral(".restore")));
}

TEST(Restore, AnOlderVersionIsUpgradedWhenOpenedAgain)
{
    Shop s;
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("v1.mdb"));
    // The first-version file holds one member, whose name must survive the upgrade.
    makeFirstVersionFile(old, {QStringLiteral("insert into basvip(vipno,vipname) values('8001','李四')")});
    // Restoring copies the old file as it is; the upgrade to Schema::Version happens in reopen.
    const BackupService::Restored r = s.later.restore(old);
    ASSERT_TRUE(r.result.ok) << qPrintable(r.result.message);
    EXPECT_EQ(BackupService::reopen(s.t.db(), r.kept).message, QStringLiteral("还原完毕"));
    EXPECT_EQ(s.t.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
    EXPECT_EQ(s.t.scalar(QStringLiteral("select vipname from basvip")).toString(), QStringLiteral("李四"));
}

TEST(Restore, DataThatCannotBeUpgradedGivesWayToTheKeptData)
{
    Shop s;
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("v1.mdb"));
    // Something in the file holds the name an upgrade step gives a new index.
    makeFirstVersionFile(old, {QStringLiteral("create table IX_BASVIP_GDTEL(x)"),
                               QStringLiteral("insert into basvip(vipno) values('1')")});
    // The restore itself succeeds, because the failing upgrade step runs only in reopen.
    const BackupService::Restored r = s.later.restore(old);
    ASSERT_TRUE(r.result.ok) << qPrintable(r.result.message);
    // Reopen fails and reports that the data from before the restore is back; the connection stays
    // open on the kept data, with both sales and all 400 members.
    const OpResult reopened = BackupService::reopen(s.t.db(), r.kept);
    EXPECT_FALSE(reopened.ok);
    EXPECT_TRUE(reopened.message.startsWith(QStringLiteral("错误原因："))) << qPrintable(reopened.message);
    EXPECT_TRUE(reopened.message.endsWith(QStringLiteral("。已恢复为还原前的数据"))) << qPrintable(reopened.message);
    ASSERT_TRUE(s.t.db().isOpen());
    EXPECT_EQ(saleIds(s.t.db()), (QStringList{QStringLiteral("202603010001"), QStringLiteral("202603010002")}));
    EXPECT_EQ(s.t.count(QStringLiteral("basvip")), 400);
}

TEST(Restore, TheKeptCopyNeverOverwritesTheChosenFile)
{
    Shop s;
    // Restoring, within the same second, the backup just made.
    const BackupService::Restored r = s.service.restore(s.backup);
    EXPECT_FALSE(r.result.ok);
    EXPECT_EQ(r.result.message, QStringLiteral("错误原因：所选备份文件与本次要保存的备份同名，请稍后再还原"));
    EXPECT_EQ(saleIdsIn(s.backup), QStringList{QStringLiteral("202603010001")});
    EXPECT_EQ(saleIds(s.t.db()).size(), 2);
}
