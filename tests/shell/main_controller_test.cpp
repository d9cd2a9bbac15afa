/*
 * Drives the shell's controller against recording doubles and judges it by the calls it leaves
 * behind. The platform, the view and the child windows record into one shared list,
 * platform.calls, so tests can compare the order of commands across windows. Tests steer from
 * outside: failOn and failWith make a step fail, messageAnswers holds the replies to message
 * boxes, and view.active and view.comparisonVisible stand for what is on screen. The tests cover
 * start-up with its error path, a file named at start, closing, and the routing and states of menu
 * and toolbar commands.
 */
#include "shell/main_controller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform_double/recording_commands.h"
#include "recording_main_view.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so recorded calls do not carry over
// between tests. Tests that need several controllers build local sets of doubles instead.
class MainControllerTest : public ::testing::Test {
protected:
    // The setters run once all members exist, so the controller gets the addresses of finished
    // windows. The menu tests rely on them too: they expect menuStateChanged and chartChanged to
    // be callable afterwards.
    MainControllerTest() : view(platform), analysis(platform, "analysis"), comparison(platform, "comparison") {
        controller.setAnalysisWindow(&analysis);
        controller.setComparisonWindow(&comparison);
        controller.setChartWindow(&chart);
    }

    // Declared first because members are constructed in the order of declaration, and the view,
    // the controller and the child windows are all built from it.
    ScriptedPlatform platform;
    RecordingMainView view;
    // Has to stay below platform and view, which its initializer uses. The child windows reach it
    // later, through the setters.
    MainController controller{platform, view};
    RecordingAnalysisCommands analysis;
    RecordingComparisonCommands comparison;
    RecordingChartCommands chart{platform};
};

// ---- start-up

TEST_F(MainControllerTest, StartUpRunsItsStepsInOrder) {
    // A window of 9600 by 7200 on this screen leaves 2400 and 1800 units, halved to left 1200 and
    // top 900. placeMain records state, left, top, height and width, in that order.
    platform.screen = {12000, 9000};
    controller.startUp();
    // The whole list is compared, so an extra, missing or moved call fails the test. Busy goes on
    // first and off last, and the splash stays up until the analysis window is active and the long
    // pause is over.
    EXPECT_EQ(platform.calls,
              (Calls{"busy(on)", "registerHelpFile(TITREX.HLP)", "showSplash", "processEvents",
                     "placeMain(0,1200,900,7200,9600)", "pause(1000)", "showAnalysisWindow", "processEvents",
                     "activateAnalysisWindow", "pause(3000)", "closeSplash", "processEvents", "busy(off)"}));
    // This test writes no settings file, so these are the values that start-up fills in by itself.
    const AppSettings& settings = controller.settings();
    EXPECT_EQ(settings.dataDirectory, "/start");
    EXPECT_EQ(settings.columnCaptions[0], "Row");
    EXPECT_EQ(settings.columnCaptions[4], "Comments");
}

// 7500 and 7501 pin the edge from both sides: state 2 up to 7500, state 0 just above it. 6000
// shows that a lower screen stays with state 2.
TEST_F(MainControllerTest, TheWindowStateFollowsTheScreenHeight) {
    struct Case {
        double height;
        int state;
    };
    for (const Case c : {Case{7500, 2}, Case{7501, 0}, Case{6000, 2}}) {
        // A fresh set for each case keeps the calls and settings of one start-up out of the next.
        // No child windows are set here, so start-up has to run without them.
        ScriptedPlatform p;
        p.screen = {12000, c.height};
        RecordingMainView v(p);
        MainController m(p, v);
        m.startUp();
        EXPECT_EQ(m.settings().windowState, c.state) << c.height;
    }
}

TEST_F(MainControllerTest, TheWindowIsCentredAlsoOnAScreenSmallerThanIt) {
    platform.screen = {8000, 6001};  // 6001 - 7200 = -1199: halved toward zero
    controller.startUp();
    // The left offset is (8000 - 9600) / 2 = -800, a negative position that is kept and not
    // clamped to 0. The top offset tells truncation from rounding down, which would give -600.
    EXPECT_EQ(controller.settings().windowLeft, -800);
    EXPECT_EQ(controller.settings().windowTop, -599);
}

