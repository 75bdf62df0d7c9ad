/*
 * Wraps one named Qt SQLite connection and brings a file into a state the program can use. open
 * checks the header, connects, verifies the application id and the schema version, and upgrades
 * older files. It then sets WAL with full sync, creates the cart tables and refreshes statistics.
 * openReadOnly only connects and forbids writes. create builds a new file from the first-version
 * statements, every upgrade step and the caller's populate callback in one transaction, deleting
 * the files on failure. A cache of prepared statements, cleared by close, lets Query reuse parsed
 * SQL.
 */
#include "Database.h"

#include "Query.h"
#include "Schema.h"
#include "SqlFunctions.h"
#include "Transaction.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace {

// Gives every Database a distinct connection name, vip-0, vip-1 and so on, across threads, because
// Qt keys connections by name.
QAtomicInt connectionCounter;

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    // The driver hands over its native handle as a QVariant named by type; anything other than a
    // sqlite3 pointer gives null.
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
    // false looks the connection up without opening it, so a closed connection is not reopened
    // here.
    return QSqlDatabase::database(m_name, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && connection().isOpen();
}

std::optional<QSqlQuery> Database::takePrepared(const QString &sql) const
{
    // Taking removes the entry from the cache, so two live Query objects with the same text never
    // share one QSqlQuery. The second one prepares its own.
    const auto it = m_prepared.find(sql);
    if (it == m_prepared.end())
        return std::nullopt;
    QSqlQuery q = it.value();
    m_prepared.erase(it);
    m_preparedOrder.removeOne(sql);
    return q;
}

void Database::keepPrepared(const QString &sql, const QSqlQuery &query) const
{
    // Nothing is kept on a closed connection. If the text is already cached, the extra copy handed
    // back is simply dropped.
    if (!isOpen() || m_prepared.contains(sql))
        return;
    m_prepared.insert(sql, query);
    m_preparedOrder.append(sql);
    // takePrepared removes a text and keepPrepared appends it again, so the list runs from least
    // to most recently returned. The 101st distinct text evicts the one at the front.
    if (m_preparedOrder.size() > 100)
        m_prepared.remove(m_preparedOrder.takeFirst());
}

void Database::close()
{
    // The cached queries belong to the connection that is about to be removed, so they go first.
    m_prepared.clear();
    m_preparedOrder.clear();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // This copy of the connection is scoped to end before removeDatabase, which expects no
        // copies of the connection still alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    // Any transaction ends with the connection, so the depth count starts again from zero.
    m_txDepth = 0;
}

sqlite3 *Database::handle() const
{
    return QSqlDatabase::contains(m_name) ? nativeHandle(connection()) : nullptr;
}

void Database::interrupt()
{
    if (sqlite3 *h = handle())
        sqlite3_interrupt(h);
}

namespace {

// Counts the commits that reach the file, and checkpoints as SQLite's own hook would (a hook of
// our own replaces that one).
int onWalCommit(void *arg, sqlite3 *db, const char *name, int pages)
{
    // pages is the number of frames in the WAL file. A passive checkpoint at 1000 copies what it
    // can without waiting for readers.
    ++*static_cast<std::atomic<qint64> *>(arg);
    if (pages >= 1000)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

}

bool Database::openConnection(const QString &path, bool readOnly, QString *error)
{
    // Reopening drops the previous connection and its cached statements, and starts the commit
    // count from zero.
    close();
    m_path = path;
    m_commits = 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    // The busy timeout is in milliseconds: a statement waits up to ten seconds for a lock held by
    // another connection before it fails.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        if (error)
            *error = Sql::engineText(db.lastError());
        return false;
    }
    sqlite3 *h = nativeHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("数据库驱动不可用");
        return false;
    }
    // The program's SQL functions are registered on the raw handle, and a failure here fails the
    // open.
    if (!SqlFunctions::registerAll(h, error))
        return false;
    // m_commits was reset above, so commitCount counts only this connection's commits.
    sqlite3_wal_hook(h, onWalCommit, &m_commits);
    return true;
}

