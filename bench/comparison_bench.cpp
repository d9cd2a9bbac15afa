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

#include "app/commands.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/read_comparison_entry.h"
#include "engine/number_format.h"

namespace titrex {
namespace {

std::string spaces(std::size_t count) { return std::string(count, ' '); }

std::string frequencyLine(const std::string& label, std::size_t gap, double proportion, const std::string& fLabel,
                          std::size_t fGap) {
    return label + spaces(gap) + formatNumber(proportion, kPattern7) + spaces(5) + fLabel + spaces(fGap) + "1 in " +
           formatNumber(1 / proportion, kPatternGrouped) + "\r\n";
}

// An analysis report as the analysis window saves it, for analysis `index`.
std::string analysisReport(int index) {
    const double a = -3.0 - (index % 700) / 100.0;
    const double s = 0.05 + (index % 37) / 200.0;
    const double p = std::exp(a);
    std::string text = "Analysis Name: Assay " + std::to_string(index) + " spleen cells day 7\r\nIterations:     4";
    text += "\r\n\r\n" + frequencyLine("    Proportion:", 15, p, "Frequency:", 11);
    text += frequencyLine("    Proportion - 1 S.E.:", 6, std::exp(a - s), "Frequency - 1 S.E.:", 2);
    text += frequencyLine("    Proportion + 1 S.E.:", 6, std::exp(a + s), "Frequency + 1 S.E.:", 2) + "\r\n";
    text += "  95% Confidence Interval\r\n";
    text += frequencyLine("    Lower Proportion:", 9, std::exp(a - 1.96 * s), "Lower Frequency:", 5);
    text += frequencyLine("    Upper Proportion:", 9, std::exp(a + 1.96 * s), "Upper Frequency:", 5);
    const std::size_t k = 10 - (a < 0 ? 1 : 0) - (std::fabs(a) >= 10 ? 1 : 0) - (std::fabs(a) >= 100 ? 1 : 0);
    text += "    Log Proportion: " + spaces(k) + formatNumber(a, kPattern5) + spaces(7) + "S.E. of Log Prop.:" +
            spaces(3) + formatNumber(s, kPattern4);
    text += "\r\n\r\n  Test for internal inconsistency in the assay\r\n"
            "    Chi-square (Pearson):    1.234         p-value:             0.5392\r\n"
            "    Chi-square (Deviance):   1.301         p-value:             0.5218\r\n"
            "    Degrees of Freedom:      2\r\n\r\nEND\r\n\r\n";
    text += "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
            "1\t\t1000\t\t5\t\t24\t\t\r\n2\t\t3000\t\t12\t\t24\t\t\r\n3\t\t10000\t\t20\t\t24\t\tpilot\r\n";
    return text;
}

void writeFolder(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        std::ofstream file(folder + "/assay-" + std::to_string(i) + ".txa", std::ios::binary);
        file << analysisReport(i);
    }
}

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
        subCompareRows(table, 1);
        benchmark::DoNotOptimize(table.rows.back().twoTailed.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubCompareRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SubCompareReport(benchmark::State& state) {
    ComparisonTable table = makeTable(static_cast<int>(state.range(0)));
    subCompareRows(table, 1);
    for (auto _ : state) {
        std::string report = subCompareReport(table, 1);
        benchmark::DoNotOptimize(report.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SubCompareReport)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadComparisonEntry(benchmark::State& state) {
    const std::string text = analysisReport(123);
    for (auto _ : state) {
        EntryReading reading = readComparisonEntry("/data/assays/assay-123.txa", text);
        benchmark::DoNotOptimize(reading.entry.seLog.data());
    }
}
BENCHMARK(BM_ReadComparisonEntry);

// The command over a folder, in process: listing, reading, testing, report.
void BM_CompareFolder(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("titrex-compare-bench-" + std::to_string(std::random_device{}())))
            .string();
    writeFolder(folder, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in;
        std::ostringstream out, err;
        const int status = runCompareCommand({folder}, in, out, err);
        if (status != kExitOk) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().data());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CompareFolder)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace titrex

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--make-folder") {
        const int count = argc >= 4 ? std::atoi(argv[3]) : 1000;
        titrex::writeFolder(argv[2], count);
        std::cout << "wrote " << count << " analysis files to " << argv[2] << '\n';
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
