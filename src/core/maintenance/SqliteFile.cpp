/*
 * Wraps one raw sqlite3 handle per object. Every open goes through openWith, which first closes
 * any handle the object holds, so an object is open on at most one file at a time; queries run on
 * that handle and report the engine's text. copyPages drives the engine's online backup between
 * two such objects.
 */
#include "SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace {

// The connection's own message describes only its latest call, so it is used just when that call
// ended with rc; otherwise the generic text for rc, which also covers a null handle.
QString engineText(sqlite3 *db, int rc)
{
    if (db && sqlite3_errcode(db) == rc)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

// Finalizes the statement on every return path; prepared() is also false for SQL that compiles to
// no statement, where the handle stays null.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql) : m_rc(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    bool prepared() const { return m_rc == SQLITE_OK && m_stmt; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc;
};

}

QString copyCancelledText()
{
    return QStringLiteral("复制已取消");
}

SqliteFile::~SqliteFile()
{
    close();
}

bool SqliteFile::openWith(const QString &path, int flags, QString *error)
{
    close();
    // The engine may hand back a handle even when opening fails, hence the close below.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineText(m_db, rc);
        close();
        return false;
    }
    // Primary codes only, so comparisons against SQLITE_BUSY and the like hold.
    sqlite3_extended_result_codes(m_db, 0);
    // Waits up to ten seconds for another connection's lock before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 10000);
    return true;
}

bool SqliteFile::openReadOnly(const QString &path, QString *error)
{
    return openWith(path, SQLITE_OPEN_READONLY, error);
}

bool SqliteFile::openUntouched(const QString &path, QString *error)
{
    // A log beside the file holds pages the file itself lacks: then it is read as a database in
    // use is read, which may leave a shared-memory file beside it.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return openReadOnly(path, error);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    return openWith(QString::fromUtf8(uri), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
}

bool SqliteFile::openWritable(const QString &path, bool create, QString *error)
{
    return openWith(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), error);
}

bool SqliteFile::close(QString *error)
{
    if (!m_db)
        return true;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        if (error)
            *error = engineText(m_db, rc);
        // sqlite3_close refuses while statements or backups are unfinished; close_v2 then defers
        // the release until they finish, so the handle is dropped either way and the failure only
        // reported.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    m_db = nullptr;
    return true;
}

QString SqliteFile::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool SqliteFile::exec(const char *sql, QString *error)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : engineText(m_db, rc);
    sqlite3_free(message);
    return false;
}

std::optional<qint64> SqliteFile::integer(const char *sql, QString *error)
{
    Statement st(m_db, sql);
    if (!st.prepared()) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(st.get(), 0);
    // An empty error with no value means the statement ran but gave no row.
    if (error)
        *error = rc == SQLITE_DONE ? QString() : lastError();
    return std::nullopt;
}

std::optional<QStringList> SqliteFile::texts(const char *sql, QString *error)
{
    Statement st(m_db, sql);
    if (!st.prepared()) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    if (rc != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return std::nullopt;
    }
    return rows;
}

bool SqliteFile::copyPages(SqliteFile &from, SqliteFile &to, const Progress &progress,
                           const std::atomic<bool> *cancel, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.m_db, "main", from.m_db, "main");
    if (!backup) {
        if (error)
            *error = to.lastError();
        return false;
    }
    // Zero pages: takes the locks and learns the size, so that every later step is a hundredth.
    int rc = sqlite3_backup_step(backup, 0);
    int waits = 0;
    int shown = -1;
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !cancelled()) {
        if (rc == SQLITE_OK) {
            waits = 0;
            const int total = sqlite3_backup_pagecount(backup);
            // Done pages times 100 over the total, in 64 bits: 500 of 2000 pages copied gives 25.
            const int percent = total > 0 ? int(qint64(total - sqlite3_backup_remaining(backup)) * 100 / total) : 0;
            if (progress && percent != shown)
                progress(shown = percent);
        } else if (++waits > 500) {
            break;   // ten seconds of another writer's lock
        } else {
            sqlite3_sleep(20);
        }
        // One hundredth of the pages, at least one: 2000 pages go 20 per step, 50 pages one per
        // step.
        rc = sqlite3_backup_step(backup, std::max(1, sqlite3_backup_pagecount(backup) / 100));
    }
    // Finishing an unfinished copy rolls the destination's transaction back.
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE && finished == SQLITE_OK) {
        if (progress && shown != 100)
            progress(100);
        return true;
    }
    if (error) {
        // The cancellation text is given only when the copy stopped short; otherwise the engine's
        // text, the finish code taking precedence over the last step's.
        if (rc != SQLITE_DONE && cancelled())
            *error = copyCancelledText();
        else
            *error = engineText(to.m_db, finished != SQLITE_OK ? finished : rc);
    }
    return false;
}
