// Benchmarks of the comparison table. Besides the benchmarks,
//   comparison_bench --make-folder DIR [COUNT]
// writes COUNT (default 1000) analysis report files into DIR for timing the
// whole `titrex compare DIR` process from outside.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "analysis_files.h"
#include "app/commands.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/compared_groups.h"
#include "comparison/groups_table.h"
#include "comparison/read_comparison_entry.h"
#include "engine/number_format.h"
#include "statistics/dose_totals.h"
#include "statistics/group_comparison.h"

namespace titrex {
namespace {

using bench::analysisReport;
using bench::writeAnalysisFolder;

// Builds the table by reading generated reports, so its cells hold what the reader yields; report
// i lands in table row i + 1, since the report code counts rows from 1.
ComparisonTable makeTable(int rows) {
    ComparisonTable table;
    table.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const std::string path = "/data/assays/assay-" + std::to_string(i) + ".txa";
        table.rows.push_back(readComparisonEntry(path, analysisReport(i)).entry);
    }
    return table;
}

void BM_SubCompareRows(benchmark::State& state) {
    ComparisonTable table = makeTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Row 1 is the comparison row. The table isn't rebuilt between iterations, so each call
        // after the first starts from the cells the previous one left.
        subCompareRows(table, 1);
        benchmark::DoNotOptimize(table.rows.back().twoTailed.data());
    }
    // Counts table rows as items: at Arg(10000) one iteration adds 10,000, so the rate reads as
    // rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubCompareRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SubCompareReport(benchmark::State& state) {
    ComparisonTable table = makeTable(static_cast<int>(state.range(0)));
    // The report only lays out the texts already in the table, so the tests run once here,
    // untimed; without them the lines would lack their results.
    subCompareRows(table, 1);
    for (auto _ : state) {
        std::string report = subCompareReport(table, 1);
        benchmark::DoNotOptimize(report.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubCompareReport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadComparisonEntry(benchmark::State& state) {
    // Generated once outside the loop, so that only the reading is timed.
    const std::string text = analysisReport(123);
    for (auto _ : state) {
        EntryReading reading = readComparisonEntry("/data/assays/assay-123.txa", text);
        benchmark::DoNotOptimize(reading.entry.seLog.data());
    }
}
BENCHMARK(BM_ReadComparisonEntry);

// The command over a folder, in process: listing, reading, testing, report.
void BM_CompareFolder(benchmark::State& state) {
    // The random suffix keeps runs at the same time apart, as each one deletes its whole folder at
    // the end.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("titrex-compare-bench-" + std::to_string(std::random_device{}())))
            .string();
    writeAnalysisFolder(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCompareCommand({folder}, in, out, err);
        // An error ends the loop at its next check instead of leaving the function, so the folder
        // is still removed.
        if (status != kExitOk) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CompareFolder)->Arg(1000)->Unit(benchmark::kMillisecond);

// Analyses of a lab's groups: 6 doses of a 3-fold series, 24 wells each,
// the responses drawn from the single-hit model for proportions from 1 in
// 100 to 1 in 100,000, every 25th without a responding well.
std::vector<std::vector<WeightedRow>> groupAnalyses(int count) {
    std::mt19937_64 random(20260214);
    std::vector<std::vector<WeightedRow>> analyses;
    for (int g = 0; g < count; ++g) {
        const double f = std::pow(10.0, -2 - 3.0 * (g % 17) / 16);
        DilutionSet rows;
        for (int d = 0; d < 6; ++d) {
            const double dose = 0.3 / f * std::pow(3.0, d);
            std::binomial_distribution<int> responding(24, -std::expm1(-f * dose));
            rows.rows.push_back({dose, g % 25 == 24 ? 0.0 : static_cast<double>(responding(random)), 24});
        }
        analyses.push_back(totalsByDose(rows));
    }
    return analyses;
}

// The Groups figures of k analyses: each one's estimate and interval, every
// pair's ratio with its profile-likelihood interval and its test, Holm's
// adjustment and the test of all; items are pairs.
void BM_CompareGroups(benchmark::State& state) {
    const std::vector<std::vector<WeightedRow>> analyses = groupAnalyses(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GroupComparison comparison = compareGroups(analyses);
        benchmark::DoNotOptimize(comparison.pairs.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1) / 2);
}
BENCHMARK(BM_CompareGroups)->Arg(4)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// `titrex compare --json` of a folder: every pair of its analyses besides
// the table, in process.
void BM_CompareFolderJson(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("titrex-compare-bench-" + std::to_string(std::random_device{}())))
            .string();
    writeAnalysisFolder(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCompareCommand({"--json", folder}, in, out, err);
        if (status != kExitOk) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CompareFolderJson)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace titrex

int main(int argc, char** argv) {
    // Tested before the benchmark library sees the arguments, which would reject this option as
    // unrecognized. Without a DIR the test fails, and the option ends there with exit status 1.
    if (argc >= 3 && std::string(argv[1]) == "--make-folder") {
        const int count = argc >= 4 ? std::atoi(argv[3]) : 1000;
        titrex::bench::writeAnalysisFolder(argv[2], count);
        std::cout << "wrote " << count << " analysis files to " << argv[2] << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
