/*
 * Each TestDatabase starts from a copy of a template shop database, made once through the
 * program's first-start routine and then reused, and opens that copy through the program's
 * Database class. The member helpers run SQL on that connection and turn failures into non-fatal
 * test failures. everyRow and changedRows let a test compare the whole database before and after
 * an action, and failWrites installs triggers that abort chosen writes. The free functions handle
 * files: writing, reading, hashing, pulling one member out of a zip package with the unzip tool,
 * and building a database in the first schema version with raw Qt SQL.
 */
#include "TestDatabase.h"

#include "data/Query.h"
#include "data/Schema.h"
#include "security/FirstStart.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Makes the first content of a new shop at `path`.
bool createTemplate(const QString &path)
{
    // The connection is closed whether or not creation succeeded, before the file is renamed or
    // copied.
    Database db;
    QString error;
    const bool made = FirstStart::createDatabase(db, path, TestAdminPassword, &error);
    if (!made)
        qWarning("cannot create the template database: %s", qPrintable(error));
    db.close();
    return made;
}

// The first content of a new shop, made once per build of the test program and kept in the
// temporary folder for the processes that follow: each test case runs in its own process, and
// hashing the administrator's password is slow on purpose. The core is linked into the program,
// so a change to it is a new build; a new build makes its own and removes its earlier ones.
QString sharedTemplate()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (!program.exists())
        return {};
    // `place` hashes the program's path and `build` its modification time and size, giving names
    // like prefix "name-place-" plus "build.mdb"; copies of the program at other paths keep their
    // own templates, and only this path's older builds are removed below.
    const QString place =
        QString::fromLatin1(QCryptographicHash::hash(program.absoluteFilePath().toUtf8(), QCryptographicHash::Md5).toHex().left(12));
    const QString build = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(program.lastModified().toMSecsSinceEpoch()) + '/' + QByteArray::number(program.size()),
                                 QCryptographicHash::Md5)
            .toHex()
            .left(12));
    const QDir folder(QDir::temp().filePath(QStringLiteral("vippos-test-templates")));
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString prefix = program.fileName() + u'-' + place + u'-';
    const QString path = folder.filePath(prefix + build + QStringLiteral(".mdb"));
    if (QFile::exists(path))
        return path;
    // The template is built under a private temporary directory and then renamed in, so the final
    // name never points at a half-written file; the directory deletes itself and whatever is left
    // in it when this function returns.
    QTemporaryDir making(folder.filePath(QStringLiteral("making-XXXXXX")));
    const QString made = QDir(making.path()).filePath(QStringLiteral("VIP.mdb"));
    if (!making.isValid() || !createTemplate(made))
        return {};
    // Another process may have put its own there first: either will do.
    if (!QFile::rename(made, path) && !QFile::exists(path))
        return {};
    // Only files carrying this program's prefix are removed, so templates of other test programs
    // in the same folder stay.
    for (const QString &old : folder.entryList({prefix + QStringLiteral("*.mdb")}, QDir::Files))
        if (folder.filePath(old) != path)
            QFile::remove(folder.filePath(old));
    return path;
}

QString templatePath()
{
    // Both statics are set up once per process: the fallback directory lives until exit, and the
    // lambda runs only on the first call.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString shared = sharedTemplate();
        if (!shared.isEmpty())
            return shared;
        // When no shared template can be made, the process makes its own; failing that no test can
        // run, so the program stops.
        const QString p = QDir(dir.path()).filePath(QStringLiteral("VIP.mdb"));
        if (!createTemplate(p))
            qFatal("cannot create the template database");
        return p;
    }();
    return path;
}

}

