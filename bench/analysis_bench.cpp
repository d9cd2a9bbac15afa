// Speed of one analysis end to end, of the table-text routines and of
// reading a large data file. Everything here must grow linearly with rows.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "assay_rows.h"
#include "engine/analysis_report.h"
#include "engine/analyze.h"
#include "engine/estimator.h"
#include "engine/table_text.h"
#include "engine/text_helpers.h"

namespace titrex {
namespace {

// The rows as the analysis reads a grid.
class MemoryGrid : public GridTexts {
public:
    // Keeps a reference, not a copy: the rows must outlive the grid.
    explicit MemoryGrid(const std::vector<GridRow>& rows) : m_rows(rows) {}
    // Row 0 holds the captions, so data rows count from 1 and the last one's number equals the
    // number of rows.
    int lastDataRow() const override { return static_cast<int>(m_rows.size()); }
    RowTexts rowTexts(int row) const override {
        static const GridRow kCaptions = {"Row", "Dose", "Responses", "Tested", "Comments"};
        const GridRow& cells = row == 0 ? kCaptions : m_rows[static_cast<std::size_t>(row - 1)];
        return {cells[0], cells[1], cells[2], cells[3], cells[4]};
    }

private:
    const std::vector<GridRow>& m_rows;
};

// The rows as one table text, built with the numbering MemoryGrid uses: row 0 gives the captions
// and row n gives rows[n - 1].
std::string rawTable(const std::vector<GridRow>& rows) {
    return gridTableText(static_cast<int>(rows.size()), [&](int row, int column) {
        static const GridRow kCaptions = {"Row", "Dose", "Responses", "Tested", "Comments"};
        return row == 0 ? kCaptions[static_cast<std::size_t>(column)]
                        : rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
    });
}

void BM_Analyze(benchmark::State& state) {
    const auto rows = assayRows(static_cast<int>(state.range(0)));
    const MemoryGrid grid(rows);
    for (auto _ : state) {
        // The callback answers the question of more passes with 0, which grants none, so a run
        // that needed more would not be stretched by the benchmark.
        auto outcome = analyze({"bench", "/data/bench.txa", grid}, [](int) { return 0; });
        if (!outcome.report) state.SkipWithError("no report");
        benchmark::DoNotOptimize(outcome);
    }
    // Hands the row count to the complexity fit, which sets the times at 1500 and 100000 rows
    // against linear growth.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Analyze)->Arg(1500)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The passes alone, without reading cells or writing the report.
void BM_FitSingleHit(benchmark::State& state) {
    const auto grid = assayRows(static_cast<int>(state.range(0)));
    // Made once, outside the timed loop, so that only the fit is measured.
    const DilutionSet set = dilutionSet(grid);
    for (auto _ : state) {
        auto result = fitSingleHit(set, [](int) { return 0; });
        benchmark::DoNotOptimize(result);
    }
    // One more fit after the timing, just to report its number of passes: a change in time can
    // then be told apart from a change in how many passes the data take.
    state.counters["passes"] = static_cast<double>(fitSingleHit(set, [](int) { return 0; })->passes);
}
BENCHMARK(BM_FitSingleHit)->Arg(1500)->Arg(100000)->Unit(benchmark::kMicrosecond);

// From checked rows to the finished report: all passes, the fit tests and
// the report with its data table, without reading cells through a window.
void BM_FitTestsAndReport(benchmark::State& state) {
    const auto grid = assayRows(static_cast<int>(state.range(0)));
    DilutionSet set = dilutionSet(grid);
    set.name = "bench";
    // The fit reads the set, while the report's data table reads the same rows again through this
    // grid.
    const MemoryGrid cells(grid);
    for (auto _ : state) {
        const auto result = fitSingleHit(set, [](int) { return 0; });
        std::string report = reportDataTable(cells, static_cast<int>(grid.size()),
                                             composeAnalysisReport(set.name, *result, "/data/bench.txa", {}));
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_FitTestsAndReport)->Arg(1500)->Arg(100000)->Unit(benchmark::kMicrosecond);

// No two rows alike: every dose differs a little, so nothing is shared.
void BM_FitSingleHitDistinctDoses(benchmark::State& state) {
    const auto grid = assayRows(static_cast<int>(state.range(0)));
    DilutionSet set = dilutionSet(grid);
    // Row i grows by i parts in 1e9: row 0 keeps its dose, and the last of 100000 rows gains about
    // 0.01 %. That is far above the spacing of doubles, so equal doses become distinct, yet too
    // small to change the character of the data.
    for (std::size_t i = 0; i < set.rows.size(); ++i) set.rows[i].dose *= 1 + 1e-9 * static_cast<double>(i);
    for (auto _ : state) {
        auto result = fitSingleHit(set, [](int) { return 0; });
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_FitSingleHitDistinctDoses)->Arg(1500)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Rows whose passes stop away from the maximum (a saturated large dose
// beside a small one, every dose a little different), so that the
// safeguarded passes run after them.
void BM_FitSingleHitSafeguarded(benchmark::State& state) {
    DilutionSet set;
    for (int i = 0; i < state.range(0); ++i) {
        DilutionRow row;
        // Even rows have a dose near 172 with 34 of 96 responding; odd rows have a dose near 73518
        // with all 8 of 8 responding. The factor below, growing with i, keeps the doses within
        // each group apart.
        const bool small = i % 2 == 0;
        row.dose = (small ? 172 : 73518) * (1 + 1e-9 * i);
        row.responses = small ? 34 : 8;
        row.tested = small ? 96 : 8;
        set.rows.push_back(row);
    }
    for (auto _ : state) {
        auto result = fitSingleHit(set, [](int) { return 0; });
        benchmark::DoNotOptimize(result);
    }
    const auto result = fitSingleHit(set, [](int) { return 0; });
    state.counters["passes"] = static_cast<double>(result->passes);
    // Shows whether the data still lead to the safeguarded passes. If this reads 0, the benchmark
    // no longer measures what it is meant to, and the rows above need other values.
    state.counters["safeguarded"] = result->safeguarded ? 1 : 0;
}
BENCHMARK(BM_FitSingleHitSafeguarded)->Arg(1500)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ReplaceAllTabs(benchmark::State& state) {
    const std::string table = rawTable(assayRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // fnReplaceAll changes its text in place, so each iteration needs a fresh copy; the time
        // of copying is part of the result.
        std::string text = table;
        benchmark::DoNotOptimize(fnReplaceAll(text, "\t", "\t\t"));
    }
    // Counts the bytes of the table before the replacement, not those of the longer text it turns
    // into.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_ReplaceAllTabs)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NarrowTabPairs(benchmark::State& state) {
    std::string doubled = rawTable(assayRows(static_cast<int>(state.range(0))));
    // Doubles each TAB before the timing starts, so that the loop has pairs to narrow.
    fnReplaceAll(doubled, "\t", "\t\t");
    for (auto _ : state) {
        std::string text = doubled;
        benchmark::DoNotOptimize(fnNarrowTabPairs(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doubled.size()));
}
BENCHMARK(BM_NarrowTabPairs)->Arg(100000)->Unit(benchmark::kMillisecond);

// The text of a data file with the given number of rows: the table is made by rawTable, put into
// its written form and composed under a name. The benchmarks call it ahead of their timed loops.
std::string dataFileText(int rows) {
    AnalysisDocument unused;
    return composeDataText("", "bench", writtenTableText(rawTable(assayRows(rows)))) + "\r\n";
}

void BM_ParseAnalysisText(benchmark::State& state) {
    const std::string text = dataFileText(static_cast<int>(state.range(0)));
    // Parsing alone; BM_LoadAnalysisText takes the same text on into a document, so the two times
    // can be compared.
    for (auto _ : state) benchmark::DoNotOptimize(parseAnalysisText(text, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAnalysisText)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadAnalysisText(benchmark::State& state) {
    const std::string text = dataFileText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new document for each iteration, so that no load meets the rows of the one before;
        // making and destroying it is timed too.
        AnalysisDocument document;
        benchmark::DoNotOptimize(loadAnalysisText(document, "bench.txa", text, AppendChoice::No));
    }
}
BENCHMARK(BM_LoadAnalysisText)->Arg(100000)->Unit(benchmark::kMillisecond);

// `titrex analyze` of a 100,000-row file as a whole process.
void BM_AnalyzeCommandProcess(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "titrex-bench-100000.txa";
    {
        // The block closes the stream, and so flushes the file, before the command reads it.
        std::ofstream out(path, std::ios::binary);
        out << dataFileText(static_cast<int>(state.range(0)));
    }
    // TITREX_BINARY has to be a string literal set by the build. The report goes to /dev/null,
    // which keeps the speed of a terminal or a disk out of the time.
    const std::string command = std::string(TITREX_BINARY) + " analyze " + path.string() + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("titrex analyze failed");
    std::filesystem::remove(path);
}
// Real time is needed because the work is done in a child process: this process's own CPU time
// would show little more than the waiting.
BENCHMARK(BM_AnalyzeCommandProcess)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace titrex

// Defines main(), so it has to stand outside the namespaces; it runs the benchmarks that the
// BENCHMARK lines registered.
BENCHMARK_MAIN();
