/*
 * Binds DatabaseCopy and DatabaseRestore to the live path, the backup folder and an injected clock
 * that names each backup. backup() replaces a same-named file, while timedBackup() refuses one and
 * then prunes. restore() checks the chosen file, saves the live data as a fresh backup, then
 * copies over it. reopen() must follow on the connection's thread to open the result, or to fall
 * back to the kept copy.
 */
#include "BackupService.h"

#include "BackupFiles.h"
#include "DatabaseCopy.h"
#include "DatabaseRestore.h"
#include "data/Database.h"
#include "data/Query.h"

#include <QDir>
#include <QFileInfo>

BackupService::BackupService(const QString &liveDatabase, const QString &backupFolder, Clock clock)
    : m_live(liveDatabase), m_folder(backupFolder), m_clock(std::move(clock))
{
}

QString BackupService::backupPathNow() const
{
    return QDir(m_folder).filePath(BackupFiles::nameFor(m_clock()));
}

OpResult BackupService::backup(const SqliteFile::Progress &progress, const std::atomic<bool> *cancel) const
{
    // A success gets its own message; a failure passes through with DatabaseCopy's text.
    const OpResult r = DatabaseCopy{m_live, m_folder, BackupFiles::nameFor(m_clock()), true, progress, cancel}.run();
    return r.ok ? OpResult::success(QStringLiteral("备份完毕")) : r;
}

OpResult BackupService::timedBackup(bool deleteOld, int keepDays, const std::atomic<bool> *cancel) const
{
    // Held as a named object so that its target() can be spared after the run.
    const DatabaseCopy copy{m_live, m_folder, BackupFiles::nameFor(m_clock()), false, {}, cancel};
    const OpResult r = copy.run();
    // The new copy is spared too, whatever the clock did meanwhile.
    if (r.ok && deleteOld)
        BackupFiles::deleteOlderThan(m_folder, keepDays, m_clock(), {m_live, copy.target()});
    return r;
}

BackupService::Restored BackupService::restore(const QString &chosen, const SqliteFile::Progress &progress,
                                               const std::atomic<bool> *cancel) const
{
    if (progress)
        progress(-1);
    if (const OpResult checked = DatabaseRestore::check(chosen, m_live); !checked.ok)
        return {checked, {}};
    const QString name = BackupFiles::nameFor(m_clock());
    const QString kept = QDir(m_folder).filePath(name);
    // Keeping the live data under the chosen file's own name would overwrite what is to be restored.
    if (BackupFiles::sameFile(kept, chosen))
        return {OpResult::failure(Sql::reason(QStringLiteral("所选备份文件与本次要保存的备份同名，请稍后再还原"))), {}};
    const auto half = [&](int offset) -> SqliteFile::Progress {
        if (!progress)
            return {};
        // Maps each half's 0..100 into 50 points from the offset: 60 during the second half
        // becomes 50+30=80.
        return [progress, offset](int percent) { progress(offset + percent / 2); };
    };
    if (const OpResult keep = DatabaseCopy{m_live, m_folder, name, true, half(0), cancel}.run(); !keep.ok)
        return {keep, {}};
    // kept is returned even when the copy over fails, since the live data has already been saved
    // there.
    return {DatabaseRestore::copyOver(m_live, chosen, half(50), cancel), kept};
}

OpResult BackupService::reopen(Database &live, const QString &kept)
{
    const QString path = live.path();
    live.close();
    QString error;
    if (live.open(path, &error))
        return OpResult::success(QStringLiteral("还原完毕"));
    // When the restored file will not open, the kept backup is copied back and opened. The message
    // still carries the first error's reason.
    if (DatabaseRestore::copyOver(path, kept).ok && live.open(path, nullptr))
        return OpResult::failure(Sql::reason(error) + QStringLiteral("。已恢复为还原前的数据"));
    return OpResult::failure(Sql::reason(error) + QStringLiteral("。还原前的数据保存在 ")
                             + QDir::toNativeSeparators(kept));
}