TEST_F(MainControllerTest, ASettingsFileInTheCurrentFolderOverridesTheDefaults) {
    const testing::TempFolder folder;
    // The first line holds state, top, left, height and width, so 10,20 in the file becomes 20,10
    // in placeMain. Binary mode keeps the CR LF line ends as written. The unnamed stream is
    // destroyed at the end of the statement, which puts the text on disk before start-up reads it.
    std::ofstream(folder.file("titrex.ini"), std::ios::binary)
        << "2,10,20,7000,9000\r\n\"N\",\"D\",\"R\",\"T\",\"C\"\r\n";
    // Start-up looks for the settings file in the platform's folder, so this must be set before
    // startUp runs.
    platform.folder = folder.path();
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("placeMain"), Calls{"placeMain(2,20,10,7000,9000)"});
    EXPECT_EQ(controller.settings().columnCaptions[1], "D");
    EXPECT_EQ(controller.settings().gridHeight, 2205);
}

// Retry resumes at the failed step and does not begin again: showSplash and placeMain are recorded
// once, showAnalysisWindow twice. Before the question, the error path closes the splash, shows the
// main window and turns busy off; busy comes back on before the step is repeated. The resumed run
// also goes through the normal ending, so closeSplash is called a second time.
TEST_F(MainControllerTest, RetryRunsTheFailedStepAgainAndGoesOn) {
    platform.failOn = "showAnalysisWindow";
    platform.failWith = 61;  // disk full: Retry or Cancel
    platform.messageAnswers = {kAnswerRetry};
    // Left 4800 and top 3600 come from the double's own screen size: (19200 - 9600) / 2 and (14400
    // - 7200) / 2.
    controller.startUp();
    // clang-format off
    EXPECT_EQ(platform.calls,
              (Calls{"busy(on)", "registerHelpFile(TITREX.HLP)", "showSplash", "processEvents",
                     "placeMain(0,4800,3600,7200,9600)", "pause(1000)", "showAnalysisWindow failed", "closeSplash",
                     "processEvents", "pause(1000)", "showMain", "processEvents", "pause(1000)", "busy(off)",
                     "messageBox(Disk full.|Quorva Error #61|53)", "busy(on)", "showAnalysisWindow", "processEvents",
                     "activateAnalysisWindow", "pause(3000)", "closeSplash", "processEvents", "busy(off)"}));
    // clang-format on
}

// showSplash comes before placeMain and showAnalysisWindow, so neither may be recorded once Cancel
// is answered. The program itself goes on: ended stays false, and busy is not left on.
TEST_F(MainControllerTest, CancelEndsTheStartUpAtTheFailedStep) {
    platform.failOn = "showSplash";
    platform.failWith = 61;
    platform.messageAnswers = {kAnswerCancel};
    controller.startUp();
    EXPECT_EQ(platform.calls.back(), "busy(off)");
    EXPECT_TRUE(platform.callsStartingWith("showAnalysisWindow").empty());
    EXPECT_TRUE(platform.callsStartingWith("placeMain").empty());
    EXPECT_FALSE(platform.ended);
}

// No answer is scripted, because the message offers no choice that start-up would act on. Its last
// field is 48, where the disk error that can be retried has 53.
TEST_F(MainControllerTest, AWarningEndsTheStartUpWithoutRetry) {
    platform.failOn = "pause(3000)";
    platform.failWith = 384;
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("messageBox"), Calls{"messageBox(Unexpected error.|Quorva Error #384|48)"});
    EXPECT_EQ(platform.calls.back(), "busy(off)");
    EXPECT_EQ(platform.callsStartingWith("closeSplash").size(), 1u);  // only the error path's
}

// The message for this error has 16 as its last field, and the program is ended from the error
// path. As endProgram is the last call, not even busy(off) may follow it.
TEST_F(MainControllerTest, ACriticalErrorEndsTheProgram) {
    platform.failOn = "showAnalysisWindow";
    platform.failWith = 7;
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("messageBox"), Calls{"messageBox(Out of memory.|Quorva Error #7|16)"});
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.calls.back(), "endProgram");
}

