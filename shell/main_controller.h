#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"
#include "shell/main_view.h"
#include "shell/menu_states.h"

namespace titrex {

// The main window's logic: the start-up sequence, the close sequence, and
// the routing of every menu item, toolbar button and pop-up item to a
// document window. It owns the program's settings.
class MainController {
public:
    MainController(Platform& platform, MainView& view);

    AppSettings& settings() { return m_settings; }

    // The document windows. The comparison window is made on first use,
    // so it may come later or not at all.
    void setAnalysisWindow(AnalysisCommands* analysis);
    void setComparisonWindow(ComparisonCommands* comparison) { m_comparison = comparison; }
    void setChartWindow(ChartCommands* chart);

    // Runs once when the main window loads.
    void startUp();
    // A file named when the program starts (a full path): opened once the
    // start-up has run to its end, so that its messages come over the main
    // window rather than under the splash.
    void openAfterStartUp(std::string path) { m_fileAfterStartUp = std::move(path); }
    // Opens a file without a dialog: an analysis or data file into the
    // analysis window; a comparison file is refused with a message.
    void openFile(const std::string& path);

    // The main window is asked to close: false keeps the program running.
    bool queryClose();
    // The close goes ahead: the program ends.
    void unload();

    // Sets every state of the menus and toolbar from the active document
    // window and its state: whenever another child becomes active, and
    // whenever the analysis window says its state changed.
    void updateMenus();

    void menuClicked(MenuItem item);
    // Acts on the first key that matches, exactly and in letter case.
    void toolButtonClicked(std::string_view key);

    // Start-up pauses, so that a run can be told from the clock.
    static constexpr int kPauseBeforeAnalysisMs = 1000;
    static constexpr int kPauseAfterAnalysisMs = 3000;

private:
    DocumentCommands* target();
    // Save, Copy and Print: the chart window's while it is the active
    // child, otherwise the target's.
    void pictureOrTarget(void (ChartCommands::*chartCommand)(), void (DocumentCommands::*command)());
    AnalysisCommands* analysisWindow();
    void compareCommand();
    // Analyze > Chart and the Chart button: the chart window, or away with
    // it; of the compared analyses while the comparison window is active.
    void chartWindowCommand();
    void popupCommand(std::string_view commandName);
    // The error path of start-up; true to run the failed step again.
    bool startUpFailed(int errorNumber);

    Platform& m_platform;
    MainView& m_view;
    AppSettings m_settings;
    AnalysisCommands* m_analysis = nullptr;
    ComparisonCommands* m_comparison = nullptr;
    ChartCommands* m_chart = nullptr;
    std::string m_fileAfterStartUp;
    MenuStates m_shownStates = menuStates({});  // what the menus and toolbar show
};

}  // namespace titrex
