// The comparison window on the real widgets (Qt's offscreen platform): from
// the Compare Analyses button to the table drawn, for a data folder of
// 1,000 analysis files that are listed, read and tested on every activation.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "analysis_files.h"
#include "comparison/comparison_controller.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "offscreen_benchmarks.h"
#include "shell/main_controller.h"

namespace {

using titrex::DesktopApplication;

titrex::OffscreenSession* g_session = nullptr;
DesktopApplication& program() { return g_session->program(); }

void BM_ActivateTheComparisonWindow(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("titrex-comparison-window-bench-" + std::to_string(::getpid())))
            .string();
    titrex::bench::writeAnalysisFolder(folder, files);
    program().shell().settings().dataDirectory = folder;
    for (auto _ : state) {
        state.PauseTiming();
        if (program().mainWindow().comparisonWindowVisible()) program().shell().toolButtonClicked("Compare");
        g_session->drawPending();
        state.ResumeTiming();
        program().shell().toolButtonClicked("Compare");  // shows it: activation
        g_session->drawComparisonWindow();
    }
    std::filesystem::remove_all(folder);
    if (program().comparison() == nullptr || program().comparison()->grid().rowCount() != files)
        state.SkipWithError("the table does not list every file");
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_ActivateTheComparisonWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

// The Groups view following a selection of 30 rows (its most) of a folder
// of 1,000 analyses: the files' tables analysed (the first time only, as in
// the window), the 435 pairs and the test of all, the table drawn.
void BM_GroupsOfThirtySelectedRows(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("titrex-groups-window-bench-" + std::to_string(::getpid())))
            .string();
    titrex::bench::writeAnalysisFolder(folder, 1000);
    program().shell().settings().dataDirectory = folder;
    // Shown afresh, so that the table lists this folder.
    if (program().mainWindow().comparisonWindowVisible()) program().shell().toolButtonClicked("Compare");
    program().shell().toolButtonClicked("Compare");
    g_session->drawComparisonWindow();
    int first = 1;
    for (auto _ : state) {
        // Another block each time, as a user moves the selection.
        if (!g_session->selectComparisonRows(first, first + 29)) state.SkipWithError("no comparison window");
        g_session->drawComparisonWindow();
        first = first % 960 + 30;
    }
    std::filesystem::remove_all(folder);
    if (g_session->groupsRowCount() != 30 + 435 + 1)
        state.SkipWithError("the Groups view does not show the selected rows' groups");
}
BENCHMARK(BM_GroupsOfThirtySelectedRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return titrex::runOffscreenBenchmarks(argc, argv, g_session); }