// ---- a file named when the program starts

TEST_F(MainControllerTest, AFileNamedAtStartOpensOnceTheStartUpHasEnded) {
    // The path is handed over before start-up and held until the splash is closed and busy is off.
    // It arrives with its letter case unchanged.
    controller.openAfterStartUp("/data/Spleen.TXA");
    controller.startUp();
    const Calls& calls = platform.calls;
    // Keeps calls.end() - 4 inside the list. With fewer calls that iterator would be undefined, so
    // the test stops here.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(Calls(calls.end() - 4, calls.end()),
              (Calls{"closeSplash", "processEvents", "busy(off)", "analysis.openFile(/data/Spleen.TXA)"}));
}

TEST_F(MainControllerTest, AStartUpEndedByItsErrorPathOpensNoFile) {
    // The path waits as in the test before, but Cancel ends the start-up before the point where
    // the file would be opened.
    controller.openAfterStartUp("/data/spleen.txa");
    platform.failOn = "showSplash";
    platform.failWith = 61;
    platform.messageAnswers = {kAnswerCancel};
    controller.startUp();
    EXPECT_TRUE(platform.callsStartingWith("analysis.openFile").empty());
}

// The analysis window opens analysis and data files; a comparison file,
// which the program writes but never reads, is refused in any letter case.
TEST_F(MainControllerTest, OpeningAFileRoutesItByItsExtension) {
    struct Case {
        const char* path;
        bool refused;
    };
    // What counts is the text after the last dot of the file name itself. The folder d.txc does
    // not make plain a comparison file, a.txc.txa goes by its txa, and a name made of .Txc alone
    // is refused. A name without an extension goes to the analysis window.
    for (const Case c :
         {Case{"/d/a.txa", false}, Case{"/d/rows.txt", false}, Case{"/d/plain", false}, Case{"/d.txc/plain", false},
          Case{"/d/a.txc.txa", false}, Case{"/d/a.txc", true}, Case{"/d/A.TXC", true}, Case{"/d/.Txc", true}}) {
        ScriptedPlatform p;
        RecordingMainView v(p);
        MainController m(p, v);
        RecordingAnalysisCommands window(p, "analysis");
        // openFile needs no start-up before it, and the analysis window is the one child it gets
        // here.
        m.setAnalysisWindow(&window);
        m.openFile(c.path);
        if (c.refused) {
            // Comparing the whole list also proves that a refused path does not reach the analysis
            // window: the message is the single call.
            EXPECT_EQ(p.calls, Calls{"messageBox(This is a Titrex comparison file, a report that Titrex writes but "
                                     "does not open:\r\n\r\n" +
                                     std::string(c.path) +
                                     "\r\n\r\nRead or print it with a text editor; Compare Analyses compares the "
                                     "analysis files again.|FILE NOT OPENED|48)"})
                << c.path;
        } else {
            EXPECT_EQ(p.calls, Calls{"analysis.openFile(" + std::string(c.path) + ")"}) << c.path;
        }
    }
}

// ---- closing

TEST_F(MainControllerTest, ClosingAnUnchangedAnalysisAsksNothing) {
    // The analysis double starts out unchanged, so closing is allowed at once, without a question
    // or a save.
    EXPECT_TRUE(controller.queryClose());
    EXPECT_TRUE(platform.calls.empty());
}

