/*
 * Tests the making of backup copies and the deletion of old ones against a TestDatabase and
 * temporary folders. One fixed instant, Now, gives every backup name and file age used below. A
 * DatabaseCopy must capture the database as it stood at the start while sales keep being written.
 * It must appear under its final name only once complete, and it must leave nothing behind when
 * refused or cancelled. BackupService decides when a copy may replace an existing file and when
 * old files are removed. BackupFiles deletes by age and name, and never deletes the live database.
 */
#include "TestDatabase.h"
#include "data/Query.h"
#include "maintenance/BackupFiles.h"
#include "maintenance/BackupService.h"
#include "maintenance/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The time includes seconds so that two services one second apart produce different file names.
const QDateTime Now(QDate(2026, 3, 1), QTime(14, 5, 9));

// Enough members that a copy takes a hundred steps.
void addMembers(TestDatabase &t, int count, const QString &prefix = QStringLiteral("M"))
{
    // A single explicit transaction makes all the inserts commit together. The 200-character
    // address makes each row large, so the file spans many pages.
    t.exec(QStringLiteral("begin"));
    for (int i = 0; i < count; ++i) {
        Query q(t.db(), QStringLiteral("insert into basvip(vipno,vipname,addr) values(:A,:B,:C)"));
        q.bind(QStringLiteral(":A"), prefix + QString::number(i))
            .bind(QStringLiteral(":B"), QStringLiteral("会员%1").arg(i))
            .bind(QStringLiteral(":C"), QString(200, u'址'));
        ASSERT_TRUE(q.exec()) << qPrintable(q.error());
    }
    t.exec(QStringLiteral("commit"));
}

// A table's rows in a copy, read without changing the copy; -1 when it cannot be read.
int countIn(const QString &path, const QString &table)
{
    // The result is -1 either when the file will not open or when the count query returns no
    // value.
    SqliteFile file;
    if (!file.openUntouched(path, nullptr))
        return -1;
    return int(file.integer(("select count(*) from " + table.toLatin1()).constData(), nullptr).value_or(-1));
}

// Only the first 20 bytes are read, and bytes 18 and 19 are returned. The open is not checked, so
// a missing file gives an empty array.
QByteArray headerBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.read(20).mid(18, 2);
}

void setModified(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << qPrintable(path);
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// The file is closed before its time is set, so flushing the one-byte write cannot move the
// modification time afterwards.
void touch(const QString &path, const QDateTime &when)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write("x");
    f.close();
    setModified(path, when);
}

}

TEST(BackupFiles, NameIsTheLocalTimeToTheSecond)
{
    // Milliseconds are dropped: 09:00:00.999 becomes 090000.
    EXPECT_EQ(BackupFiles::nameFor(Now), QStringLiteral("20260301140509.mdb"));
    EXPECT_EQ(BackupFiles::nameFor(QDateTime(QDate(2026, 12, 31), QTime(9, 0, 0, 999))),
              QStringLiteral("20261231090000.mdb"));
    // The unfinished copy does not end in .mdb, so the cleanup test below leaves a file with a
    // .mdb.part name untouched.
    EXPECT_FALSE(BackupFiles::partialName(QStringLiteral("20260301140509.mdb")).endsWith(QStringLiteral(".mdb")));
}

