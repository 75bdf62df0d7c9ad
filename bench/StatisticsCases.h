#pragma once

#include "BenchShop.h"

#include <QDateTime>
#include <functional>
#include <string>
#include <vector>

class ProgramSide;
class RawSide;

// The statements behind the query, statistics and handover tabs, each as its screen reads it
// (a first page, a footer, a card, a ranking) and as the least raw SQL that gives the same rows.
struct StatisticsCase
{
    std::string name;
    std::function<BenchShop::Result(ProgramSide &)> program;
    std::function<BenchShop::Result(RawSide &)> raw;
};

// The shop's last day of sales ends every period: its month, its year, its whole history.
std::vector<StatisticsCase> statisticsCases(RawSide &raw, const QDateTime &lastDay);