// Closing goes ahead after No, and after Yes if the save wrote the file. Yes with a dismissed save
// dialog works like Cancel, since closing then would lose the changes the user wanted to keep.
TEST_F(MainControllerTest, TheCloseQuestionAndEachAnswer) {
    struct Case {
        int answer;
        bool saveWrites;
        bool closes;
        bool stillChanged;
    };
    const Case cases[] = {
        {kAnswerNo, true, true, true},
        {kAnswerCancel, true, false, true},
        {kAnswerYes, true, true, false},
        {kAnswerYes, false, false, true},  // the save dialog was dismissed
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the calls, the changed flag and the answers are set anew
        // each time. Without the clear, front() would still show the first case's question.
        platform.calls.clear();
        analysis.changed = true;
        analysis.saveWrites = c.saveWrites;
        platform.messageAnswers = {c.answer};
        EXPECT_EQ(controller.queryClose(), c.closes) << c.answer;
        EXPECT_EQ(analysis.changed, c.stillChanged) << c.answer;
        // Standing first in the list, the question came before any save. The save is then expected
        // once for Yes and not at all for No or Cancel.
        EXPECT_EQ(platform.calls.front(), "messageBox(Save the Titrex analysis file?|SAVE ANALYSIS FILE?|35)");
        EXPECT_EQ(platform.callsStartingWith("analysis.subFileSave").size(), c.answer == kAnswerYes ? 1u : 0u);
    }
}

// The question is about the analysis, so Yes saves the analysis directly. The rule that sends the
// Save command to a visible comparison window does not apply to closing.
TEST_F(MainControllerTest, YesSavesTheAnalysisEvenWhileTheComparisonIsShown) {
    view.comparisonVisible = true;
    analysis.changed = true;
    platform.messageAnswers = {kAnswerYes};
    EXPECT_TRUE(controller.queryClose());
    EXPECT_EQ(platform.callsStartingWith("analysis.subFileSave").size(), 1u);
    EXPECT_TRUE(platform.callsStartingWith("comparison.").empty());
}

TEST_F(MainControllerTest, UnloadEndsTheProgram) {
    controller.unload();
    EXPECT_TRUE(platform.ended);
}

// ---- routing

TEST_F(MainControllerTest, TheTargetRuleFollowsTheComparisonWindowsVisibility) {
    // Listed in the same order as the expected calls below, since the lists are compared position
    // by position.
    const MenuItem targeted[] = {MenuItem::FileOpen, MenuItem::FileSave, MenuItem::FileCopy, MenuItem::FilePrint,
                                 MenuItem::EditDelete};
    for (const bool visible : {false, true}) {
        platform.calls.clear();
        view.comparisonVisible = visible;
        view.active = ChildWindow::Analysis;  // visible counts, active or not
        for (const MenuItem item : targeted) controller.menuClicked(item);
        const std::string window = visible ? "comparison." : "analysis.";
        EXPECT_EQ(platform.calls, (Calls{window + "subFileOpen", window + "subFileSave", window + "subFileCopy",
                                         window + "subFilePrint", window + "subEditDelete"}));
    }
}

// A visible comparison window draws Open and Save to itself, but these three commands stay with
// the analysis window.
TEST_F(MainControllerTest, NewInsertAndAnalyzeAlwaysGoToTheAnalysisWindow) {
    view.comparisonVisible = true;
    controller.menuClicked(MenuItem::FileNew);
    controller.menuClicked(MenuItem::EditInsert);
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subFileNew", "analysis.subEditInsert", "analysis.subAnalyze"}));
}

// Exit asks for the main window to be closed and does no more. The save question belongs to
// queryClose and the end of the program to unload, so neither is recorded here.
TEST_F(MainControllerTest, TheShellsOwnCommands) {
    controller.menuClicked(MenuItem::FilePrintSetup);
    controller.menuClicked(MenuItem::HelpContents);
    controller.menuClicked(MenuItem::HelpAbout);
    controller.menuClicked(MenuItem::FileExit);
    EXPECT_EQ(platform.calls, (Calls{"printSetupDialog", "showHelpContents", "showAbout", "closeMain"}));
}

// A failure of the dialog must neither leave menuClicked as an exception nor bring up a message,
// unlike a failure during start-up.
TEST_F(MainControllerTest, PrintSetupIgnoresItsFailures) {
    platform.failOn = "printSetupDialog";
    platform.failWith = 68;
    EXPECT_NO_THROW(controller.menuClicked(MenuItem::FilePrintSetup));
    EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
}

