#pragma once

#include "BenchShop.h"

#include <QVariant>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// The least work that gives the same result, straight on the sqlite3 C API: its own connection,
// statements prepared once, every row stepped and every column read.
class RawSide
{
public:
    explicit RawSide(const QString &dataDir);
    ~RawSide();
    bool open(QString *error);
    // Commits that reached the file, counted as the program counts its own.
    qint64 commits() const { return m_commits; }

    BenchShop::Result lookup(const QString &text);
    BenchShop::Result memberFirstPage(int rows);
    BenchShop::Result memberTotals();
    BenchShop::Result memberSuggestions(const QString &text, int limit);
    BenchShop::Result cartAdd(const BenchShop::CartLine &line);
    void cartClear();
    BenchShop::Result post(const BenchShop::Sale &sale);
    BenchShop::Result salesTotals(const QDateTime &from, const QDateTime &to);
    BenchShop::Result dueReminders(const QDate &day);
    BenchShop::Result birthdays(const QDate &day, int ahead);
    BenchShop::Result pendingOrders();
    BenchShop::Result dormantPage(const QDateTime &now, int days, int rows);
    BenchShop::Result dormantAll(const QDateTime &now, int days);

    // Reminders for one member in ten and a pending sale for one in five hundred, which a
    // generated shop does not have; taken away again by clearAttention (also what a stopped
    // run left).
    bool seedAttention(const QDate &around);
    bool clearAttention();
    // A statistics list as a screen reads it: every row stepped and every column read; `rows`,
    // the fold of one text column in a, and the sums of up to three columns in b, c and d.
    BenchShop::Result list(const char *sql, const QVariantList &values, int foldColumn, std::initializer_list<int> sums);
    // One row of totals: its first column in `rows`, the next three in b, c and d.
    BenchShop::Result totalsOf(const char *sql, const QVariantList &values);
    // The N-th value by `nthSql`, then the rows at or above it by `listSql` (the value bound last).
    BenchShop::Result ranked(const char *nthSql, const char *listSql, const QVariantList &values, int foldColumn,
                             std::initializer_list<int> sums);
    BenchShop::Result recharge(qlonglong vipId, Money paid);
    BenchShop::Result transfer(qlonglong fromVipId, qlonglong toVipId, Money amount);
    BenchShop::Result countUse(const BenchShop::CountUse &use);

    // For the harness, never timed.
    QVariantList row(const char *sql, const QVariantList &values = {});
    // A sale's stored rows and its member's totals, without what differs between two postings
    // of it (number, time, cashier).
    QString saleText(const QString &tradeNo, qlonglong vipId);
    // Takes back every benchmark posting: their rows, the member's totals and the stock.
    struct Snapshot
    {
        qlonglong vipId = 0;
        QVariantList member;
        std::vector<std::pair<qlonglong, double>> stock;
    };
    Snapshot snapshot(const BenchShop::Sale &sale);
    bool restore(const Snapshot &s);
    // Takes back every card operation since the mark: the movement rows, the members'
    // balances, the count row and the visits posted for it.
    struct CardMark
    {
        qlonglong lastMovement = 0;
        QString since;
        std::vector<std::pair<qlonglong, qlonglong>> balances;
        qlonglong countUid = 0;
    };
    CardMark markCards(const std::vector<qlonglong> &vipIds, const BenchShop::CountUse &count = {});
    bool restoreCards(const CardMark &mark);

private:
    // A cached statement, reset when the caller is done with it so that no read stays open.
    class Statement
    {
    public:
        explicit Statement(sqlite3_stmt *s) : m_stmt(s) {}
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        operator sqlite3_stmt *() const { return m_stmt; }

    private:
        sqlite3_stmt *m_stmt;
    };
    Statement prepared(const char *sql);
    // Every row with every column read; the first column (an id) summed.
    BenchShop::Result allRows(sqlite3_stmt *s);
    // Every row with every column read; the texts of the first column folded, whatever their order.
    BenchShop::Result textRows(sqlite3_stmt *s);
    // Dormant rows: VIPID summed into a, XFDAY (column 2) into b.
    BenchShop::Result dormantRows(sqlite3_stmt *s);
    // The first row's count, three sums and a number, in that order.
    BenchShop::Result totals(sqlite3_stmt *s);
    bool step(sqlite3_stmt *stmt);
    bool exec(const char *sql);
    QString m_path;
    sqlite3 *m_db = nullptr;
    std::unordered_map<const char *, sqlite3_stmt *> m_statements;
    int m_cartLines = 0;
    qint64 m_commits = 0;
};

// Benchmark postings use trade numbers from here on, which no real sale has.
inline constexpr char BenchTradeNumbers[] = "9";
