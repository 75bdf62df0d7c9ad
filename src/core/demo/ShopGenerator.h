#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// How much a generated shop holds. Its history covers `days` days that end at `end`: members
// join, top up and buy in that time, and nothing happens after it.
struct ShopSize
{
    int members = 0;
    int products = 0;          // products and services
    int exchangeGoods = 0;
    int staff = 0;
    int sales = 0;
    double linesPerSale = 1;   // on average, at least 1
    int topUps = 0;            // top-ups after the opening deposit
    int days = 1;
    QDateTime end;

    // A shop that has run for three years: a million members, ten thousand products, two
    // million sales with ten million lines.
    static ShopSize big(const QDateTime &end = QDateTime::currentDateTime());
    // A small salon's last month, for a first look at the program.
    static ShopSize demo(const QDateTime &end = QDateTime::currentDateTime());
    // A few of everything, for the tests.
    static ShopSize tiny(const QDateTime &end);
    // "big", "demo" or "tiny"; nothing for another name.
    static std::optional<ShopSize> preset(const QString &name, const QDateTime &end = QDateTime::currentDateTime());

    // Why a shop of this size cannot be generated; empty when it can.
    QString problem() const;
};

// Creates a shop in a data folder: the database through the program's own first start, the
// settings file, then the catalogue, members and their history, following the program's rules so
// that balances, totals, points and stock agree with the rows behind them. The same size and
// seed give the same rows.
namespace ShopGenerator {

// Refuses a folder that already holds a database. On failure nothing is left behind.
bool generate(const QString &dataDir, const ShopSize &size, quint64 seed, const QString &adminPassword,
              QString *error, const std::function<void(int percent)> &progress = {});

}