// These commands reach the child as a name to run, which the recorded calls show as run followed
// by that name.
TEST_F(MainControllerTest, PopUpItemsRunByNameOnTheActiveChild) {
    const MenuItem items[] = {MenuItem::DropCut, MenuItem::DropCopy, MenuItem::DropPaste, MenuItem::DropDelete,
                              MenuItem::DropFill};
    for (const MenuItem item : items) controller.menuClicked(item);
    EXPECT_EQ(platform.calls, (Calls{"analysis.run subDropCut", "analysis.run subDropCopy", "analysis.run subDropPaste",
                                     "analysis.run subDropDelete", "analysis.run subDropFill"}));
}

// Cancel is the one answer that stops the command. Yes goes on to the comparison even when nothing
// was written, in contrast to queryClose, which then refuses to close.
TEST_F(MainControllerTest, CompareAsksToSaveAChangedAnalysisFirst) {
    struct Case {
        bool changed;
        int answer;
        Calls calls;
    };
    const std::string question = "messageBox(Save the Titrex analysis file?|SAVE ANALYSIS FILE?|35)";
    const Case cases[] = {
        {false, 0, {"busy(on)", "showComparisonWindow"}},
        {true, kAnswerCancel, {question}},
        {true, kAnswerNo, {question, "busy(on)", "showComparisonWindow"}},
        {true, kAnswerYes, {question, "analysis.subFileSave", "busy(on)", "showComparisonWindow"}},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        // Showing the comparison window sets this flag in the view, so each case has to start from
        // a hidden window again.
        view.comparisonVisible = false;
        analysis.changed = c.changed;
        analysis.saveWrites = false;  // Yes goes on whatever the save did
        // The 0 of the first case is not used, as an unchanged analysis brings up no question.
        platform.messageAnswers = {c.answer};
        controller.menuClicked(MenuItem::AnalyzeCompare);
        EXPECT_EQ(platform.calls, c.calls) << c.answer;
    }
}

// The button acts on the view's visibility: hidden leads to show, shown to hide. Hiding puts the
// focus on the analysis's name and makes the analysis the target again, as the Open at the end
// shows.
TEST_F(MainControllerTest, TheCompareButtonShowsAndHidesTheComparisonWindow) {
    controller.toolButtonClicked("Compare");
    EXPECT_TRUE(view.comparisonVisible);
    controller.toolButtonClicked("Compare");
    EXPECT_FALSE(view.comparisonVisible);
    EXPECT_EQ(platform.calls,
              (Calls{"busy(on)", "showComparisonWindow", "hideComparisonWindow", "analysis.focusName"}));
    controller.toolButtonClicked("Open");
    EXPECT_EQ(platform.calls.back(), "analysis.subFileOpen");
}

// Keys are compared letter for letter. A small first letter, a trailing space, an unknown word and
// an empty key do nothing, so fourteen clicks leave ten calls. Chart stands after Save, Copy and
// Print because a chart window in front would take those three over.
TEST_F(MainControllerTest, ToolbarKeysMatchExactlyAndRunTheMenuCommands) {
    for (const char* key : {"New", "Open", "Save", "Copy", "Print", "Insert", "Delete", "Analyze", "Chart", "Help",
                            "new", "Save ", "Unknown", ""})
        controller.toolButtonClicked(key);
    EXPECT_EQ(platform.calls,
              (Calls{"analysis.subFileNew", "analysis.subFileOpen", "analysis.subFileSave", "analysis.subFileCopy",
                     "analysis.subFilePrint", "analysis.subEditInsert", "analysis.subEditDelete", "analysis.subAnalyze",
                     "showChartWindow", "showHelpContents"}));
}

// The menu item as the button: in front, the chart window goes away again.
TEST_F(MainControllerTest, ChartShowsTheChartWindowAndTakesItAwayAgain) {
    // Showing the chart puts it in front in the double as well, so the next click finds it there
    // and closes it. Menu item and button act on the same state, which is why they can be mixed.
    controller.menuClicked(MenuItem::AnalyzeChart);
    controller.menuClicked(MenuItem::AnalyzeChart);
    controller.toolButtonClicked("Chart");
    controller.toolButtonClicked("Chart");
    controller.menuClicked(MenuItem::AnalyzeChart);
    EXPECT_EQ(platform.calls,
              (Calls{"showChartWindow", "closeChartWindow", "showChartWindow", "closeChartWindow", "showChartWindow"}));
}

