/*
 * Prints Google Benchmark's console table, then a second table that pairs each case's /program and
 * /raw runs by the name before that suffix and shows both times, the ratio program over raw, and
 * both sides' syncs and commits counters. A run that ends in error still appears in the console
 * part but is never paired, and it sets failed(), which OnceCases::run turns into exit code 1.
 */
#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

// The console table, then program against raw for every case that ran on both sides.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // The unit the cases are timed in.
    explicit RatioReporter(const char *unit = "us") : m_unit(unit) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            // With repetitions, the median stands for the case.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Single runs and the median are kept; mean, stddev and any other aggregates are
            // skipped.
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = run.benchmark_name();
            for (const char *side : {"/program", "/raw"}) {
                const auto at = name.find(side);
                if (at == std::string::npos)
                    continue;
                // "post/program" and "post/raw" both file under "post".
                Figures &f = m_figures[name.substr(0, at)];
                Figure &x = side[1] == 'p' ? f.program : f.raw;
                // A median, once stored, is not replaced by a plain iteration of the same side.
                if (x.median && !median)
                    continue;
                x.median = median;
                // The time is in the run's own unit (ms under OnceCases); a counter a run lacks
                // counts as 0.
                x.micros = run.GetAdjustedRealTime();
                x.syncs = run.counters.count("syncs") ? double(run.counters.at("syncs")) : 0;
                x.commits = run.counters.count("commits") ? double(run.counters.at("commits")) : 0;
                x.seen = true;
            }
        }
    }

    void Finalize() override
    {
        std::FILE *out = stdout;
        const std::string program = std::string("program ") + m_unit;
        const std::string raw = std::string("raw ") + m_unit;
        std::fprintf(out, "\n%-36s %14s %14s %9s %16s %16s\n", "case (program vs raw SQLite)", program.c_str(), raw.c_str(),
                     "ratio", "syncs prog/raw", "commits prog/raw");
        for (const auto &[name, f] : m_figures) {
            // Cases without both sides are left out; a raw time of 0 prints a ratio of 0.
            if (!f.program.seen || !f.raw.seen)
                continue;
            std::fprintf(out, "%-36s %14.1f %14.1f %9.1f %8.1f/%-7.1f %8.1f/%-7.1f\n", name.c_str(), f.program.micros,
                         f.raw.micros, f.raw.micros > 0 ? f.program.micros / f.raw.micros : 0.0, f.program.syncs,
                         f.raw.syncs, f.program.commits, f.raw.commits);
        }
        ConsoleReporter::Finalize();
    }

    bool failed() const { return m_failed; }

private:
    struct Figure
    {
        double micros = 0;
        double syncs = 0;
        double commits = 0;
        bool seen = false;
        bool median = false;
    };
    struct Figures
    {
        Figure program;
        Figure raw;
    };
    // Ordered by name, so the table lists cases alphabetically.
    std::map<std::string, Figures> m_figures;
    bool m_failed = false;
    const char *m_unit;
};
