// The chart: what it shows computed from an analysis's rows, and
// `titrex chart` of a large file drawn to PNG as a whole process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assay_rows.h"
#include "engine/estimator.h"
#include "gui/headless_chart.h"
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

// Doses over four decades, on the log axis they choose: the single-hit
// lines as curves.
void BM_BuildChartOnALogAxis(benchmark::State& state) {
    ChartAnalysis analysis;
    analysis.rows.rows = {{10000, 24, 24}, {3000, 23, 24}, {1000, 13, 24}, {300, 5, 24},  {100, 2, 24}, {30, 0, 24},
                          {10000, 48, 48}, {3000, 46, 48}, {1000, 26, 48}, {300, 10, 48}, {100, 4, 48}};
    analysis.result = fitSingleHit(analysis.rows, [](int) { return 0; });
    for (auto _ : state) benchmark::DoNotOptimize(buildChart(std::span(&analysis, 1)));
}
BENCHMARK(BM_BuildChartOnALogAxis)->Unit(benchmark::kMillisecond);

// The picture of several analyses, each of 1,500 rows, drawn as SVG: the
// layout of the legend and of a panel that grows the picture, and the
// drawing, the chart's values made once.
void BM_ChartPictureOfSeveralAnalyses(benchmark::State& state) {
    const HeadlessDrawing drawing;
    std::vector<ChartAnalysis> analyses(static_cast<std::size_t>(state.range(0)), analysisOf(1500));
    for (std::size_t i = 0; i < analyses.size(); ++i) analyses[i].name = "Donor " + std::to_string(i + 1);
    const Chart chart = buildChart(analyses);
    for (auto _ : state) benchmark::DoNotOptimize(headlessChartFile(chart, ChartFormat::kSvg, 900, 600));
}
BENCHMARK(BM_ChartPictureOfSeveralAnalyses)->Arg(1)->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);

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
