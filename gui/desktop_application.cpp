/*
 * Builds the windows and their controllers in dependency order, joins them by pointers and
 * callbacks, and runs them under Qt. The main window and shell come first, since each later
 * controller takes the shell's settings and is then handed back to the shell. The chart and design
 * controllers also take the analysis document and follow it through one shared list. The
 * comparison pair is made on demand. A state folder has to be given between construction and
 * start.
 */
#include "gui/desktop_application.h"

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "analysis/analysis_controller.h"
#include "analysis/work_recovery.h"
#include "comparison/comparison_controller.h"
#include "files/recovery_files.h"
#include "files/state_folder.h"
#include "gui/analysis_widget.h"
#include "gui/chart_widget.h"
#include "gui/comparison_widget.h"
#include "gui/design_widget.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/program_icon.h"
#include "gui/qt_platform.h"
#include "planning/design_controller.h"
#include "plot/chart_controller.h"
#include "shell/main_controller.h"

namespace titrex {

DesktopApplication::DesktopApplication()
    : m_platform(std::make_unique<QtPlatform>()), m_mainWindow(std::make_unique<MainWindow>()) {
    m_platform->setMainWindow(m_mainWindow.get());
    m_shell = std::make_unique<MainController>(*m_platform, *m_mainWindow);
    m_mainWindow->setController(m_shell.get());

    m_analysisWidget = new AnalysisWidget(m_mainWindow.get());
    m_analysis = std::make_unique<AnalysisController>(*m_platform, *m_analysisWidget, m_shell->settings());
    m_analysisWidget->attach(m_analysis.get());
    // The main window runs this callback once, after it has first shown the analysis window.
    m_mainWindow->setAnalysisWidget(m_analysisWidget, [this] { m_analysis->created(); });
    m_mainWindow->setPopupAnchor([grid = m_analysisWidget->grid()] { return grid->popupPosition(); });
    m_shell->setAnalysisWindow(m_analysis.get());

    // The chart follows every analysis from the start, so that its window
    // shows the last one whenever it is opened.
    m_chartWidget = new ChartWidget(m_platform->printer(), m_mainWindow.get());
    // A child widget not hidden explicitly would appear together with its parent; the chart has to
    // wait until the main window puts it into a window of its own.
    m_chartWidget->hide();
    m_chart =
        std::make_unique<ChartController>(*m_platform, *m_chartWidget, m_shell->settings(), m_analysis->document());
    m_followers.add(m_chart.get());
    // The list is passed by address, so the design controller added to it further down needs no
    // second call here.
    m_analysis->setFollower(&m_followers);
    m_chartWidget->setCloseRequest([this] { m_mainWindow->closeChartWindow(); });
    m_chartWidget->setCopyRequest([this] { m_shell->menuClicked(MenuItem::FileCopy); });
    m_chartWidget->setChoiceLogic(m_chart.get());
    m_mainWindow->setChartWidget(m_chartWidget, [this](bool shown) {
        if (shown)
            m_chart->shown();
        else
            m_chart->hidden();
    });
    m_shell->setChartWindow(m_chart.get());

    // The Design window follows the analyses too: the current one can be
    // the first stage of the next assay.
    m_designWidget = new DesignWidget(m_platform->printer(), m_mainWindow.get());
    m_designWidget->hide();
    m_design =
        std::make_unique<DesignController>(*m_platform, *m_designWidget, m_shell->settings(), m_analysis->document());
    m_designWidget->attach(m_design.get());
    m_followers.add(m_design.get());
    m_designWidget->setCloseRequest([this] { m_mainWindow->closeDesignWindow(); });
    m_mainWindow->setDesignWidget(m_designWidget, [this](bool shown) {
        if (shown)
            m_design->shown();
        else
            m_design->hidden();
    });
    m_shell->setDesignWindow(m_design.get());
    m_mainWindow->setComparisonWidget([this] { return makeComparisonWindow(); },
                                      [this](bool active) { comparisonActiveChanged(active); });
}

ComparisonWidget* DesktopApplication::makeComparisonWindow() {
    m_comparisonWidget = new ComparisonWidget();
    m_comparison = std::make_unique<ComparisonController>(*m_platform, *m_comparisonWidget, m_shell->settings());
    m_comparisonWidget->attach(m_comparison.get());
    m_comparison->setChartTarget(
        [this](std::vector<ChartAnalysis> analyses) { m_chart->chartCompared(std::move(analyses)); });
    m_shell->setComparisonWindow(m_comparison.get());
    return m_comparisonWidget;
}

void DesktopApplication::comparisonActiveChanged(bool active) {
    if (!active) {
        m_comparison->deactivated();
        return;
    }
    // The window has its place in the main window by its first activation.
    if (!m_comparisonLoaded) {
        // An active report comes only once the main window holds the widget from
        // makeComparisonWindow, so m_comparison is set. The flag goes up before loaded(), so a
        // nested report during that call cannot load twice.
        m_comparisonLoaded = true;
        m_comparison->loaded();
    }
    m_comparison->activated();
}

DesktopApplication::~DesktopApplication() {
    // The widgets go with the main window, before the logic they call.
    m_mainWindow.reset();
    // After this body the members go in reverse order of declaration: the controllers first, then
    // the recovery objects, then the platform they refer to.
    m_analysis->setRecovery(nullptr);
}

void DesktopApplication::useStateFolder(const std::string& folder) {
    if (const FileResult prepared = prepareStateFolder(folder); prepared.ok()) {
        m_recoveryStorage = std::make_unique<RecoveryFiles>(folder);
        m_shell->setStateFolder(folder);
    } else {
        // On failure the shell gets no folder, yet recovery is still set up, on a storage that
        // carries the failed result.
        m_recoveryStorage = std::make_unique<RecoveryUnavailable>(prepared);
    }
    m_recovery = std::make_unique<WorkRecovery>(*m_platform, *m_recoveryStorage);
    m_analysis->setRecovery(m_recovery.get());
}

void DesktopApplication::start() { m_shell->startUp(); }

int runDesktopProgram(char* programName, const std::string& fileToOpen) {
    int argc = 1;
    char* argv[] = {programName, nullptr};
    // QApplication keeps referring to argc and argv, so both locals have to outlive it; being
    // declared earlier, they do.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Titrex"));
    QApplication::setWindowIcon(programIcon());
    // Declared after the application and so destroyed before it, as Qt widgets must be.
    DesktopApplication program;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // An unset variable counts as an empty one. When no path comes of the two, the program runs
    // without a state folder.
    if (const std::optional<std::string> folder =
            stateFolderPath(stateHome != nullptr ? stateHome : "", home != nullptr ? home : ""))
        program.useStateFolder(*folder);
    if (!fileToOpen.empty()) program.shell().openAfterStartUp(fileToOpen);
    // The start-up runs inside the event loop, so that ending the program
    // from it ends the loop.
    QTimer::singleShot(0, [&program] { program.start(); });
    return application.exec();
}

}  // namespace titrex
