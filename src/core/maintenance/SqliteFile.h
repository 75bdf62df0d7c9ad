#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

struct sqlite3;

// A bare connection of the engine for work on whole files (copies, checks, restores), where
// the Qt driver, our SQL functions and the cart's tables have no business. Used by one thread.
class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Reads a file that may be open in the program, beside its writer.
    bool openReadOnly(const QString &path, QString *error);
    // Reads a file nobody writes (a backup), without a lock and without leaving a journal or
    // shared-memory file beside it.
    bool openUntouched(const QString &path, QString *error);
    bool openWritable(const QString &path, bool create, QString *error);
    bool close(QString *error = nullptr);

    bool exec(const char *sql, QString *error);
    // The first column of the first row; nothing when the statement fails or has no row.
    std::optional<qint64> integer(const char *sql, QString *error);
    // The first column of every row.
    std::optional<QStringList> texts(const char *sql, QString *error);

    sqlite3 *handle() const { return m_db; }
    QString lastError() const;

    using Progress = std::function<void(int percent)>;
    // Copies every page of `from` over `to` with the engine's online backup, about one hundredth
    // of the pages per step, as one transaction of `to`: a failure or a cancellation leaves `to`
    // as it was. A read transaction open on `from` is used for the whole copy.
    static bool copyPages(SqliteFile &from, SqliteFile &to, const Progress &progress,
                          const std::atomic<bool> *cancel, QString *error);

private:
    bool openWith(const QString &path, int flags, QString *error);
    sqlite3 *m_db = nullptr;
};

// The text shown when the operator's cancellation (or the end of the program) stopped a copy.
QString copyCancelledText();
