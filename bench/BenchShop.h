#pragma once

#include "data/Money.h"

#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

namespace BenchShop {

// Where the benchmarks' shop lives: $VIPPOS_BENCH_DIR, else /tmp/vippos-bench.
inline QString defaultDir()
{
    const QString dir = qEnvironmentVariable("VIPPOS_BENCH_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp/vippos-bench") : dir;
}

// The rows a grid fetches at a time.
inline constexpr int GridPage = 200;

// What one side found or wrote. The program and the raw side must agree on it before either is
// timed, so that both do the same work.
struct Result
{
    qint64 rows = 0;
    qint64 a = 0;   // sums and checksums, as each case defines them
    qint64 b = 0;
    qint64 c = 0;
    double d = 0;

    bool operator==(const Result &) const = default;
    std::string text() const
    {
        return "rows=" + std::to_string(rows) + " a=" + std::to_string(a) + " b=" + std::to_string(b)
               + " c=" + std::to_string(c) + " d=" + std::to_string(d);
    }
};

// Folds a text into a checksum.
inline qint64 fold(qint64 sum, const QByteArray &utf8)
{
    quint64 h = quint64(sum) ^ 1469598103934665603ULL;
    for (char ch : utf8)
        h = (h ^ quint8(ch)) * 1099511628211ULL;
    return qint64(h);
}

struct CartLine
{
    qlonglong pluId = 0;
    double qty = 1;
    double rate = 1;
    Money price;
    double pointsFactor = 0;
    bool service = false;
};

// Uses of one count row of a member.
struct CountUse
{
    qlonglong vipId = 0;
    qlonglong countUid = 0;   // the BASVIPJC row
    qlonglong pluId = 0;
    int uses = 1;
};

// A stored-value sale of a member.
struct Sale
{
    QString tradeNo;
    qlonglong vipId = 0;
    QDateTime date;
    std::vector<CartLine> lines;
};

}
