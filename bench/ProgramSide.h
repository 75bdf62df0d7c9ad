#pragma once

#include "BenchShop.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/PagedQuery.h"
#include "reports/StatisticsService.h"

#include <QTemporaryDir>

// The program's own calls for each benchmark, in one place: what a screen would run.
class ProgramSide
{
public:
    explicit ProgramSide(const QString &dataDir);
    bool open(QString *error);
    // Commits that reached the file, each one flush.
    qint64 commits() const { return m_db.commitCount(); }
    const Database &db() const { return m_db; }

    BenchShop::Result lookup(const QString &text);
    BenchShop::Result memberFirstPage(int rows);
    BenchShop::Result memberTotals();
    BenchShop::Result memberSuggestions(const QString &text, int limit);
    // Adds a line to the cart and totals it.
    BenchShop::Result cartAdd(const BenchShop::CartLine &line);
    void cartClear();
    // The sale's lines in the cart, as the sale dialog leaves them before the payment.
    void prepareSale(const BenchShop::Sale &sale);
    BenchShop::Result post(const BenchShop::Sale &sale);
    BenchShop::Result salesTotals(const QDateTime &from, const QDateTime &to);
    // The reminder window's lists.
    BenchShop::Result dueReminders(const QDate &day);
    BenchShop::Result birthdays(const QDate &day, int ahead);
    BenchShop::Result pendingOrders();
    // The dormant members' first page, and every page as a grid scrolled to the end reads them.
    BenchShop::Result dormantPage(const QDateTime &now, int days, int rows);
    BenchShop::Result dormantAll(const QDateTime &now, int days);
    // A statistics list as its grid reads it: the first page (or every row, for what a grid is
    // handed whole), the fold of one field in a and the sums of up to three in b, c and d.
    BenchShop::Result firstPage(const PagedQuery &q, const char *fold, std::initializer_list<const char *> sums);
    BenchShop::Result allRows(const PagedQuery &q, const char *fold, std::initializer_list<const char *> sums);
    BenchShop::Result ranking(const Statistics::RankingConditions &c, const char *fold, std::initializer_list<const char *> sums);
    // What a return of the sale finds returnable: its lines with what earlier returns took;
    // the sale's number folded once per line, the lines' amounts in b, what came back in c.
    BenchShop::Result returnable(const QString &tradeNo);
    // A grid's footer: the count in `rows`, the sums of up to three fields in b, c and d.
    BenchShop::Result footer(const PagedQuery &q, std::initializer_list<const char *> sums);
    // The card operations of the member page and the counter, as their dialogs call them.
    BenchShop::Result recharge(qlonglong vipId, Money paid);
    BenchShop::Result transfer(qlonglong fromVipId, qlonglong toVipId, Money amount);
    BenchShop::Result countUse(const BenchShop::CountUse &use);

private:
    QString m_dataDir;
    Database m_db;
    AppSettings m_settings;
    QTemporaryDir m_scratch;   // the trade counter the postings move on
    Money m_cartTotal;
};
