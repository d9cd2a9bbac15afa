// What the statistics beside the report add to `titrex analyze --json` of a
// 1,500-row file: the whole command as it runs (reading the file, the
// analysis, the report and the JSON, the additions included), and the
// additions alone on the same rows. Their ratio is the cost of the
// additions; the goal is under 20%. Run (Release, -DTITREX_BUILD_BENCH=ON):
//   bench/extended_statistics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/extended_statistics_json.h"
#include "assay_rows.h"
#include "engine/estimator.h"

namespace titrex {
namespace {

// The benchmark rows; with distinctDoses every dose differs a little, so
// no two rows share their likelihood terms.
std::vector<GridRow> benchRows(int count, bool distinctDoses) {
    std::vector<GridRow> rows = assayRows(count);
    if (distinctDoses)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%.12g", std::stod(rows[i][1]) * (1 + 1e-7 * static_cast<double>(i)));
            rows[i][1] = text;
        }
    return rows;
}

void BM_AnalyzeJsonCommand(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / ("titrex-bench-json-" + std::to_string(state.range(0)) +
                                                                "-" + std::to_string(state.range(1)) + ".txt");
    {
        std::ofstream out(path, std::ios::binary);
        out << "Dose\tResponses\tTested\tComments\r\n";
        for (const GridRow& row : benchRows(static_cast<int>(state.range(0)), state.range(1) != 0))
            out << row[1] << '\t' << row[2] << '\t' << row[3] << '\t' << row[4] << "\r\n";
    }
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        if (runAnalyzeCommand({"--json", "--name", "bench", path.string()}, in, out, err) != kExitOk)
            state.SkipWithError("titrex analyze --json failed");
        benchmark::DoNotOptimize(out.str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_AnalyzeJsonCommand)->Args({1500, 0})->Args({1500, 1})->Unit(benchmark::kMicrosecond);

void BM_AnalysisStatisticsJson(benchmark::State& state) {
    const DilutionSet set = dilutionSet(benchRows(static_cast<int>(state.range(0)), state.range(1) != 0));
    const AnalysisResult result = *fitSingleHit(set, [](int) { return 0; });
    for (auto _ : state) benchmark::DoNotOptimize(beyondReportJson(computeBeyondReport(set, &result), true));
}
BENCHMARK(BM_AnalysisStatisticsJson)->Args({1500, 0})->Args({1500, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace titrex

BENCHMARK_MAIN();
