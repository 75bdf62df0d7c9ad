#include "TestDatabase.h"

#include "data/Query.h"
#include "data/Schema.h"
#include "security/FirstStart.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

QString templatePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = QDir(dir.path()).filePath(QStringLiteral("VIP.mdb"));
        Database db;
        QString error;
        if (!FirstStart::createDatabase(db, p, TestAdminPassword, &error))
            qFatal("cannot create the template database: %s", qPrintable(error));
        db.close();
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

int TestDatabase::count(const QString &table, const QString &where)
{
    return scalar(QStringLiteral("select count(*) from ") + table
                  + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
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

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void makeFirstVersionFile(const QString &path, const QStringList &extra)
{
    const QString name = QStringLiteral("first-version");
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        ASSERT_TRUE(raw.open());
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
