#include "Database.h"

#include "Query.h"
#include "Schema.h"
#include "SqlFunctions.h"
#include "Transaction.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

QAtomicInt connectionCounter;

QString notOurs()
{
    return QStringLiteral("该文件不是本系统的数据库");
}

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

}

Database::Database()
    : m_name(QStringLiteral("vip-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database()
{
    close();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && connection().isOpen();
}

void Database::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_txDepth = 0;
}

bool Database::openConnection(const QString &path, QString *error)
{
    close();
    m_path = path;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = Sql::engineText(db.lastError());
        return false;
    }
    sqlite3 *handle = nativeHandle(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("数据库驱动不可用");
        return false;
    }
    if (!SqlFunctions::registerAll(handle, error))
        return false;
    return true;
}

bool Database::open(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray header = f.read(16);
    f.close();
    if (header != QByteArray("SQLite format 3\0", 16)) {
        if (error)
            *error = notOurs();
        return false;
    }
    if (!openConnection(path, error) || !checkSchema(error)) {
        close();
        return false;
    }
    if (!setPragmas(error)) {
        close();
        return false;
    }
    return true;
}

bool Database::setPragmas(QString *error)
{
    for (const char *sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        Query q(*this, QString::fromLatin1(sql));
        if (!q.exec()) {
            if (error)
                *error = q.error();
            return false;
        }
        q.raw().finish();
    }
    return true;
}

bool Database::checkSchema(QString *error)
{
    Query app(*this, QStringLiteral("PRAGMA application_id"));
    if (!app.execFirst()) {
        if (error)
            *error = app.failed() ? app.error() : notOurs();
        return false;
    }
    if (app.value(0).toInt() != Schema::ApplicationId) {
        if (error)
            *error = notOurs();
        return false;
    }
    Query ver(*this, QStringLiteral("PRAGMA user_version"));
    if (!ver.execFirst()) {
        if (error)
            *error = ver.error();
        return false;
    }
    const int version = ver.value(0).toInt();
    if (version > Schema::Version) {
        if (error)
            *error = QStringLiteral("数据库版本（%1）高于本程序支持的版本（%2），请使用新版程序")
                         .arg(version)
                         .arg(Schema::Version);
        return false;
    }
    if (version < Schema::Version)
        return migrate(version, error);
    return true;
}

bool Database::migrate(int fromVersion, QString *error)
{
    // Version 1 is the first; later versions add their steps here, each in the transaction.
    Transaction tx(*this);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    if (fromVersion < 1) {
        if (error)
            *error = notOurs();
        return false;
    }
    Query setVersion(*this, QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version));
    if (!setVersion.exec() || !tx.commit()) {
        if (error)
            *error = setVersion.failed() ? setVersion.error() : tx.error();
        return false;
    }
    return true;
}

bool Database::create(const QString &path, const std::function<bool(Database &, QString *)> &populate,
                      QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件已存在");
        return false;
    }
    const auto removeFiles = [&] {
        close();
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QString::fromLatin1(suffix));
    };
    if (!openConnection(path, error)) {
        removeFiles();
        return false;
    }
    if (!setPragmas(error)) {
        removeFiles();
        return false;
    }
    bool ok = true;
    {
        Transaction tx(*this);
        ok = tx.isActive();
        if (!ok && error)
            *error = tx.error();
        QStringList statements = Schema::createStatements();
        statements << QStringLiteral("PRAGMA application_id=%1").arg(Schema::ApplicationId)
                   << QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version);
        for (const QString &sql : statements) {
            if (!ok)
                break;
            Query q(*this, sql);
            if (!q.exec()) {
                ok = false;
                if (error)
                    *error = q.error();
            }
        }
        if (ok && populate)
            ok = populate(*this, error);
        if (ok && !tx.commit()) {
            ok = false;
            if (error)
                *error = tx.error();
        }
    }
    if (!ok)
        removeFiles();
    return ok;
}
