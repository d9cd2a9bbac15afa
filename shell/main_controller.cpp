/*
 * Routes the main window's commands to the document windows, and runs the program's start and
 * close. Most toolbar keys become the menu item of the same command, so both take one path through
 * menuClicked, which picks a window by what is active or visible at that moment. The window
 * pointers are not owned and may be null, so they are tested before use. State flows the other way
 * through listeners on the analysis and chart windows: they call updateMenus, which sends the
 * platform only the differences from the states last shown.
 */
#include "shell/main_controller.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/message_style.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"
#include "shell/error_routine.h"
#include "shell/settings_file.h"

namespace titrex {

namespace {

// In twips. A screen of exactly this height or less starts maximized (state 2), a higher one
// normal (state 0), unless the settings file then gives another state.
constexpr double kScreenHeightForNormalWindow = 7500;
const char* const kHelpFileName = "TITREX.HLP";

// Centres a length: the difference rounded (a half to even), halved
// toward zero. Kept in a plain int: a large screen must not overflow it.
int centredOffset(double screen, double window) {
    // For a screen of 9000 and a window of 6001.5 the difference 2998.5 rounds to 2998, and the
    // offset is 1499. A window larger than the screen gives a negative offset: -3 becomes -1.
    const auto difference = static_cast<long long>(std::nearbyint(static_cast<float>(screen - window)));
    return static_cast<int>(difference / 2);
}

// ".txc" in any letter case ends the file's name.
bool hasComparisonFileExtension(const std::string& path) {
    // Without a slash the search gives npos, and adding 1 wraps it to 0: the name then starts
    // where the path does.
    const std::size_t name = path.find_last_of('/') + 1;
    const std::size_t dot = path.find_last_of('.');
    // The dot must lie in the name itself. In "/a.txc/data" it is at 2 and the name starts at 7,
    // so a folder's ending does not count.
    return dot != std::string::npos && dot >= name && lowerCaseText(std::string_view(path).substr(dot)) == ".txc";
}

}  // namespace

MainController::MainController(Platform& platform, MainView& view) : m_platform(platform), m_view(view) {}

// The steps form a list so that a failed one can be run again by its index. Their order matters:
// the centred position and the defaults come before the settings file, which may replace them, and
// the window is placed only after that.
void MainController::startUp() {
    const std::vector<std::function<void()>> steps = {
        [this] { m_platform.busy(true); },
        [this] { m_platform.registerHelpFile(kHelpFileName); },
        [this] { m_view.showSplash(); },
        [this] { m_platform.processEvents(); },
        [this] { m_settings.windowState = m_platform.screenSize().heightTwips > kScreenHeightForNormalWindow ? 0 : 2; },
        [this] {
            const ScreenSize screen = m_platform.screenSize();
            // The centring takes the window's size as it is now. A height or width read from the
            // settings file later does not centre it again.
            m_settings.windowTop = centredOffset(screen.heightTwips, m_view.mainOuterHeight());
            m_settings.windowLeft = centredOffset(screen.widthTwips, m_view.mainOuterWidth());
        },
        [this] {
            // Copied field by field: assigning the whole object would also reset the window state
            // and the position just worked out.
            const AppSettings defaults;
            m_settings.windowHeight = defaults.windowHeight;
            m_settings.windowWidth = defaults.windowWidth;
            m_settings.columnCaptions = defaults.columnCaptions;
            m_settings.columnWidths = defaults.columnWidths;
            m_settings.gridHeight = defaults.gridHeight;
            m_settings.confirmInsert = defaults.confirmInsert;
            m_settings.confirmDelete = defaults.confirmDelete;
        },
        [this] { m_settings.dataDirectory = m_platform.currentFolder(); },
        [this] {
            // Caught inside the step, so the loop below counts the step as done and does not enter
            // the error path for it.
            try {
                readSettingsFile(m_platform.currentFolder(), m_settings);
            } catch (...) {
                // A settings file never stops the program: what was read stays.
            }
        },
        [this] {
            m_view.placeMain(m_settings.windowState, m_settings.windowLeft, m_settings.windowTop,
                             m_settings.windowHeight, m_settings.windowWidth);
        },
        [this] { m_platform.pause(kPauseBeforeAnalysisMs); },
        [this] {
            m_view.showAnalysisWindow();
            m_platform.processEvents();
            m_view.activateAnalysisWindow();
        },
        [this] { m_platform.pause(kPauseAfterAnalysisMs); },
        [this] {
            m_view.closeSplash();
            m_platform.processEvents();
        },
        [this] { m_platform.busy(false); },
    };
    // The index moves on only when a step returns, so Retry repeats the failed step from its first
    // call. A step with several calls must therefore bear being run twice.
    for (std::size_t step = 0; step < steps.size();) {
        try {
            steps[step]();
            ++step;
        } catch (...) {
            if (!startUpFailed(currentErrorNumber())) return;
        }
    }
    // Reached only when all steps have succeeded. It stands outside the try, so an exception from
    // here goes to the caller and offers no Retry of a step.
    if (!m_fileAfterStartUp.empty()) openFile(m_fileAfterStartUp);
}

// The extension alone decides the refusal; the file is not looked into here. Without an analysis
// window, any other path is passed over without a message.
void MainController::openFile(const std::string& path) {
    if (hasComparisonFileExtension(path)) {
        m_platform.messageBox(
            {"This is a Titrex comparison file, a report that Titrex writes but does not open:\r\n\r\n" + path +
                 "\r\n\r\nRead or print it with a text editor; Compare Analyses compares the "
                 "analysis files again.",
             "FILE NOT OPENED", kStyleExclamationOk});
        return;
    }
    if (AnalysisCommands* analysis = analysisWindow()) analysis->openFile(path);
}

// Takes the splash away and brings up the main window before the message, with pauses between.
// Gives true only for Retry; any other outcome ends the start-up.
bool MainController::startUpFailed(int errorNumber) {
    m_view.closeSplash();
    m_platform.processEvents();
    m_platform.pause(1000);
    m_view.showMain();
    m_platform.processEvents();
    m_platform.pause(1000);
    m_platform.busy(false);
    const ErrorRoutineOutcome outcome = subErrorMessage(m_platform, errorNumber);
    if (outcome.programEnded) return false;
    // The style is tested with the answer, so that an answer counts as Retry only if the box
    // offered Retry and Cancel.
    if (outcome.style == kStyleExclamationRetryCancel && outcome.answer == kAnswerRetry) {
        // Busy was cleared for the message. The step that set it does not run again unless it is
        // the one that failed, so it is set here for the steps still to come.
        m_platform.busy(true);
        return true;
    }
    m_platform.busy(false);
    return false;
}

// Closing goes ahead at once when there is no analysis or it has no changes. Otherwise No gives
// the changes up, Yes depends on the save, and any other answer keeps the program running.
bool MainController::queryClose() {
    AnalysisCommands* analysis = m_analysis;
    if (analysis == nullptr || !analysis->analysisChanged()) return true;
    const int answer =
        m_platform.messageBox({"Save the Titrex analysis file?", "SAVE ANALYSIS FILE?", kStyleQuestionYesNoCancel});
    if (answer == kAnswerYes) {
        analysisWindow()->subFileSave();
        // Still changed: no file was written, so closing would lose the analysis.
        return !analysis->analysisChanged();
    }
    return answer == kAnswerNo;
}

void MainController::unload() { m_platform.endProgram(); }

// Null is accepted and leaves the controller without an analysis window. The listener captures
// this controller, so it must not be called once the controller is destroyed. The menus are not
// updated here.
void MainController::setAnalysisWindow(AnalysisCommands* analysis) {
    m_analysis = analysis;
    if (m_analysis != nullptr) m_analysis->setMenuStateListener([this] { updateMenus(); });
}

void MainController::setChartWindow(ChartCommands* chart) {
    m_chart = chart;
    if (m_chart != nullptr) m_chart->setChartListener([this] { updateMenus(); });
}

// Works out the full set of states anew each time. The first call compares with the states of a
// default context, so the menus and toolbar must start out showing those.
void MainController::updateMenus() {
    MenuContext context;
    context.activeChild = m_view.activeChild();
    if (m_analysis != nullptr) context.analysis = m_analysis->menuState();
    context.chartShown = m_chart != nullptr && m_chart->hasChart();
    const MenuStates states = menuStates(context);
    // Only what changes goes to the screen.
    for (std::size_t i = 0; i < kMenuItemCount; ++i) {
        if (states.itemEnabled[i] != m_shownStates.itemEnabled[i])
            m_platform.setMenuItemEnabled(static_cast<MenuItem>(i), states.itemEnabled[i]);
        // Captions change with the active window: "&Save Analysis" becomes "&Save Chart..." when
        // the chart window comes to the front, and changes back afterwards.
        if (states.itemCaption[i] != m_shownStates.itemCaption[i])
            m_platform.setMenuItemCaption(static_cast<MenuItem>(i), std::string(states.itemCaption[i]));
    }
    for (std::size_t i = 0; i < kToolButtonCount; ++i) {
        if (states.buttonEnabled[i] != m_shownStates.buttonEnabled[i])
            m_platform.setToolButtonEnabled(static_cast<ToolButton>(i), states.buttonEnabled[i]);
        if (states.buttonPressed[i] != m_shownStates.buttonPressed[i])
            m_platform.setToolButtonPressed(static_cast<ToolButton>(i), states.buttonPressed[i]);
    }
    // Stored last, because the loops compare with the old states. If a platform call throws, the
    // old ones stay and the next update sends the differences again.
    m_shownStates = states;
}

AnalysisCommands* MainController::analysisWindow() { return m_analysis; }

// The comparison window is chosen for being visible, not for being the active child. The result is
// null when there is no window to take the command.
DocumentCommands* MainController::target() {
    if (m_comparison != nullptr && m_view.comparisonWindowVisible()) return m_comparison;
    return analysisWindow();
}

// An active chart window comes before target(), even while the comparison window is visible.
void MainController::pictureOrTarget(void (ChartCommands::*chartCommand)(), void (DocumentCommands::*command)()) {
    if (m_chart != nullptr && m_view.activeChild() == ChildWindow::Chart) {
        (m_chart->*chartCommand)();
        return;
    }
    if (DocumentCommands* window = target()) (window->*command)();
}

// With unsaved changes, both Yes and No go on to the comparison; any other answer leaves
// everything as it was.
void MainController::compareCommand() {
    if (m_analysis != nullptr && m_analysis->analysisChanged()) {
        const int answer =
            m_platform.messageBox({"Save the Titrex analysis file?", "SAVE ANALYSIS FILE?", kStyleQuestionYesNoCancel});
        if (answer != kAnswerYes && answer != kAnswerNo) return;
        if (answer == kAnswerYes) analysisWindow()->subFileSave();
    }
    m_platform.busy(true);
    m_view.showComparisonWindow();
}

void MainController::chartWindowCommand() {
    // As Compare's button: pressed, it takes its window away again. From
    // the comparison window, the chart is of the compared analyses.
    if (m_view.activeChild() == ChildWindow::Chart) {
        m_view.closeChartWindow();
        return;
    }
    // The order of the tests matters, as subAnalyzeChart does work: it runs only while the
    // comparison window is active, and false from it leaves the chart window unshown.
    if (m_comparison != nullptr && m_view.activeChild() == ChildWindow::Comparison && !m_comparison->subAnalyzeChart())
        return;
    m_view.showChartWindow();
}

// Goes by the active child, unlike target(), and passes the command on by its name.
void MainController::popupCommand(std::string_view commandName) {
    switch (m_view.activeChild()) {
    case ChildWindow::Analysis:
        if (m_analysis != nullptr) m_analysis->runCommand(commandName);
        break;
    case ChildWindow::Comparison:
        if (m_comparison != nullptr) m_comparison->runCommand(commandName);
        break;
    case ChildWindow::Chart:
    case ChildWindow::None: break;
    }
}

void MainController::menuClicked(MenuItem item) {
    // Both helpers drop the command silently when their window is null.
    const auto onTarget = [this](void (DocumentCommands::*command)()) {
        if (DocumentCommands* window = target()) (window->*command)();
    };
    const auto onAnalysis = [this](void (AnalysisCommands::*command)()) {
        if (AnalysisCommands* window = analysisWindow()) (window->*command)();
    };
    switch (item) {
    case MenuItem::FileNew: onAnalysis(&AnalysisCommands::subFileNew); break;
    case MenuItem::FileOpen: onTarget(&DocumentCommands::subFileOpen); break;
    case MenuItem::FileSave: pictureOrTarget(&ChartCommands::subFileSave, &DocumentCommands::subFileSave); break;
    case MenuItem::FileCopy: pictureOrTarget(&ChartCommands::subFileCopy, &DocumentCommands::subFileCopy); break;
    case MenuItem::FilePrint: pictureOrTarget(&ChartCommands::subFilePrint, &DocumentCommands::subFilePrint); break;
    case MenuItem::FilePrintSetup: try { m_platform.printSetupDialog();
        } catch (...) {
            // Whatever the dialog does is of no interest, failures included.
        }
        break;
    // This only asks for the close, so queryClose can still refuse it.
    case MenuItem::FileExit: m_view.closeMain(); break;
    case MenuItem::EditInsert: onAnalysis(&AnalysisCommands::subEditInsert); break;
    case MenuItem::EditDelete: onTarget(&DocumentCommands::subEditDelete); break;
    case MenuItem::AnalyzeAnalyze: {
        // The analysis takes the keyboard to its own window; run from the
        // chart window, it leaves the new chart in front, unless there is
        // none and the grid shows what to mend.
        const bool charting = m_chart != nullptr && m_view.activeChild() == ChildWindow::Chart;
        // The active child was read before this call, which can change it; hasChart is asked
        // afterwards, since it must tell of the new run.
        onAnalysis(&AnalysisCommands::subAnalyze);
        if (charting && m_chart->hasChart()) m_view.showChartWindow();
        break;
    }
    case MenuItem::AnalyzeCompare: compareCommand(); break;
    case MenuItem::AnalyzeChart: chartWindowCommand(); break;
    case MenuItem::HelpContents: m_platform.showHelpContents(); break;
    case MenuItem::HelpAbout: m_view.showAbout(); break;
    case MenuItem::DropCut: popupCommand("subDropCut"); break;
    case MenuItem::DropCopy: popupCommand("subDropCopy"); break;
    case MenuItem::DropPaste: popupCommand("subDropPaste"); break;
    case MenuItem::DropDelete: popupCommand("subDropDelete"); break;
    case MenuItem::DropFill: popupCommand("subDropFill"); break;
    }
}

// An unknown key does nothing. Entries that call menuClicked keep a button and its menu item from
// drifting apart.
void MainController::toolButtonClicked(std::string_view key) {
    struct KeyAction {
        std::string_view key;
        std::function<void()> action;
    };
    const KeyAction actions[] = {
        {"New", [this] { menuClicked(MenuItem::FileNew); }},
        {"Open", [this] { menuClicked(MenuItem::FileOpen); }},
        {"Save", [this] { menuClicked(MenuItem::FileSave); }},
        {"Copy", [this] { menuClicked(MenuItem::FileCopy); }},
        {"Print", [this] { menuClicked(MenuItem::FilePrint); }},
        {"Insert", [this] { menuClicked(MenuItem::EditInsert); }},
        {"Delete", [this] { menuClicked(MenuItem::EditDelete); }},
        {"Analyze", [this] { menuClicked(MenuItem::AnalyzeAnalyze); }},
        {"Compare",
         [this] {
             // Here the button differs from its menu item, which has no way to hide the window. A
             // comparison window visible behind another is hidden too, not brought forward.
             if (m_view.comparisonWindowVisible()) {
                 m_view.hideComparisonWindow();
                 if (AnalysisCommands* analysis = analysisWindow()) analysis->focusName();
             } else {
                 compareCommand();
             }
         }},
        {"Chart", [this] { chartWindowCommand(); }},
        {"Help", [this] { menuClicked(MenuItem::HelpContents); }},
    };
    for (const KeyAction& entry : actions) {
        if (entry.key == key) {
            entry.action();
            return;
        }
    }
}

}  // namespace titrex
