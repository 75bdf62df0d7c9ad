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
