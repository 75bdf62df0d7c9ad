#pragma once

#include "SqliteFile.h"
#include "data/OpResult.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

class Database;

// Backups of the live database into the backup folder, the timer's backup with the deletion of
// old ones, and restores. Every method but reopen() runs on any thread: each opens connections
// of its own and never touches the program's connection.
class BackupService
{
public:
    using Clock = std::function<QDateTime()>;
    BackupService(const QString &liveDatabase, const QString &backupFolder, Clock clock);

    QString liveDatabase() const { return m_live; }
    QString backupFolder() const { return m_folder; }
    // Where a backup made now goes.
    QString backupPathNow() const;

    // "开始备份" and the backup at closing: a copy named for now that replaces a file of that
    // name. "备份完毕", "源文件不存在" or "错误原因：" and why.
    OpResult backup(const SqliteFile::Progress &progress = {}, const std::atomic<bool> *cancel = nullptr) const;
    // A tick of the timer: a copy named for now that refuses an existing name. After a copy, and
    // only then, the backups older than `keepDays` whole days go when `deleteOld` is set.
    OpResult timedBackup(bool deleteOld, int keepDays, const std::atomic<bool> *cancel = nullptr) const;

    struct Restored
    {
        OpResult result;
        QString kept;   // the backup that holds the data the restore replaced
    };
    // Checks `chosen`, keeps the live data as a backup named for now (stops when that fails),
    // then copies `chosen` over the live database. Progress: -1 while checking, 0..50 while
    // keeping, 50..100 while copying. On success the message is empty: reopen() follows.
    Restored restore(const QString &chosen, const SqliteFile::Progress &progress = {},
                     const std::atomic<bool> *cancel = nullptr) const;
    // On the program connection's own thread, after a restore: opens it again the normal way,
    // which upgrades a file of an older version. Should that fail, the kept data goes back and
    // is opened instead, and the message says so. "还原完毕" when all went well.
    static OpResult reopen(Database &live, const QString &kept);

private:
    QString m_live;
    QString m_folder;
    Clock m_clock;
};