namespace {

bool looksLikeSqlite(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray header = f.read(16);
    // Every SQLite 3 file starts with this 16-byte header, its NUL included. A short or empty file
    // fails here too.
    if (header != QByteArray("SQLite format 3\0", 16)) {
        if (error)
            *error = Database::foreignFileText();
        return false;
    }
    return true;
}

}

bool Database::open(const QString &path, QString *error)
{
    // Tested before connecting, because the Qt driver opening a missing path read-write would
    // create an empty database there.
    if (!looksLikeSqlite(path, error))
        return false;
    // Each step runs only if the one before it succeeded. A foreign or newer file is therefore
    // refused before WAL mode is set or cart tables are created.
    if (!openConnection(path, false, error) || !checkSchema(error) || !setPragmas(error) || !prepareConnection(error)) {
        close();
        return false;
    }
    return true;
}

bool Database::openReadOnly(const QString &path, QString *error)
{
    if (!openConnection(path, true, error)) {
        close();
        return false;
    }
    // query_only makes the engine refuse every change on this connection, on top of the read-only
    // open.
    Query q(*this, QStringLiteral("PRAGMA query_only=1"));
    if (!q.exec()) {
        if (error)
            *error = q.error();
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
        // finish resets the statement at once, so no pending statement remains when the next one
        // runs.
        q.raw().finish();
    }
    return true;
}

bool Database::prepareConnection(QString *error)
{
    // The cart lives in this connection only. Fresh statistics let the planner pick the right
    // index for a shop of any size; sampling keeps that to milliseconds on a big file.
    QStringList statements = Schema::cartTableStatements();
    // analysis_limit makes ANALYZE sample about 10000 rows per index instead of reading whole
    // tables.
    statements << QStringLiteral("PRAGMA analysis_limit=10000") << QStringLiteral("ANALYZE");
    for (const QString &sql : statements) {
        Query q(*this, sql);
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
            *error = app.failed() ? app.error() : Database::foreignFileText();
        return false;
    }
    if (app.value(0).toInt() != Schema::ApplicationId) {
        if (error)
            *error = Database::foreignFileText();
        return false;
    }
    Query ver(*this, QStringLiteral("PRAGMA user_version"));
    if (!ver.execFirst()) {
        if (error)
            *error = ver.error();
        return false;
    }
    const int version = ver.value(0).toInt();
    // Both statements are finished before the upgrade starts its copy and transaction, so neither
    // is left pending during them.
    app.raw().finish();
    ver.raw().finish();
    // Example: if Schema::Version were 5, a file at 6 gets the newer-version text and one at 0 the
    // foreign-file text. One at 3 is upgraded, and one at 5 opens as it is.
    if (version > Schema::Version) {
        if (error)
            *error = newerVersionText(version);
        return false;
    }
    if (version < 1) {
        if (error)
            *error = Database::foreignFileText();
        return false;
    }
    if (version < Schema::Version)
        return upgrade(version, error);
    return true;
}

std::optional<int> Database::storedVersion(const QString &path)
{
    // Reads the version through the engine directly, with no Qt connection and no schema check. A
    // file that fails the header test, cannot be opened or returns no row gives nothing.
    if (!looksLikeSqlite(path, nullptr))
        return std::nullopt;
    sqlite3 *h = nullptr;
    std::optional<int> version;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Runs even when the open failed, since the engine may hand back a handle then as well.
    sqlite3_close(h);
    return version;
}

QString Database::foreignFileText()
{
    return QStringLiteral("该文件不是本系统的数据库");
}

QString Database::newerVersionText(int version)
{
    return QStringLiteral("数据库版本（%1）高于本程序支持的版本（%2），请使用新版程序").arg(version).arg(Schema::Version);
}