// While the chart window is the active child, Save, Copy and Print work on
// its picture; Open and Delete keep their target, and once another child is
// active the three go back to theirs.
// From the comparison window, Chart hands its analyses to the chart window
// first, and shows it only where they were handed over.
TEST_F(MainControllerTest, ChartFromTheComparisonWindowChartsTheComparedAnalyses) {
    view.active = ChildWindow::Comparison;
    controller.menuClicked(MenuItem::AnalyzeChart);
    // The chart window is in front after being shown, and another Chart would close it, so the
    // comparison window is made active again before each click.
    view.active = ChildWindow::Comparison;
    controller.toolButtonClicked("Chart");
    view.active = ChildWindow::Comparison;
    // The comparison window is still asked for its analyses, but with nothing handed over no
    // showChartWindow may follow.
    comparison.chartHandedOver = false;
    controller.toolButtonClicked("Chart");
    EXPECT_EQ(platform.calls, (Calls{"comparison.subAnalyzeChart", "showChartWindow", "comparison.subAnalyzeChart",
                                     "showChartWindow", "comparison.subAnalyzeChart"}));
    platform.calls.clear();
    view.active = ChildWindow::Analysis;
    controller.menuClicked(MenuItem::AnalyzeChart);
    EXPECT_EQ(platform.calls, (Calls{"showChartWindow"}));
}

TEST_F(MainControllerTest, SaveCopyAndPrintGoToTheChartWhileItIsTheActiveChild) {
    // Runs the five commands in the order in which the expected lists below are written.
    const auto all = [this] {
        for (const MenuItem item :
             {MenuItem::FileSave, MenuItem::FileCopy, MenuItem::FilePrint, MenuItem::FileOpen, MenuItem::EditDelete})
            controller.menuClicked(item);
    };
    view.active = ChildWindow::Chart;
    all();
    EXPECT_EQ(platform.calls, (Calls{"chart.subFileSave", "chart.subFileCopy", "chart.subFilePrint",
                                     "analysis.subFileOpen", "analysis.subEditDelete"}));
    platform.calls.clear();
    // An active chart window comes before a visible comparison window for Save, while Open still
    // goes by visibility.
    view.comparisonVisible = true;
    controller.toolButtonClicked("Save");
    controller.toolButtonClicked("Open");
    EXPECT_EQ(platform.calls, (Calls{"chart.subFileSave", "comparison.subFileOpen"}));
    platform.calls.clear();
    // comparisonVisible is still true here, so all five go to the comparison window although the
    // analysis is the active child.
    view.active = ChildWindow::Analysis;
    all();
    EXPECT_EQ(platform.calls, (Calls{"comparison.subFileSave", "comparison.subFileCopy", "comparison.subFilePrint",
                                     "comparison.subFileOpen", "comparison.subEditDelete"}));
}

// The chart window is shown again after the analysis if it was in front when the command came and
// now has a chart. One condition alone is not enough, as the second and third rounds show.
TEST_F(MainControllerTest, AnalyzeFromTheChartWindowLeavesItsNewChartInFront) {
    view.active = ChildWindow::Chart;
    chart.chart = true;
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subAnalyze", "showChartWindow"}));
    platform.calls.clear();
    chart.chart = false;  // refused: the grid shows what to mend
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subAnalyze"}));
    platform.calls.clear();
    // Now there is a chart, but its window was not in front, so Analyze does not bring it up.
    view.active = ChildWindow::Analysis;
    chart.chart = true;
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subAnalyze"}));
}

