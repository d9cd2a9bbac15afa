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
#include "comparison/read_comparison_entry.h"
#include "engine/number_format.h"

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
