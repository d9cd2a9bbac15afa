// The desktop program's commands on the real widgets (Qt's offscreen
// platform), from the command to the window drawn again: Analyze Data on a
// full grid, opening a large file, scrolling it, the grid's row and block
// commands, typing a cell and undoing an edit, and the write of the
// recovery record.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "analysis/analysis_controller.h"
#include "analysis/recovery_record.h"
#include "files/recovery_files.h"
#include "gui/chart_widget.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "offscreen_benchmarks.h"
#include "plot/chart_controller.h"
#include "shell/main_controller.h"

namespace {

using titrex::AnalysisController;
using titrex::DesktopApplication;
using titrex::GridBlock;
using titrex::MainWindow;

constexpr int kFullGrid = 1500;
constexpr int kLargeFile = 100000;

// Rows of the model itself: 24 wells at doses around the frequency.
std::string modelRows(int rows) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> dose(50, 5000);
    std::string text;
    for (int row = 0; row < rows; ++row) {
        const double d = std::round(dose(random));
        std::binomial_distribution<int> responses(24, 1 - std::exp(-d / 600));
        text += std::to_string(static_cast<int>(d)) + "\t" + std::to_string(responses(random)) + "\t24\r\n";
    }
    return text;
}

// One program for every benchmark, shown, with the start-up's pauses off.
titrex::OffscreenSession* g_session = nullptr;
DesktopApplication& program() { return g_session->program(); }

// Everything pending drawn, as the user would see it.
void drawn() { g_session->drawPending(); }

void fillGrid(int rows) {
    AnalysisController& window = program().analysis();
    window.grid().clearData();
    window.grid().setRowCount(std::max(rows, 100));
    window.grid().pasteText(modelRows(rows), 1, 1);
    window.nameChangedByUser("Benchmark");
    drawn();
}

void BM_AnalyzeDataOnAFullGrid(benchmark::State& state) {
    fillGrid(kFullGrid);
    for (auto _ : state) {
        program().analysis().subAnalyze();
        drawn();
    }
    if (program().analysis().document().resultsText.find("Iterations:") == std::string::npos)
        state.SkipWithError("no report");
}
BENCHMARK(BM_AnalyzeDataOnAFullGrid)->Unit(benchmark::kMillisecond);

void BM_OpenALargeFileIntoTheWindow(benchmark::State& state) {
    const std::string path = "/tmp/titrex-window-bench-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(path, std::ios::binary) << modelRows(kLargeFile);
    AnalysisController& window = program().analysis();
    for (auto _ : state) {
        state.PauseTiming();
        window.grid().clearData();  // an empty grid: no append question
        window.grid().setRowCount(100);
        drawn();
        state.ResumeTiming();
        window.loadAnalysisFile(path);
        drawn();
    }
    std::remove(path.c_str());
    if (window.grid().lastDataRow() != kLargeFile) state.SkipWithError("not loaded");
}
BENCHMARK(BM_OpenALargeFileIntoTheWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The Chart window opened on the analysis of a full grid of 1,500 rows:
// its chart made (points, lines, every model check) and drawn.
void BM_OpenTheChartWindowOnAFullGrid(benchmark::State& state) {
    fillGrid(kFullGrid);
    MainWindow& main = program().mainWindow();
    for (auto _ : state) {
        state.PauseTiming();
        main.closeChartWindow();
        program().analysis().subAnalyze();  // a new analysis: the chart is made anew when shown
        drawn();
        state.ResumeTiming();
        program().shell().menuClicked(titrex::MenuItem::AnalyzeChart);
        g_session->drawChartWindow();
    }
    if (program().chartWidget().shownChart() == nullptr) state.SkipWithError("no chart");
}
BENCHMARK(BM_OpenTheChartWindowOnAFullGrid)->Unit(benchmark::kMillisecond);

// Single-well doses 1000, 1001, ... responding in turn (0, 1, 0, ...) and
// one row of as many wells at 1012.25 cells, half responding: a small
// assay whose exact figures take long for its few wells (16 doses, 48
// wells: about a second; 24 doses, 72 wells: seconds and gigabytes).
std::string slowSmallAssay(int doses) {
    std::string text;
    for (int dose = 0; dose < doses; ++dose)
        text += std::to_string(1000 + dose) + "\t" + std::to_string(dose % 2) + "\t1\r\n";
    return text + "1012.25\t" + std::to_string(doses) + "\t" + std::to_string(2 * doses) + "\r\n";
}

// The Chart window opened on such an assay, to its small-assay figures
// filled in: meanwhile the window's events run and it is drawn again and
// again, and `longest_turn_ms` is the longest one turn of that took (the
// command's own turn among them), the longest the window could not answer.
void BM_ChartWindowWhileItsSmallAssayFiguresAreMade(benchmark::State& state) {
    const int doses = static_cast<int>(state.range(0));
    AnalysisController& window = program().analysis();
    window.grid().clearData();
    window.grid().pasteText(slowSmallAssay(doses), 1, 1);
    window.nameChangedByUser("Slow small assay");
    drawn();
    MainWindow& main = program().mainWindow();
    const titrex::ChartController& chart = program().chart();
    using Clock = std::chrono::steady_clock;
    double longestTurn = 0;
    bool arrived = true;
    for (auto _ : state) {
        state.PauseTiming();
        main.closeChartWindow();
        window.subAnalyze();  // a new analysis: its figures are made anew
        drawn();
        state.ResumeTiming();
        const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(2);
        bool first = true;
        do {
            // The first turn is the command's own, until the chart is drawn.
            const Clock::time_point start = Clock::now();
            if (first) program().shell().menuClicked(titrex::MenuItem::AnalyzeChart);
            first = false;
            g_session->drawChartWindow();
            longestTurn = std::max(longestTurn, std::chrono::duration<double>(Clock::now() - start).count());
        } while (chart.smallAssayFiguresPending() && Clock::now() < giveUp);
        arrived = arrived && !chart.smallAssayFiguresPending();
    }
    state.counters["longest_turn_ms"] = longestTurn * 1000;
    if (!arrived) state.SkipWithError("the figures never came");
}
BENCHMARK(BM_ChartWindowWhileItsSmallAssayFiguresAreMade)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(3);

// One page down in a grid of 100,000 rows, drawn: what scrolling costs a frame.
void BM_ScrollALargeGridAPage(benchmark::State& state) {
    fillGrid(kLargeFile);
    for (auto _ : state) g_session->scrollGridOnePage();
}
BENCHMARK(BM_ScrollALargeGridAPage)->Unit(benchmark::kMicrosecond);

// The row and block commands on a full grid of 1,500 rows, drawn.
enum class BlockCommand { Insert100Rows, Delete100Rows, Fill1500Rows, Paste1500Rows };

void BM_RowAndBlockCommands(benchmark::State& state, BlockCommand command) {
    fillGrid(kFullGrid);
    program().analysis().grid().setRowCount(kFullGrid);
    AnalysisController& window = program().analysis();
    const std::string block = modelRows(kFullGrid);
    titrex::AppSettings& settings = program().shell().settings();
    settings.confirmInsert = settings.confirmDelete = false;
    for (auto _ : state) {
        switch (command) {
        case BlockCommand::Insert100Rows:
            window.grid().setSelection(GridBlock{1, 100, 1, 4, true, false});
            window.grid().setCurrentCell(1, 1);
            window.subEditInsert();
            break;
        case BlockCommand::Delete100Rows:
            window.grid().setSelection(GridBlock{1, 100, 1, 4, true, false});
            window.subEditDelete();
            break;
        case BlockCommand::Fill1500Rows:
            window.grid().setSelection(GridBlock{1, kFullGrid, 4, 4, false, false});
            window.subDropFill();
            break;
        case BlockCommand::Paste1500Rows:
            state.PauseTiming();
            g_session->setClipboardText(block);
            window.grid().setSelection(std::nullopt);
            window.grid().setCurrentCell(1, 1);
            state.ResumeTiming();
            window.subDropPaste();
            break;
        }
        drawn();
    }
}
BENCHMARK_CAPTURE(BM_RowAndBlockCommands, insert100Rows, BlockCommand::Insert100Rows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RowAndBlockCommands, delete100Rows, BlockCommand::Delete100Rows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RowAndBlockCommands, fill1500Rows, BlockCommand::Fill1500Rows)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RowAndBlockCommands, paste1500Rows, BlockCommand::Paste1500Rows)->Unit(benchmark::kMillisecond);

