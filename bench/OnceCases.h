#pragma once

#include "BenchShop.h"
#include "RatioReporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>

// What the benchmarks of whole jobs share: each case runs once on the shop, through the program
// and through the raw side, and whatever it writes goes to a scratch folder
// ($VIPPOS_BENCH_TMP, else the system's temporary folder).
namespace OnceCases {

inline QString shopDb()
{
    return BenchShop::defaultDir() + QStringLiteral("/VIP.mdb");
}

inline QTemporaryDir &scratch()
{
    static QTemporaryDir dir(qEnvironmentVariable("VIPPOS_BENCH_TMP", QDir::tempPath()) + QStringLiteral("/bench-XXXXXX"));
    return dir;
}

inline bool fail(benchmark::State &state, const QString &why)
{
    state.SkipWithError(why.toUtf8().constData());
    return false;
}

// One side of a case, timed once in milliseconds of real time.
inline void add(const char *name, void (*fn)(benchmark::State &, bool), bool program)
{
    benchmark::RegisterBenchmark((std::string(name) + (program ? "/program" : "/raw")).c_str(),
                                 [fn, program](benchmark::State &s) { fn(s, program); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Runs the cases `addCases` registers and prints each beside its raw twin; 1 when the shop or
// the scratch folder is missing or a case failed.
inline int run(int *argc, char **argv, const std::function<void()> &addCases)
{
    benchmark::Initialize(argc, argv);
    if (!QFileInfo::exists(shopDb())) {
        std::fprintf(stderr, "no shop in %s: run make_shop first\n", qPrintable(BenchShop::defaultDir()));
        return 1;
    }
    if (!scratch().isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    addCases();
    RatioReporter reporter("ms");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

}
