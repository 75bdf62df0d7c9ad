// Generates the shop the benchmarks run on: `make_shop [--size big|demo|tiny] [DIR]`. The folder
// defaults to $VIPPOS_BENCH_DIR, else /tmp/vippos-bench; a folder that already holds a shop is
// left as it is.
#include "BenchShop.h"
#include "demo/ShopGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("big, demo or tiny (default big)"), QStringLiteral("NAME"),
                                  QStringLiteral("big"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("generator seed (default 1)"), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption members(QStringLiteral("members"), QStringLiteral("number of members"), QStringLiteral("N"));
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("number of products"), QStringLiteral("N"));
    const QCommandLineOption sales(QStringLiteral("sales"), QStringLiteral("number of sales"), QStringLiteral("N"));
    const QCommandLineOption days(QStringLiteral("days"), QStringLiteral("days of history"), QStringLiteral("N"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("administrator password (default: a random one, printed)"),
                                      QStringLiteral("TEXT"));
    args.addOptions({size, seed, members, products, sales, days, password});
    args.addPositionalArgument(QStringLiteral("DIR"), QStringLiteral("data folder"));
    args.process(app);

    // The first positional argument is the folder; without one, the default folder is used.
    const QString dir = args.positionalArguments().value(0, BenchShop::defaultDir());
    // A VIP.mdb already in the folder counts as a shop: the run ends with code 0 and nothing in
    // the folder is changed.
    if (QFileInfo::exists(dir + QStringLiteral("/VIP.mdb"))) {
        std::printf("%s already holds a shop; left as it is\n", qPrintable(dir));
        return 0;
    }
    auto shop = ShopSize::preset(args.value(size));
    // An unknown size name gives exit code 2, which keeps it apart from code 1 for a generation
    // that fails.
    if (!shop) {
        std::fprintf(stderr, "unknown size %s\n", qPrintable(args.value(size)));
        return 2;
    }
    // A count given on the command line replaces the preset's. Text that is not a number gives 0,
    // so --sales abc asks for no sales.
    const auto override = [&](const QCommandLineOption &option, int &field) {
        if (args.isSet(option))
            field = args.value(option).toInt();
    };
    override(members, shop->members);
    override(products, shop->products);
    override(sales, shop->sales);
    override(days, shop->days);
    // Without --password, 64 random bits are written in base 36, at most 13 characters, and
    // printed below.
    const QString adminPassword = args.isSet(password)
                                      ? args.value(password)
                                      : QString::number(QRandomGenerator::system()->generate64(), 36);
    if (!args.isSet(password))
        std::printf("administrator password: %s\n", qPrintable(adminPassword));

    QElapsedTimer clock;
    clock.start();
    QString error;
    // The seed goes through toULongLong, so a non-number seeds with 0. The callback rewrites one
    // line with \r, showing the percentage and the seconds since the start.
    const bool ok = ShopGenerator::generate(dir, *shop, args.value(seed).toULongLong(), adminPassword, &error, [&](int percent) {
        std::printf("\r%3d%%  %6.1f s", percent, clock.elapsed() / 1000.0);
        std::fflush(stdout);
    });
    // Ends the progress line before the summary or the error.
    std::printf("\n");
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    // Reports the counts after any overrides and the new file's size in decimal megabytes.
    std::printf("%d members, %d products, %d sales in %s: %.1f s, %.1f MB\n", shop->members, shop->products, shop->sales,
                qPrintable(dir), clock.elapsed() / 1000.0,
                QFileInfo(dir + QStringLiteral("/VIP.mdb")).size() / 1e6);
    return 0;
}
