#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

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
    bool open(const QString &path, QString *error);
    // Creates a new file with every table and index, then runs `populate` in the same
    // transaction. On any failure the new file is removed again.
    bool create(const QString &path, const std::function<bool(Database &, QString *)> &populate,
                QString *error);
    void close();

    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase connection() const;

    int transactionDepth() const { return m_txDepth; }

private:
    friend class Transaction;
    bool openConnection(const QString &path, QString *error);
    bool checkSchema(QString *error);
    bool setPragmas(QString *error);
    bool migrate(int fromVersion, QString *error);

    QString m_name;
    QString m_path;
    int m_txDepth = 0;
};