QString Database::upgradeCopyPath(const QString &path, int fromVersion)
{
    const QFileInfo fi(path);
    // Example: /data/VIP.mdb at version 3 becomes /data/VIP-v3-yyyyMMddHHmmss.mdb beside it. The
    // time to the second keeps repeated attempts apart.
    return fi.dir().filePath(QStringLiteral("%1-v%2-%3.mdb")
                                 .arg(fi.completeBaseName())
                                 .arg(fromVersion)
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))));
}

bool Database::upgrade(int fromVersion, QString *error)
{
    // A file with a shop's data is copied whole before anything changes, so that an upgrade
    // gone wrong in a way nobody foresaw still leaves the shop its data.
    Query data(*this, QStringLiteral("select exists(select 1 from basvip) or exists(select 1 from posbf)"
                                     " or exists(select 1 from b05) or exists(select 1 from basvipadup)"));
    if (!data.execFirst()) {
        if (error)
            *error = data.error();
        return false;
    }
    // A row in any one of the four tables counts as data. A file without any is upgraded without a
    // copy.
    const bool holdsData = data.value(0).toBool();
    data.raw().finish();
    if (holdsData) {
        const QString copy = upgradeCopyPath(m_path, fromVersion);
        // VACUUM INTO writes a compact, consistent copy through this same connection before the
        // transaction starts. If it fails, the upgrade stops before any step has run.
        Query vacuum(*this, QStringLiteral("VACUUM INTO :A"));
        vacuum.bind(QStringLiteral(":A"), copy);
        if (!vacuum.exec()) {
            if (error)
                *error = QStringLiteral("升级数据库前无法保存副本：") + vacuum.error();
            return false;
        }
    }
    // All the steps and the new user_version sit in one transaction, so the version number changes
    // only together with every step's work.
    Transaction tx(*this);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    if (!runUpgradeSteps(fromVersion, error))
        return false;
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool Database::runUpgradeSteps(int fromVersion, QString *error)
{
    for (const Schema::UpgradeStep &step : Schema::upgradeSteps()) {
        // Steps at or below the file's version are skipped: from version 2, only the steps
        // numbered 3 and up run.
        if (step.version <= fromVersion)
            continue;
        QString why;
        if (!step.run(*this, &why)) {
            if (error)
                *error = QStringLiteral("数据库升级到第%1版时失败：%2").arg(step.version).arg(why);
            return false;
        }
    }
    // After the last step, user_version is set to the program's version, whatever number that step
    // carried.
    Query setVersion(*this, QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version));
    if (!setVersion.exec()) {
        if (error)
            *error = setVersion.error();
        return false;
    }
    return true;
}

bool Database::create(const QString &path, const std::function<bool(Database &, QString *)> &populate,
                      QString *error)
{
    // An existing path is refused because the cleanup below deletes the file at path.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("数据库文件已存在");
        return false;
    }
    const auto removeFiles = [&] {
        close();
        // The WAL, shared-memory and journal side files go too, since WAL mode may have been set
        // before the failure.
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QString::fromLatin1(suffix));
    };
    if (!openConnection(path, false, error) || !setPragmas(error)) {
        removeFiles();
        return false;
    }
    bool ok = true;
    {
        Transaction tx(*this);
        ok = tx.isActive();
        // Once ok is false, every later step is skipped, so error keeps the text of the first
        // failure.
        if (!ok && error)
            *error = tx.error();
        // The first version, then every step: a new file is built exactly as an old one is upgraded.
        QStringList statements = Schema::firstVersionStatements();
        statements << QStringLiteral("PRAGMA application_id=%1").arg(Schema::ApplicationId);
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
        // Starting from 1 runs every step above the first version and stamps the current version,
        // just as for an old file being upgraded.
        ok = ok && runUpgradeSteps(1, error);
        if (ok && populate)
            ok = populate(*this, error);
        if (ok && !tx.commit()) {
            ok = false;
            if (error)
                *error = tx.error();
        }
    }
    // The cart tables and statistics come after the commit, as in open, and a failure there also
    // removes the new file.
    if (ok)
        ok = prepareConnection(error);
    if (!ok)
        removeFiles();
    return ok;
}
