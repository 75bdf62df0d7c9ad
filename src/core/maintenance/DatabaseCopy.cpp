/*
 * Copies the live database into the backup folder in two phases. copyInto writes an engine-level
 * page copy to a partial name under one read transaction. publish then renames it to its final
 * name and syncs the folder. run() checks the source and the folder, and clears the partial file
 * and its journal, WAL and shm siblings before the attempt and after a failure.
 */
#include "DatabaseCopy.h"

#include "BackupFiles.h"
#include "data/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

// Puts the finished copy under its name. A refused name is checked by the rename itself, so
// that a file appearing meanwhile is never overwritten.
bool publish(const QString &from, const QString &to, bool replace, QString *error)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    int rc;
    if (replace) {
        // A plain rename replaces an existing target in one step.
        rc = ::rename(a.constData(), b.constData());
    } else {
        // RENAME_NOREPLACE makes the kernel fail with EEXIST when the target exists, closing the
        // gap left by run()'s earlier check.
        rc = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {   // a file system without that kind of rename
            if (QFileInfo::exists(to))
                errno = EEXIST;
            else
                rc = ::rename(a.constData(), b.constData());
        }
    }
    if (rc != 0) {
        *error = errno == EEXIST ? QStringLiteral("备份文件 %1 已存在").arg(QDir::toNativeSeparators(to)) : systemError();
        return false;
    }
    // The new name reaches the disk with the data.
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool copyInto(const DatabaseCopy &c, const QString &partial, QString *error)
{
    SqliteFile from;
    SqliteFile to;
    // A deferred BEGIN takes no snapshot until the first read, so counting sqlite_schema pins the
    // moment that gets copied.
    if (!from.openReadOnly(c.source, error) || !from.exec("BEGIN", error)
        || !from.integer("SELECT count(*) FROM sqlite_schema", error))
        return false;
    if (!to.openWritable(partial, true, error) || !SqliteFile::copyPages(from, to, c.progress, c.cancel, error))
        return false;
    // The read transaction ends only after every page is in the partial file.
    from.exec("COMMIT", nullptr);
    // The copied header still says "write-ahead log"; a backup is one standalone file.
    return to.exec("PRAGMA journal_mode=DELETE", error) && to.close(error);
}

}

QString DatabaseCopy::target() const
{
    return QDir(folder).filePath(name);
}

OpResult DatabaseCopy::run() const
{
    if (!QFileInfo(source).isFile())
        return OpResult::failure(QStringLiteral("源文件不存在"));
    if (!QDir().mkpath(folder))
        return OpResult::failure(Sql::reason(QStringLiteral("无法创建备份文件夹 ") + QDir::toNativeSeparators(folder)));
    const QString to = target();
    // This early check gives the clear message without copying anything; publish checks again at
    // the rename.
    if (!replace && QFileInfo::exists(to))
        return OpResult::failure(Sql::reason(QStringLiteral("备份文件 %1 已存在").arg(QDir::toNativeSeparators(to))));
    const QString partial = QDir(folder).filePath(BackupFiles::partialName(name));
    const auto removePartial = [&] {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(partial + QString::fromLatin1(suffix));
    };
    // Clears whatever an interrupted earlier copy left under the partial name, so the writable
    // open starts from nothing.
    removePartial();
    QString error;
    if (!copyInto(*this, partial, &error) || !publish(partial, to, replace, &error)) {
        removePartial();
        return OpResult::failure(Sql::reason(error));
    }
    return OpResult::success();
}
