/*
 * Names backups by local time, marks unfinished copies with a suffix, and deletes old *.mdb files
 * from a folder. Files passed as spared are kept whichever path reaches them, because identity is
 * decided by device and inode from stat.
 */
#include "BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace BackupFiles {

QString nameFor(const QDateTime &localTime)
{
    // Converting first means a time given in UTC still yields the local wall-clock name. The
    // format has no separators, so names sort by time.
    return localTime.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".mdb");
}

QString partialName(const QString &name)
{
    return name + QStringLiteral(".part");
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    if (a.isEmpty() || b.isEmpty() || ::stat(QFile::encodeName(a).constData(), &sa) != 0
        || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QStringList deleteOlderThan(const QString &folder, int days, const QDateTime &now, const QStringList &spared)
{
    QStringList deleted;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : entries) {
        if (!fi.fileName().endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) || fi.isDir())
            continue;
        if (std::any_of(spared.begin(), spared.end(), [&](const QString &s) { return sameFile(fi.absoluteFilePath(), s); }))
            continue;
        // The absolute value means a file stamped after now still ages. For example, 3.9 days
        // gives 3, which is deleted only when days is 2 or less.
        const qint64 wholeDays = qAbs(fi.lastModified().secsTo(now)) / 86400;
        if (wholeDays > days && QFile::remove(fi.absoluteFilePath()))
            deleted << fi.absoluteFilePath();
    }
    return deleted;
}

}
