/*
 * Tests DataFolderLock, which claims a data folder through a lock file named by fileName, so only
 * one program uses the folder at a time. lock reports Locked, InUse or Failed, and destroying the
 * holder frees the folder. The file's first line is the holder's process id, and a file naming a
 * process that has ended no longer counts as in use.
 */
#include "data/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(DataFolderLock, OneProgramPerFolderAndTheFolderIsFreeAgainAfterIt)
{
    QTemporaryDir dir;
    QTemporaryDir other;
    {
        DataFolderLock first(dir.path());
        ASSERT_EQ(first.lock(), DataFolderLock::Outcome::Locked);
        // A second lock on the same folder is refused while first lives, even from the same
        // process.
        DataFolderLock second(dir.path());
        EXPECT_EQ(second.lock(), DataFolderLock::Outcome::InUse);
        EXPECT_EQ(DataFolderLock::inUseMessage(), QStringLiteral("该数据目录已被另一个程序使用"));
        // Another folder is another shop.
        DataFolderLock elsewhere(other.path());
        EXPECT_EQ(elsewhere.lock(), DataFolderLock::Outcome::Locked);
    }
    // first went out of scope at the closing brace, which released the folder.
    DataFolderLock next(dir.path());
    EXPECT_EQ(next.lock(), DataFolderLock::Outcome::Locked);
}

TEST(DataFolderLock, ALockLeftByAProgramThatEndedIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(DataFolderLock::fileName());
    // A lock file as a program leaves it when it dies holding the folder: ours, with the id of a
    // process that has ended.
    QByteArray content;
    {
        DataFolderLock held(dir.path());
        ASSERT_EQ(held.lock(), DataFolderLock::Outcome::Locked);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    QProcess ended;
    qint64 pid = 0;
    QObject::connect(&ended, &QProcess::started, [&] { pid = ended.processId(); });
    // Runs a short-lived process only to get a process id that is surely no longer running.
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_GT(pid, 0);
    // Replaces only the first line, the process id, and keeps the rest of the file as lock wrote
    // it.
    content = QByteArray::number(pid) + content.mid(content.indexOf('\n'));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    DataFolderLock after(dir.path());
    EXPECT_EQ(after.lock(), DataFolderLock::Outcome::Locked);
}

TEST(DataFolderLock, AFolderWithoutWritePermissionIsAFailureNotInUse)
{
    // Root ignores the folder's permission bits, so the lock could not fail there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    DataFolderLock lock(dir.path());
    EXPECT_EQ(lock.lock(), DataFolderLock::Outcome::Failed);
    EXPECT_FALSE(lock.error().isEmpty());
    // Restores write permission so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