// A cell typed into a grid of 1,500 and of 100,000 rows, with the step
// the history keeps of it, drawn: what ending one cell's edit costs.
void BM_TypeACell(benchmark::State& state) {
    fillGrid(static_cast<int>(state.range(0)));
    AnalysisController& window = program().analysis();
    int typed = 0;
    for (auto _ : state) {
        window.cellChangedByUser(7, 2, std::to_string(typed++ % 20));
        drawn();
    }
    if (!window.history().canUndo()) state.SkipWithError("no step kept");
}
BENCHMARK(BM_TypeACell)->Arg(kFullGrid)->Arg(kLargeFile)->Unit(benchmark::kMicrosecond);

// Undo, then Redo, of a paste of 100 rows into a grid of 100,000 rows, drawn.
void BM_UndoAndRedoAPasteOf100Rows(benchmark::State& state) {
    fillGrid(kLargeFile);
    AnalysisController& window = program().analysis();
    g_session->setClipboardText(modelRows(100));
    window.grid().setSelection(std::nullopt);
    window.grid().setCurrentCell(50'000, 1);
    window.subDropPaste();
    for (auto _ : state) {
        window.subEditUndo();
        drawn();
        window.subEditRedo();
        drawn();
    }
    if (!window.history().canUndo()) state.SkipWithError("nothing to undo");
}
BENCHMARK(BM_UndoAndRedoAPasteOf100Rows)->Unit(benchmark::kMillisecond);

// The recovery record of a grid of 1,500 and of 100,000 rows, made and
// written to disk (flushed, atomically): what the recovery's timer costs
// the window's thread, at most twice a second while the user types.
void BM_KeepTheRecoveryRecord(benchmark::State& state) {
    fillGrid(static_cast<int>(state.range(0)));
    char folder[] = "/tmp/titrex-recovery-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        titrex::RecoveryFiles files(folder);
        const titrex::AnalysisDocument& document = program().analysis().document();
        for (auto _ : state)
            if (!files.keep(titrex::recoveryRecord(document, false)).ok()) state.SkipWithError("not kept");
        files.forget();
    }
    ::rmdir(folder);
}
BENCHMARK(BM_KeepTheRecoveryRecord)->Arg(kFullGrid)->Arg(kLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return titrex::runOffscreenBenchmarks(argc, argv, g_session); }