TestDatabase::TestDatabase()
{
    const QString target = databasePath();
    if (!QFile::copy(templatePath(), target))
        qFatal("cannot copy the template database");
    // The copy takes the template's permissions, so owner read and write are set before the
    // database is opened.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QString error;
    if (!m_db.open(target, &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

TestDatabase::~TestDatabase()
{
    m_db.close();
}

QString TestDatabase::path(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// Gives a null QVariant both when the query returns no row and when it fails; only the failure
// marks the test.
QVariant TestDatabase::scalar(const QString &sql)
{
    Query q(m_db, sql);
    const bool row = q.execFirst();
    EXPECT_FALSE(q.failed()) << qPrintable(sql) << ": " << qPrintable(q.error());
    return row ? q.value(0) : QVariant();
}

void TestDatabase::exec(const QString &sql)
{
    Query q(m_db, sql);
    EXPECT_TRUE(q.exec()) << qPrintable(sql) << ": " << qPrintable(q.error());
}

// With table "basvip" and where "isstop=1" this runs "select count(*) from basvip where isstop=1";
// an empty `where` counts every row.
int TestDatabase::count(const QString &table, const QString &where)
{
    return scalar(QStringLiteral("select count(*) from ") + table
                  + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
}

// Each row becomes one string of its column values joined by " | ", the column count taken from
// the query's current record.
QStringList TestDatabase::rows(const QString &sql)
{
    Query q(m_db, sql);
    EXPECT_TRUE(q.exec()) << qPrintable(sql) << ": " << qPrintable(q.error());
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.raw().record().count(); ++c)
            values << q.value(c).toString();
        out << values.join(QStringLiteral(" | "));
    }
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Covers the main and the temp schema, each row prefixed with its schema and table; the final sort
// makes the list independent of table and row order, so two snapshots compare directly.
QStringList TestDatabase::everyRow()
{
    QStringList out;
    for (const char *schema : {"main", "temp"}) {
        const QString master = QString::fromLatin1(schema) + QStringLiteral(".sqlite_master");
        Query tables(m_db, QStringLiteral("select name from %1 where type='table' order by name").arg(master));
        EXPECT_TRUE(tables.exec()) << qPrintable(tables.error());
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString &name : names) {
            const QString table = QString::fromLatin1(schema) + u'.' + name;
            for (const QString &row : rows(QStringLiteral("select * from %1").arg(table)))
                out << table + QStringLiteral(": ") + row;
        }
    }
    out.sort();
    return out;
}

// The counter gives each trigger a new name across the process; a temp trigger belongs to this
// connection only, and raise(abort) makes every matching write fail with `text` as its error.
QString TestDatabase::failWrites(const QString &when, const QString &text)
{
    static int n = 0;
    const QString name = QStringLiteral("failing_write_%1").arg(++n);
    exec(QStringLiteral("create temp trigger %1 %2 begin select raise(abort,'%3'); end").arg(name, when, text));
    return name;
}

// Each row of `after` cancels one equal row of `before`, so duplicates count: before [a, a, b] and
// after [a, c] give "- a", "- b", "+ c", removals first.
QStringList changedRows(const QStringList &before, const QStringList &after)
{
    QStringList gone = before;
    QStringList came;
    for (const QString &row : after) {
        if (!gone.removeOne(row))
            came << QStringLiteral("+ ") + row;
    }
    for (QString &row : gone)
        row.prepend(QStringLiteral("- "));
    return gone + came;
}

QByteArray unzipped(const QString &package, const QString &member)
{
    QProcess unzip;
    // With -p unzip writes the member's bytes to standard output; the test waits at most 30
    // seconds for it.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), package, member});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    return unzip.readAllStandardOutput();
}

// Gives the raw SHA-256 of the file's bytes; a file that cannot be opened hashes as empty content.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void makeFirstVersionFile(const QString &path, const QStringList &extra)
{
    // A named connection of its own is used, and the QSqlDatabase object goes out of scope before
    // removeDatabase, since Qt wants no live handle when a connection is removed.
    const QString name = QStringLiteral("first-version");
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
        // Schema, application id, user_version 1 and the caller's extra statements run in one
        // transaction, so `extra` can add rows to the first-version tables.
        QStringList statements = QStringList{QStringLiteral("BEGIN")} + Schema::firstVersionStatements();
        statements << QStringLiteral("PRAGMA application_id=%1").arg(Schema::ApplicationId)
                   << QStringLiteral("PRAGMA user_version=1") << extra << QStringLiteral("COMMIT");
        for (const QString &sql : statements) {
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << qPrintable(q.lastError().text());
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}
