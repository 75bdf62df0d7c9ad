#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>
#include <atomic>
#include <functional>

struct sqlite3;

// The one connection to the database file. Each Database owns its own named Qt connection,
// so the backup worker and the tests can hold several at once.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing file. Refuses (and never touches) a file that is not a database of this
    // system, is damaged or comes from a newer version; the error is the reason to show.
    // An older file is upgraded first (after a copy of it is kept beside it when it holds data).
    bool open(const QString &path, QString *error);
    // A second connection to a database that another connection of the program has opened,
    // for reading beside it (lists and totals on a worker thread). It never writes.
    bool openReadOnly(const QString &path, QString *error);
    // Creates a new file with every table and index, then runs `populate` in the same
    // transaction. On any failure the new file is removed again.
    bool create(const QString &path, const std::function<bool(Database &, QString *)> &populate,
                QString *error);
    void close();

    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    int transactionDepth() const { return m_txDepth; }

    // Commits that reached the file since the connection opened; each is one flush to disk.
    qint64 commitCount() const { return m_commits.load(); }
    // The engine's own handle, for what Qt does not offer (online backup, interrupting a statement).
    sqlite3 *handle() const;
    // Stops the statement running on this connection (from any thread); it fails as interrupted.
    void interrupt();

    // Statements prepared once and used again: a Query takes one for its text and gives it back
    // when done, so that hot statements (a keystroke, a cart line) are not parsed each time.
    std::optional<QSqlQuery> takePrepared(const QString &sql) const;
    void keepPrepared(const QString &sql, const QSqlQuery &query) const;

    // The schema version a file of ours holds; nothing when it cannot be read as one.
    static std::optional<int> storedVersion(const QString &path);

    // Where the copy of an older file is kept before it is upgraded.
    static QString upgradeCopyPath(const QString &path, int fromVersion);
    // Why a file is refused: not a database of this system, or made by a newer version.
    static QString foreignFileText();
    static QString newerVersionText(int version);

private:
    friend class Transaction;
    bool openConnection(const QString &path, bool readOnly, QString *error);
    bool checkSchema(QString *error);
    bool setPragmas(QString *error);
    bool upgrade(int fromVersion, QString *error);
    bool runUpgradeSteps(int fromVersion, QString *error);
    bool prepareConnection(QString *error);

    QString m_name;
    QString m_path;
    int m_txDepth = 0;
    std::atomic<qint64> m_commits{0};
    mutable QHash<QString, QSqlQuery> m_prepared;
    mutable QStringList m_preparedOrder;
};
