#pragma once

#include "BenchShop.h"
#include "data/AppSettings.h"
#include "data/Database.h"

#include <QTemporaryDir>

// The program's own calls for each benchmark, in one place: what a screen would run.
class ProgramSide
{
public:
    explicit ProgramSide(const QString &dataDir);
    bool open(QString *error);
    // Commits that reached the file, each one flush.
    qint64 commits() const { return m_db.commitCount(); }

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

private:
    QString m_dataDir;
    Database m_db;
    AppSettings m_settings;
    QTemporaryDir m_scratch;   // the trade counter the postings move on
    Money m_cartTotal;
};
