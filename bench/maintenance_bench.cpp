// The maintenance work on a whole shop, each case timed once through the program and once through
// the sqlite3 C API doing the least work with the same result: a backup (also while sales are
// written), the check of a backup before a restore, the restore itself, and the clearing of a
// year of sales. The shop ($VIPPOS_BENCH_DIR, else /tmp/vippos-bench) is only read: whatever is
// written goes to copies in a temporary folder ($VIPPOS_BENCH_TMP, else the system's).
#include "OnceCases.h"
#include "data/Database.h"
#include "maintenance/DatabaseCopy.h"
#include "maintenance/DatabaseRestore.h"
#include "maintenance/HistoryClearing.h"
#include "maintenance/SqliteFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

namespace {

using OnceCases::fail;
using OnceCases::scratch;
using OnceCases::shopDb;

QString scratchPath(const QString &name)
{
    return scratch().filePath(name);
}

void removeDb(const QString &path)
{
    // Clears the file and each sidecar that may sit beside it, so every copy starts from nothing;
    // a sidecar that is missing is simply not removed.
    for (const char *suffix : {"", "-wal", "-shm", "-journal", ".part", ".restore"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

// A working copy of the shop as the program keeps its file: opened once the program's way, so
// that a shop made by an older version is upgraded before anything is timed. Never timed.
bool workingCopy(const QString &to)
{
    removeDb(to);
    const QFileInfo target(to);
    // The copy must succeed before the open; if it fails, there is no working copy and the
    // function returns false.
    if (!DatabaseCopy{shopDb(), target.absolutePath(), target.fileName()}.run().ok)
        return false;
    Database db;
    const bool opened = db.open(to, nullptr);
    // Drops every file matching <base>-v*.mdb in the copy's folder, such as work-v*.mdb for
    // work.mdb; the result reports only the open, not these removals.
    for (const QString &copy : QDir(target.absolutePath()).entryList({target.completeBaseName() + QStringLiteral("-v*.mdb")}))
        QFile::remove(target.dir().filePath(copy));
    return opened;
}

void megabytes(benchmark::State &state, const QString &path)
{
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

// --- backup -------------------------------------------------------------------------------

bool rawBackup(const QString &from, const QString &to)
{
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    // The source is opened read-only and the target is created if absent; && stops at the first
    // failed open, and sqlite3_close on a null handle does nothing.
    bool ok = sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        // Finish runs before ok is read, so the backup is released even after a failed step; it
        // also accepts a null backup from a failed init.
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    sqlite3_close(dst);
    sqlite3_close(src);
    return ok;
}

// Sales committed to the working copy, one every few milliseconds, until told to stop.
class Seller
{
public:
    // The thread starts in the initializer list; m_thread is declared after m_stop and m_sold, so
    // both are initialised before the thread can read them.
    explicit Seller(const QString &db)
        : m_thread([this, db] {
              sqlite3 *h = nullptr;
              if (sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                  return;
              // Waits up to five seconds on a lock, such as the backup's, instead of failing the
              // insert at once.
              sqlite3_busy_timeout(h, 5000);
              sqlite3_stmt *st = nullptr;
              sqlite3_prepare_v2(h, "insert into posbf(uid,docdat,vipid,valid) values(?,'2099-01-01 10:00:00.000',-1,1)",
                                 -1, &st, nullptr);
              while (!m_stop) {
                  // The uid is numbered from the sales so far: after 41 sales, the next uid is
                  // BENCH0000042. A failed insert leaves the count unchanged, so its uid is tried
                  // again.
                  const QByteArray uid = "BENCH" + QByteArray::number(qint64(m_sold.load()) + 1).rightJustified(7, '0');
                  sqlite3_bind_text(st, 1, uid.constData(), -1, SQLITE_TRANSIENT);
                  if (sqlite3_step(st) == SQLITE_DONE)
                      ++m_sold;
                  sqlite3_reset(st);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              sqlite3_finalize(st);
              // Takes out every row carrying the fixed date, so the working copy loses what this
              // thread added once it stops.
              sqlite3_exec(h, "delete from posbf where docdat='2099-01-01 10:00:00.000'", nullptr, nullptr, nullptr);
              sqlite3_close(h);
          })
    {
    }
    ~Seller() { stop(); }
    // A second call finds nothing to join and returns the same count, so the destructor can call
    // it after stop has already run.
    int stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_sold;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sold{0};
    std::thread m_thread;
};

void backupCase(benchmark::State &state, bool program, bool selling)
{
    const QString work = scratchPath(QStringLiteral("work.mdb"));
    const QString out = scratchPath(QStringLiteral("out.mdb"));
    if (!workingCopy(work) && !fail(state, QStringLiteral("no working copy")))
        return;
    int sold = 0;
    for (auto _ : state) {
        // Clearing the last output and starting the seller stay untimed; the seller is already
        // running when timing resumes.
        state.PauseTiming();
        removeDb(out);
        std::optional<Seller> seller;
        if (selling)
            seller.emplace(work);
        state.ResumeTiming();
        const bool ok = program ? DatabaseCopy{work, scratch().path(), QStringLiteral("out.mdb"), true, [](int) {}}.run().ok
                                : rawBackup(work, out);
        state.PauseTiming();
        // Joining the seller is untimed, and its sales are summed over all iterations rather than
        // kept per iteration.
        if (seller)
            sold += seller->stop();
        state.ResumeTiming();
        if (!ok && !fail(state, QStringLiteral("copy failed")))
            return;
    }
    megabytes(state, out);
    state.counters["sales_meanwhile"] = sold;
}

// --- restore ------------------------------------------------------------------------------

// A backup of the shop, made once for the restore cases. Never timed.
QString backupOfShop()
{
    const QString backup = scratchPath(QStringLiteral("backup.mdb"));
    // The backup is made once per scratch folder and reused by both sides of both restore cases.
    // The copy's result is not read, so a failed copy shows up as a failed check or a missing
    // backup.
    if (!QFileInfo::exists(backup))
        DatabaseCopy{shopDb(), scratch().path(), QStringLiteral("backup.mdb")}.run();
    return backup;
}

void checkCase(benchmark::State &state, bool program)
{
    const QString backup = backupOfShop();
    for (auto _ : state) {
        bool ok;
        if (program) {
            ok = DatabaseRestore::check(backup, shopDb()).ok;
        } else {
            SqliteFile f;
            // quick_check answers with a single row reading ok when it finds nothing wrong; a
            // failed query or a missing row counts as a failed check.
            ok = f.openUntouched(backup, nullptr) && f.texts("PRAGMA quick_check", nullptr).value_or(QStringList()).value(0) == u"ok";
        }
        if (!ok && !fail(state, QStringLiteral("check failed")))
            return;
    }
    megabytes(state, backup);
}

void copyOverCase(benchmark::State &state, bool program)
{
    const QString work = scratchPath(QStringLiteral("work.mdb"));
    const QString backup = backupOfShop();
    for (auto _ : state) {
        state.PauseTiming();
        // The restore overwrites the working copy, so each iteration makes a fresh one, untimed.
        const bool ready = workingCopy(work) && QFileInfo::exists(backup);
        state.ResumeTiming();
        if (!ready && !fail(state, QStringLiteral("no working copy or backup")))
            return;
        bool ok;
        if (program) {
            ok = DatabaseRestore::copyOver(work, backup, [](int) {}).ok;
        } else {
            SqliteFile from;
            SqliteFile to;
            ok = from.openUntouched(backup, nullptr) && to.openWritable(work, false, nullptr);
            if (ok) {
                sqlite3_backup *b = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
                ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
                ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
                // Runs only after a good backup; the truncating checkpoint moves the WAL's pages
                // into the main file and empties the -wal.
                ok = ok && to.exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
            }
        }
        if (!ok && !fail(state, QStringLiteral("restore failed")))
            return;
    }
    megabytes(state, backup);
}

// --- clearing -----------------------------------------------------------------------------

// The first year of the shop's sales.
ClearingRequest firstYear()
{
    SqliteFile f;
    QDate first;
    if (f.openUntouched(shopDb(), nullptr))
        if (const auto rows = f.texts("select substr(min(docdat),1,10) from posbf", nullptr))
            first = QDate::fromString(rows->value(0), QStringLiteral("yyyy-MM-dd"));
    ClearingRequest r;
    // The from and to fields span one year less a day: a first sale on day D clears D through the
    // day before D's anniversary.
    r.sales = {true, first, first.addYears(1).addDays(-1)};
    return r;
}

bool rawClearing(const QString &db, const ClearingRequest &r)
{
    SqliteFile f;
    if (!f.openWritable(db, false, nullptr))
        return false;
    // docdat is compared as text, so each bound is widened to the whole day in its stored form:
    // the from date gets 00:00:00.000 and the to date gets 23:59:59.999.
    const QByteArray from = r.sales.from.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + " 00:00:00.000";
    const QByteArray to = r.sales.to.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + " 23:59:59.999";
    const QByteArray range = "docdat>='" + from + "' and docdat<='" + to + "'";
    // The line tables go first because their subqueries find uids through posbf; deleting from
    // posbf first would leave them nothing to match. BEGIN IMMEDIATE takes the write lock before
    // the first delete.
    const QByteArray sql = "BEGIN IMMEDIATE;"
                           "delete from postc where uid in (select uid from posbf where " + range + ");"
                           "delete from posdt where uid in (select uid from posbf where " + range + ");"
                           "delete from posbf where " + range + ";"
                           "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);";
    return f.exec(sql.constData(), nullptr);
}

void clearingCase(benchmark::State &state, bool program)
{
    const QString work = scratchPath(QStringLiteral("work.mdb"));
    const ClearingRequest year = firstYear();
    qint64 lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Untimed: a fresh copy and the year's line count. The count is read from the untouched
        // shop, so every iteration reports the same number.
        const bool ready = workingCopy(work);
        {
            SqliteFile f;
            f.openUntouched(shopDb(), nullptr);
            // The lower bound is the bare date, which sorts before any time on that day, so it
            // matches the from bound the clearing uses.
            const QByteArray sql = "select count(*) from posdt where uid in (select uid from posbf where docdat>='"
                                   + year.sales.from.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + "' and docdat<='"
                                   + year.sales.to.toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + " 23:59:59.999')";
            lines = f.integer(sql.constData(), nullptr).value_or(0);
        }
        state.ResumeTiming();
        if (!ready && !fail(state, QStringLiteral("no working copy")))
            return;
        const bool ok = program ? HistoryClearing::clearFile(work, year).ok : rawClearing(work, year);
        if (!ok && !fail(state, QStringLiteral("clearing failed")))
            return;
    }
    state.counters["sale_lines"] = double(lines);
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each case is added twice, program side first, with the bool passed on to the case; the
    // backup cases wrap the three-argument backupCase.
    return OnceCases::run(&argc, argv, [] {
        for (const bool program : {true, false}) {
            OnceCases::add("backup/copy", [](benchmark::State &s, bool p) { backupCase(s, p, false); }, program);
            OnceCases::add("backup/copy_while_selling", [](benchmark::State &s, bool p) { backupCase(s, p, true); }, program);
            OnceCases::add("restore/check", checkCase, program);
            OnceCases::add("restore/copy_over", copyOverCase, program);
            OnceCases::add("clearing/first_year_of_sales", clearingCase, program);
        }
    });
}