TEST_F(MainControllerTest, TheMenusFollowWhetherTheChartWindowHasAChart) {
    // setChartWindow must have installed this callback. Stopping here keeps an empty one from
    // being called further down.
    ASSERT_TRUE(chart.chartChanged);
    view.active = ChildWindow::Chart;
    controller.updateMenus();
    // With at(), a missing entry fails the test and cannot pass for a disabled item.
    EXPECT_FALSE(platform.menuEnabled.at(MenuItem::FileSave));
    EXPECT_FALSE(platform.buttonEnabled.at(ToolButton::Print));
    EXPECT_TRUE(platform.buttonPressed.at(ToolButton::Chart));
    chart.chart = true;
    // The window's own notice must be enough to refresh the menus, so no updateMenus call follows
    // it.
    chart.chartChanged();
    EXPECT_TRUE(platform.menuEnabled.at(MenuItem::FileSave));
    EXPECT_TRUE(platform.menuEnabled.at(MenuItem::FileCopy));
    EXPECT_TRUE(platform.buttonEnabled.at(ToolButton::Print));
}

// The File menu says what Save, Copy and Print act on while the chart
// window is in front, and has its own words back once it is not.
TEST_F(MainControllerTest, TheFileMenuNamesTheChartWhileItIsInFront) {
    view.active = ChildWindow::Chart;
    controller.updateMenus();
    // There is no chart yet, so the three items are disabled as well as renamed. For each item the
    // state is sent before the caption.
    EXPECT_EQ(platform.callsStartingWith("menFile"),
              (Calls{"menFileSave disabled", "menFileSave caption(&Save Chart...)", "menFileCopy disabled",
                     "menFileCopy caption(&Copy Chart to Clipboard)", "menFilePrint disabled",
                     "menFilePrint caption(&Print Chart...)"}));
    // The chart window comes to the front again in each round, so that there are chart captions to
    // take back. The analysis and the comparison window get the same words.
    for (const ChildWindow other : {ChildWindow::Analysis, ChildWindow::Comparison}) {
        view.active = ChildWindow::Chart;
        controller.updateMenus();
        view.active = other;
        controller.updateMenus();
        EXPECT_EQ(platform.menuCaption.at(MenuItem::FileSave), "&Save Analysis");
        EXPECT_EQ(platform.menuCaption.at(MenuItem::FileCopy), "&Copy Analysis to Clipboard");
        EXPECT_EQ(platform.menuCaption.at(MenuItem::FilePrint), "&Print Analysis");
    }
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The menus follow the analysis window's word that its state changed, and
// another child's activation; only the states that change reach the screen.
TEST_F(MainControllerTest, UpdateMenusSetsWhatTheStateChanges) {
    // Installed by setAnalysisWindow in the fixture; the test stops here if it is empty, as the
    // call below needs it.
    ASSERT_TRUE(analysis.menuStateChanged);
    analysis.state.gridFocus = GridFocus::In;
    analysis.menuStateChanged();
    // The Insert and Delete buttons are not in this list because they start out enabled, unlike
    // their menu items, so the grid's focus changes nothing for them.
    EXPECT_EQ(platform.calls, (Calls{"menEditInsert enabled", "menEditDelete enabled"}));
    platform.calls.clear();
    controller.updateMenus();
    // The controller compares with what it sent last, so a second update in the same state makes
    // no call.
    EXPECT_TRUE(platform.calls.empty());

    analysis.state.gridFocus = GridFocus::Out;
    view.active = ChildWindow::Comparison;
    controller.updateMenus();
    // Delete is not in the list: it acts on the comparison window and stays enabled although the
    // grid has lost the focus. Menu items are sent before buttons.
    EXPECT_EQ(platform.calls, (Calls{"menFileNew disabled", "menEditInsert disabled", "menAnalyzeAnalyze disabled",
                                     "menAnalyzeCompare disabled", "button New disabled", "button Insert disabled",
                                     "button Analyze disabled", "button Compare pressed"}));
    platform.calls.clear();
    view.active = ChildWindow::Analysis;
    controller.updateMenus();
    // Delete goes off on the way back because the grid's focus is still Out from above, while
    // Compare Analyses and New return and the Compare button is released.
    EXPECT_FALSE(platform.menuEnabled[MenuItem::EditDelete]);
    EXPECT_TRUE(platform.menuEnabled[MenuItem::AnalyzeCompare]);
    EXPECT_FALSE(platform.buttonPressed[ToolButton::Compare]);
    EXPECT_TRUE(platform.buttonEnabled[ToolButton::New]);
}

}  // namespace
}  // namespace titrex
