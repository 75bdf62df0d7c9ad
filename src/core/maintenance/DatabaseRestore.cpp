/*
 * Validates a chosen backup and copies it into the live database. check() goes from cheap to
 * costly tests: existence and identity, the 16-byte header, then the application id, user_version
 * and quick_check through an untouched connection. copyOver() opens both files and rebuilds the
 * chosen one at the live page size when they differ. It then copies the pages through the live
 * connection and truncates the write-ahead log.
 */
#include "DatabaseRestore.h"

#include "BackupFiles.h"
#include "data/Database.h"
#include "data/Query.h"
#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>

namespace DatabaseRestore {

namespace {

OpResult refused(const QString &why)
{
    return OpResult::failure(Sql::reason(why));
}

bool sqliteHeader(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Reads exactly the 16-byte magic string, NUL included; a shorter or empty file fails the
    // comparison.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        *error = Database::foreignFileText();
        return false;
    }
    return true;
}

// A copy of `source` with the page size of the live database, made with the engine alone.
bool rebuildWithPageSize(SqliteFile &source, const QString &path, qint64 pageSize, SqliteFile &rebuilt,
                         QString *error)
{
    const QByteArray pragma = "PRAGMA page_size=" + QByteArray::number(pageSize);
    return rebuilt.openWritable(path, true, error) && SqliteFile::copyPages(source, rebuilt, {}, nullptr, error)
           && rebuilt.exec("PRAGMA journal_mode=DELETE", error) && rebuilt.exec(pragma.constData(), error)
           && rebuilt.exec("VACUUM", error);
}

}

OpResult check(const QString &chosen, const QString &liveDatabase)
{
    // trimmed() rejects a path of only blanks before it reaches the file system.
    if (chosen.trimmed().isEmpty() || !QFileInfo(chosen).isFile())
        return OpResult::failure(QStringLiteral("备份文件不存在"));
    if (BackupFiles::sameFile(chosen, liveDatabase))
        return refused(QStringLiteral("所选文件就是正在使用的数据库"));
    QString error;
    if (!sqliteHeader(chosen, &error))
        return refused(error);
    SqliteFile file;
    if (!file.openUntouched(chosen, &error))
        return refused(error);
    // Past the header, whatever the engine cannot read is damage.
    const auto damaged = [](const QString &why) { return refused(QStringLiteral("备份文件已损坏：") + why); };
    const std::optional<qint64> app = file.integer("PRAGMA application_id", &error);
    if (!app)
        return damaged(error);
    if (*app != Schema::ApplicationId)
        return refused(Database::foreignFileText());
    const std::optional<qint64> version = file.integer("PRAGMA user_version", &error);
    if (!version)
        return damaged(error);
    if (*version > Schema::Version)
        return refused(Database::newerVersionText(int(*version)));
    // A user_version of 0 means no schema version was ever set, so the file is treated as foreign
    // even when its id matches.
    if (*version < 1)
        return refused(Database::foreignFileText());
    const std::optional<QStringList> problems = file.texts("PRAGMA quick_check", &error);
    if (!problems)
        return damaged(error);
    // quick_check returns the single row "ok" when clean; otherwise its first problem line is
    // reported.
    if (problems->value(0) != u"ok")
        return damaged(problems->value(0));
    return OpResult::success();
}

OpResult copyOver(const QString &liveDatabase, const QString &chosen, const SqliteFile::Progress &progress,
                  const std::atomic<bool> *cancel)
{
    QString error;
    SqliteFile chosenFile;
    SqliteFile live;
    std::optional<qint64> chosenPage;
    std::optional<qint64> livePage;
    if (!chosenFile.openUntouched(chosen, &error) || !(chosenPage = chosenFile.integer("PRAGMA page_size", &error))
        || !live.openWritable(liveDatabase, false, &error) || !(livePage = live.integer("PRAGMA page_size", &error)))
        return OpResult::failure(Sql::reason(error));

    SqliteFile rebuilt;
    const QString rebuiltPath = liveDatabase + QStringLiteral(".restore");
    const auto removeRebuilt = [&] {
        rebuilt.close();
        for (const char *suffix : {"", "-journal"})
            QFile::remove(rebuiltPath + QString::fromLatin1(suffix));
    };
    SqliteFile *source = &chosenFile;
    if (*chosenPage != *livePage) {
        // Removes a rebuild left by an earlier attempt before creating a new one.
        removeRebuilt();
        if (!rebuildWithPageSize(chosenFile, rebuiltPath, *livePage, rebuilt, &error)) {
            removeRebuilt();
            return OpResult::failure(Sql::reason(error));
        }
        source = &rebuilt;
    }
    // The pages go through the log; handing the log to the file comes last, as the final tenth.
    SqliteFile::Progress pages;
    if (progress)
        pages = [&progress](int percent) { progress(percent * 9 / 10); };
    const bool copied = SqliteFile::copyPages(*source, live, pages, cancel, &error);
    // The rebuilt copy is removed whether or not the copy succeeded; close() releases its handle
    // first.
    removeRebuilt();
    if (!copied)
        return OpResult::failure(Sql::reason(error));
    // Handed to the file now rather than at some later sale, which would wait for it.
    live.exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    if (progress)
        progress(100);
    return OpResult::success();
}

}
