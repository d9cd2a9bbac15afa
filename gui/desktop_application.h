#pragma once

#include <memory>
#include <string>

#include "analysis/analysis_followers.h"

namespace titrex {

class AnalysisController;
class AnalysisWidget;
class ChartController;
class ChartWidget;
class ComparisonController;
class ComparisonWidget;
class DesignController;
class DesignWidget;
class MainController;
class MainWindow;
class QtPlatform;
class RecoveryStorage;
class WorkRecovery;

// The whole desktop program: the platform, the main window, the analysis
// window, the chart window, the comparison window and the Design window,
// each with its logic, wired together.
class DesktopApplication {
public:
    DesktopApplication();
    ~DesktopApplication();

    // The folder where the program keeps what it knows between runs: the
    // unsaved work against a crash, the recent files, the window's place.
    // Without one (as in most tests) none of that is kept. Before start.
    void useStateFolder(const std::string& folder);

    // The main window loads: the start-up sequence.
    void start();

    QtPlatform& platform() { return *m_platform; }
    MainWindow& mainWindow() { return *m_mainWindow; }
    MainController& shell() { return *m_shell; }
    AnalysisWidget& analysisWidget() { return *m_analysisWidget; }
    AnalysisController& analysis() { return *m_analysis; }
    // The comparison window is made when it is first shown: null before.
    ComparisonWidget* comparisonWidget() { return m_comparisonWidget; }
    ComparisonController* comparison() { return m_comparison.get(); }
    ChartWidget& chartWidget() { return *m_chartWidget; }
    ChartController& chart() { return *m_chart; }
    DesignWidget& designWidget() { return *m_designWidget; }
    DesignController& design() { return *m_design; }

private:
    std::unique_ptr<QtPlatform> m_platform;
    std::unique_ptr<RecoveryStorage> m_recoveryStorage;
    std::unique_ptr<WorkRecovery> m_recovery;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<MainController> m_shell;
    AnalysisWidget* m_analysisWidget;  // owned by its window in the main window's area
    std::unique_ptr<AnalysisController> m_analysis;
    ChartWidget* m_chartWidget;  // owned by the main window, then by its window in the area
    std::unique_ptr<ChartController> m_chart;
    AnalysisFollowers m_followers;  // the chart and the Design window
    DesignWidget* m_designWidget = nullptr;  // owned as the chart's widget is
    std::unique_ptr<DesignController> m_design;
    ComparisonWidget* m_comparisonWidget = nullptr;  // owned by its window once made
    std::unique_ptr<ComparisonController> m_comparison;
    bool m_comparisonLoaded = false;

    ComparisonWidget* makeComparisonWindow();
    void comparisonActiveChanged(bool active);
};

// Runs the desktop program until its main window closes; gives the exit
// status. `fileToOpen`, a full path, is opened once the program is up;
// empty for none. Qt sees no argument but the program's name, so that no
// file name is ever taken for one of Qt's own options. The state folder is
// the user's ($XDG_STATE_HOME/titrex, else ~/.local/state/titrex).
int runDesktopProgram(char* programName, const std::string& fileToOpen);

}  // namespace titrex
