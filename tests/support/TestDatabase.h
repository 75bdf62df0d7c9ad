#pragma once

#include "QtPrinters.h"
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

inline const QString TestAdminPassword = QStringLiteral("admin 密码");

// A fresh data folder with a database holding the first content, for one test. The database
// is created once per test process and copied, since hashing the password is slow on purpose.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    Database &db() { return m_db; }
    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const;
    QString databasePath() const { return path(QStringLiteral("VIP.mdb")); }

    // Runs one statement that must succeed; returns the first value of the first row, if any.
    QVariant scalar(const QString &sql);
    void exec(const QString &sql);
    int count(const QString &table, const QString &where = {});
    // Every row of a statement, its values as text joined by " | ", so that a test can state the
    // rows it expects literally.
    QStringList rows(const QString &sql);
    // Every row of every table of the file and of the connection's own work tables, each as
    // "TABLE: values": what an operation that leaves no trace must leave as it found it.
    QStringList everyRow();
    // Makes the writes that match `when` ("before insert on posdt") fail with `text`, as a full
    // disk or a broken file would, for this connection only, until the trigger it returns the
    // name of is dropped.
    QString failWrites(const QString &when, const QString &text);

private:
    QTemporaryDir m_dir;
    Database m_db;
};

void writeFile(const QString &path, const QByteArray &bytes);
// A file's bytes; empty when it cannot be read.
QByteArray readFile(const QString &path);

// The rows only one of two lists of rows holds: "- row" for a row gone, "+ row" for a row that
// came; empty when both hold the same rows.
QStringList changedRows(const QStringList &before, const QStringList &after);

// One member of a zip package (a workbook's part), as `unzip -p` gives it.
QByteArray unzipped(const QString &package, const QString &member);

// A digest of a file's bytes, to show that something left it as it was.
QByteArray fileHash(const QString &path);

// A file as the first released version made it, written by the statements kept for that
// version, with the extra statements run in the same transaction.
void makeFirstVersionFile(const QString &path, const QStringList &extra);
