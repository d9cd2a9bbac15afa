// The chart: what it shows computed from an analysis's rows, and
// `titrex chart` of a large file drawn to PNG as a whole process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "assay_rows.h"
#include "engine/estimator.h"
#include "plot/chart.h"

namespace titrex {
namespace {

ChartAnalysis analysisOf(int rows) {
    ChartAnalysis analysis;
    analysis.rows = dilutionSet(assayRows(rows));
    analysis.result = fitSingleHit(analysis.rows, [](int) { return 0; });
    return analysis;
}

// Points, lines, ticks, legend and every model check of the panel.
void BM_BuildChart(benchmark::State& state) {
    const ChartAnalysis analysis = analysisOf(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(buildChart(std::span(&analysis, 1)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildChart)->Arg(1500)->Arg(100000)->Unit(benchmark::kMillisecond);

// The chart of a small assay, whose panel adds the exact figures made for
// few wells: the worked example (4 doses of 24 wells, 390,625 outcomes) and
// 4 doses of 48 wells (5.8 million outcomes).
void BM_BuildChartOfASmallAssay(benchmark::State& state) {
    const double wells = static_cast<double>(state.range(0));
    ChartAnalysis analysis;
    const double fractions[] = {20.0 / 24, 14.0 / 24, 8.0 / 24, 4.0 / 24};
    const double doses[] = {1000, 500, 250, 125};
    for (int i = 0; i < 4; ++i) analysis.rows.rows.push_back({doses[i], std::round(fractions[i] * wells), wells});
    analysis.result = fitSingleHit(analysis.rows, [](int) { return 0; });
    for (auto _ : state) benchmark::DoNotOptimize(buildChart(std::span(&analysis, 1)));
}
BENCHMARK(BM_BuildChartOfASmallAssay)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond);

// `titrex chart --output FILE.png` of a data file: start, load, analysis,
// chart, drawing and the PNG written.
void BM_ChartCommandProcess(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path();
    const auto data = folder / ("titrex-chart-bench-" + std::to_string(state.range(0)) + ".txt");
    const auto picture = folder / "titrex-chart-bench.png";
    {
        std::ofstream out(data, std::ios::binary);
        for (const GridRow& row : assayRows(static_cast<int>(state.range(0))))
            out << row[1] << '\t' << row[2] << '\t' << row[3] << "\r\n";
    }
    const std::string command =
        std::string(TITREX_BINARY) + " chart --output " + picture.string() + " " + data.string() + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("titrex chart failed");
    std::filesystem::remove(data);
    std::filesystem::remove(picture);
}
BENCHMARK(BM_ChartCommandProcess)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace titrex

BENCHMARK_MAIN();