TEST(DatabaseCopy, SnapshotOfTheStartWhileSalesAreWritten)
{
    TestDatabase t;
    addMembers(t, 1500);
    QTemporaryDir out;
    int steps = 0;
    int written = 0;
    QList<int> seen;
    DatabaseCopy copy{t.databasePath(), out.path(), QStringLiteral("20260301140509.mdb"), true, {}, nullptr};
    // The callback runs inside the copy. Each call checks the file names and then writes one sale
    // to the live database.
    copy.progress = [&](int percent) {
        seen << percent;
        ++steps;
        // The counter sells while the copy runs, and never sees the copy's name before it is whole.
        EXPECT_FALSE(QFileInfo::exists(copy.target()));
        EXPECT_TRUE(QFileInfo::exists(QDir(out.path()).filePath(BackupFiles::partialName(copy.name))));
        Query q(t.db(), QStringLiteral("insert into posbf(uid,docdat,vipid,valid) values(:A,'2026-03-01 14:05:10.000',1,1)"));
        q.bind(QStringLiteral(":A"), QStringLiteral("2026030100%1").arg(steps, 2, 10, QLatin1Char('0')));
        // Bounded, so that a copy that starts over at each write still ends (and fails below).
        if (steps <= 300 && q.exec())
            ++written;
    };
    const OpResult r = copy.run();
    ASSERT_TRUE(r.ok) << qPrintable(r.message);
    EXPECT_TRUE(r.message.isEmpty());
    // Because written equals the number of steps, capped at 300, every insert succeeded, so the
    // copy never locked out the writer. The percentages start at 0, end at 100 and never go down.
    EXPECT_GE(steps, 50);
    EXPECT_EQ(written, std::min(steps, 300));
    EXPECT_EQ(seen.first(), 0);
    EXPECT_EQ(seen.last(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // Every member as at the start, none of the sales written meanwhile.
    EXPECT_EQ(countIn(copy.target(), QStringLiteral("basvip")), 1500);
    EXPECT_EQ(countIn(copy.target(), QStringLiteral("posbf")), 0);
    EXPECT_EQ(t.count(QStringLiteral("posbf")), written);
    // A standalone file: no log mode in its header and nothing left beside it.
    EXPECT_EQ(headerBytes(copy.target()), QByteArray("\x01\x01", 2));
    // Only the finished name remains, which means the unfinished file was renamed rather than
    // copied again.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{copy.name});
}

TEST(DatabaseCopy, RefusalsLeaveNothingBehind)
{
    TestDatabase t;
    QTemporaryDir out;
    // A plain file stands where a folder would have to be, so no folder can be created beneath it.
    const QString blocker = QDir(out.path()).filePath(QStringLiteral("file"));
    touch(blocker, Now);
    struct Case
    {
        const char *name;
        QString source;
        QString folder;
        QString message;
    };
    const Case cases[] = {
        {"live file missing", t.path(QStringLiteral("nothing.mdb")), out.path(), QStringLiteral("源文件不存在")},
        {"folder cannot be made", t.databasePath(), QDir(blocker).filePath(QStringLiteral("sub")),
         QStringLiteral("错误原因：无法创建备份文件夹 ") + QDir(blocker).filePath(QStringLiteral("sub"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OpResult r = DatabaseCopy{c.source, c.folder, QStringLiteral("20260301140509.mdb")}.run();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        // After either refusal, only the blocker file remains: neither an unfinished copy nor a
        // new folder was left.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("file")});
    }
}

TEST(DatabaseCopy, MakesTheFolderWhenMissing)
{
    TestDatabase t;
    QTemporaryDir out;
    // The target is two folder levels deep and neither level exists yet.
    const QString folder = QDir(out.path()).filePath(QStringLiteral("备份/2026"));
    const OpResult r = DatabaseCopy{t.databasePath(), folder, QStringLiteral("20260301140509.mdb")}.run();
    ASSERT_TRUE(r.ok) << qPrintable(r.message);
    // The program opens the copy as its database.
    Database copy;
    QString error;
    ASSERT_TRUE(copy.open(QDir(folder).filePath(QStringLiteral("20260301140509.mdb")), &error)) << qPrintable(error);
    Query q(copy, QStringLiteral("select username from s00202"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("系统管理员"));
}

TEST(DatabaseCopy, CancelledCopyLeavesNoFile)
{
    TestDatabase t;
    addMembers(t, 800);
    QTemporaryDir out;
    std::atomic<bool> cancel{false};
    // The callback raises the cancel flag once progress reaches 30. The copy reads the same flag
    // through the pointer it was given.
    DatabaseCopy copy{t.databasePath(), out.path(), QStringLiteral("20260301140509.mdb"), true,
                      [&](int percent) { cancel = percent >= 30; }, &cancel};
    const OpResult r = copy.run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("错误原因：复制已取消"));
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

// The dialog's and the closing backup replace a file of the same second; the timer's refuses it
// and then deletes nothing.
TEST(BackupService, SameSecondReplacesOrIsRefused)
{
    TestDatabase t;
    QTemporaryDir out;
    // The clock is injected, so backupPathNow() and every backup made by this service use Now.
    const BackupService service(t.databasePath(), out.path(), [] { return Now; });
    const QString path = service.backupPathNow();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("20260301140509.mdb"));
    const QString old = QDir(out.path()).filePath(QStringLiteral("old.mdb"));
    touch(old, Now.addDays(-30));

    // Two calls to backup() in the same second write the same path. The second call replaces the
    // first copy, which is why the count is 3 and not 0.
    ASSERT_EQ(service.backup().message, QStringLiteral("备份完毕"));
    addMembers(t, 3);
    ASSERT_EQ(service.backup().message, QStringLiteral("备份完毕"));
    EXPECT_EQ(countIn(path, QStringLiteral("basvip")), 3);

    addMembers(t, 2, QStringLiteral("N"));
    // The timed backup refuses the existing file and leaves it at 3 members. Old files are deleted
    // only after a copy succeeds, so old.mdb survives here.
    const OpResult timed = service.timedBackup(true, 4);
    EXPECT_FALSE(timed.ok);
    EXPECT_EQ(timed.message, QStringLiteral("错误原因：备份文件 %1 已存在").arg(path));
    EXPECT_EQ(countIn(path, QStringLiteral("basvip")), 3);
    EXPECT_TRUE(QFileInfo::exists(old));

    // A second later the timer's copy is made, and then the old file goes.
    const BackupService later(t.databasePath(), out.path(), [] { return Now.addSecs(1); });
    EXPECT_TRUE(later.timedBackup(true, 4).ok);
    EXPECT_EQ(countIn(later.backupPathNow(), QStringLiteral("basvip")), 5);
    EXPECT_FALSE(QFileInfo::exists(old));
}

struct CleanupFile
{
    const char *name;
    qint64 ageSeconds;   // before now; negative: in the future
    bool folder;
    bool deleted;
};

TEST(BackupFiles, DeletesOnlyOldBackupsAndNeverTheLiveDatabase)
{
    QTemporaryDir dir;
    const qint64 day = 86400;
    // The table sets out the age rule with a 4-day limit. 4 days 23 hours stays and exactly 5 days
    // goes, and the same limits apply to times in the future. The extension is matched regardless
    // of case. Vip.mdb goes while VIP.mdb, the live path, stays. A folder named .mdb, a .txt file
    // and an unfinished copy are never touched.
    const CleanupFile files[] = {
        {"20260224150509.mdb", 4 * day + 23 * 3600, false, false},
        {"20260224140509.mdb", 5 * day, false, true},
        {"20260306140509.mdb", -5 * day, false, true},
        {"FUTURE-SOON.mdb", -(4 * day + 3600), false, false},
        {"UPPER.MDB", 9 * day, false, true},
        {"Vip.mdb", 9 * day, false, true},
        {"VIP.mdb", 9 * day, false, false},   // the live database
        {"old.mdb", 9 * day, true, false},
        {"notes.txt", 9 * day, false, false},
        {"20260201000000.mdb.part", 9 * day, false, false},
    };
    for (const CleanupFile &f : files) {
        const QString path = dir.filePath(QString::fromUtf8(f.name));
        if (f.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            touch(QDir(path).filePath(QStringLiteral("inner.mdb")), Now.addDays(-30));
        } else {
            touch(path, Now.addSecs(-f.ageSeconds));
        }
    }
    const QString live = dir.filePath(QStringLiteral("VIP.mdb"));
    // The returned list holds the deleted paths. Each file is checked both for being gone and for
    // being listed.
    const QStringList deleted = BackupFiles::deleteOlderThan(dir.path(), 4, Now, {live});
    for (const CleanupFile &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromUtf8(f.name));
        EXPECT_EQ(!QFileInfo::exists(path), f.deleted);
        EXPECT_EQ(deleted.contains(path), f.deleted);
    }
    // The 30-day-old file inside the folder named old.mdb survives, so deletion does not descend
    // into subfolders.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("old.mdb/inner.mdb"))));
}

TEST(BackupFiles, TheLiveDatabaseIsSparedUnderAnyName)
{
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("data/VIP.mdb"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("data"))));
    touch(live, Now.addDays(-30));
    const QString backups = dir.filePath(QStringLiteral("data"));
    // The link points at the live file, and the live path is given with "..". Nothing is deleted,
    // not even the 30-day-old link, so each path is resolved before it is compared.
    ASSERT_TRUE(QFile::link(live, QDir(backups).filePath(QStringLiteral("link.mdb"))));
    EXPECT_TRUE(BackupFiles::deleteOlderThan(backups, 4, Now, {dir.filePath(QStringLiteral("data/../data/VIP.mdb"))}).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(live));
}

TEST(BackupService, TimedBackupDeletesOldOnesOnlyWhenAsked)
{
    TestDatabase t;
    QTemporaryDir out;
    const QString old = QDir(out.path()).filePath(QStringLiteral("20260101000000.mdb"));
    // old is touched again on each pass with an age of 10 days. The clock is Now on the first pass
    // and one second later on the second, so the second timed backup does not meet the same-second
    // refusal.
    for (const bool deleteOld : {false, true}) {
        SCOPED_TRACE(deleteOld);
        touch(old, Now.addDays(-10));
        const BackupService service(t.databasePath(), out.path(), [deleteOld] { return Now.addSecs(deleteOld); });
        ASSERT_TRUE(service.timedBackup(deleteOld, 4).ok);
        EXPECT_TRUE(QFileInfo::exists(service.backupPathNow()));
        EXPECT_EQ(QFileInfo::exists(old), !deleteOld);
    }
}
