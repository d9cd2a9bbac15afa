#include "shell/main_controller.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform_double/recording_commands.h"
#include "recording_main_view.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

class MainControllerTest : public ::testing::Test {
protected:
    MainControllerTest() : view(platform), analysis(platform, "analysis"), comparison(platform, "comparison") {
        controller.setAnalysisWindow(&analysis);
        controller.setComparisonWindow(&comparison);
        controller.setChartWindow(&chart);
        controller.setDesignWindow(&design);
    }

    ScriptedPlatform platform;
    RecordingMainView view;
    MainController controller{platform, view};
    RecordingAnalysisCommands analysis;
    RecordingComparisonCommands comparison;
    RecordingChartCommands chart{platform};
    RecordingDesignCommands design{platform};
};

// ---- start-up

TEST_F(MainControllerTest, StartUpRunsItsStepsInOrder) {
    platform.screen = {12000, 9000};
    controller.startUp();
    EXPECT_EQ(platform.calls, (Calls{"busy(on)", "registerHelpFile(TITREX.HLP)", "showSplash", "processEvents",
                                     "placeMain(0,1200,900,7200,9600)", "pause(1000)", "showAnalysisWindow",
                                     "processEvents", "activateAnalysisWindow", "pause(3000)", "closeSplash",
                                     "processEvents", "busy(off)", "analysis.offerLeftWork"}));
    const AppSettings& settings = controller.settings();
    EXPECT_EQ(settings.dataDirectory, "/start");
    EXPECT_EQ(settings.columnCaptions[0], "Row");
    EXPECT_EQ(settings.columnCaptions[4], "Comments");
}

TEST_F(MainControllerTest, TheWindowStateFollowsTheScreenHeight) {
    struct Case {
        double height;
        int state;
    };
    for (const Case c : {Case{7500, 2}, Case{7501, 0}, Case{6000, 2}}) {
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
    EXPECT_EQ(controller.settings().windowLeft, -800);
    EXPECT_EQ(controller.settings().windowTop, -599);
}

TEST_F(MainControllerTest, ASettingsFileInTheCurrentFolderOverridesTheDefaults) {
    const testing::TempFolder folder;
    std::ofstream(folder.file("titrex.ini"), std::ios::binary)
        << "2,10,20,7000,9000\r\n\"N\",\"D\",\"R\",\"T\",\"C\"\r\n";
    platform.folder = folder.path();
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("placeMain"), Calls{"placeMain(2,20,10,7000,9000)"});
    EXPECT_EQ(controller.settings().columnCaptions[1], "D");
    EXPECT_EQ(controller.settings().gridHeight, 2205);
}

TEST_F(MainControllerTest, RetryRunsTheFailedStepAgainAndGoesOn) {
    platform.failOn = "showAnalysisWindow";
    platform.failWith = 61;  // disk full: Retry or Cancel
    platform.messageAnswers = {kAnswerRetry};
    controller.startUp();
    // clang-format off
    EXPECT_EQ(platform.calls,
              (Calls{"busy(on)", "registerHelpFile(TITREX.HLP)", "showSplash", "processEvents",
                     "placeMain(0,4800,3600,7200,9600)", "pause(1000)", "showAnalysisWindow failed", "closeSplash",
                     "processEvents", "pause(1000)", "showMain", "processEvents", "pause(1000)", "busy(off)",
                     "messageBox(Disk full.|Quorva Error #61|53)", "busy(on)", "showAnalysisWindow", "processEvents",
                     "activateAnalysisWindow", "pause(3000)", "closeSplash", "processEvents", "busy(off)",
                     "analysis.offerLeftWork"}));
    // clang-format on
}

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

TEST_F(MainControllerTest, AWarningEndsTheStartUpWithoutRetry) {
    platform.failOn = "pause(3000)";
    platform.failWith = 384;
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("messageBox"), Calls{"messageBox(Unexpected error.|Quorva Error #384|48)"});
    EXPECT_EQ(platform.calls.back(), "busy(off)");
    EXPECT_EQ(platform.callsStartingWith("closeSplash").size(), 1u);  // only the error path's
}

TEST_F(MainControllerTest, ACriticalErrorEndsTheProgram) {
    platform.failOn = "showAnalysisWindow";
    platform.failWith = 7;
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("messageBox"), Calls{"messageBox(Out of memory.|Quorva Error #7|16)"});
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.calls.back(), "endProgram");
}

// ---- what the state folder keeps between runs

class KeptStateTest : public MainControllerTest {
protected:
    KeptStateTest() { controller.setStateFolder(folder.path()); }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
    }
    testing::TempFolder folder;
};

// The first run gets the designed 640 x 480 centred; later runs the window
// as it was left; titrex.ini, where there is one, still has the last word.
TEST_F(KeptStateTest, TheWindowComesBackAsItWasLeft) {
    platform.screen = {12000, 9000};
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("placeMain"), Calls{"placeMain(0,1200,900,7200,9600)"});

    view.placement = {2, 300, 150, 6000, 4500};
    controller.unload();
    EXPECT_EQ(testing::fileBytes(folder.file("window")), "Titrex window 1\n2 300 150 6000 4500\n");
    ScriptedPlatform next;
    next.screen = {12000, 9000};
    RecordingMainView nextView(next);
    MainController nextRun(next, nextView);
    nextRun.setStateFolder(folder.path());
    nextRun.startUp();
    EXPECT_EQ(next.callsStartingWith("placeMain"), Calls{"placeMain(2,300,150,4500,6000)"});

    const testing::TempFolder start;
    std::ofstream(start.file("titrex.ini"), std::ios::binary) << "0,10,20,7000,9000\r\n";
    ScriptedPlatform withIni;
    withIni.folder = start.path();
    RecordingMainView iniView(withIni);
    MainController iniRun(withIni, iniView);
    iniRun.setStateFolder(folder.path());
    iniRun.startUp();
    EXPECT_EQ(withIni.callsStartingWith("placeMain"), Calls{"placeMain(0,20,10,7000,9000)"});
}

TEST_F(KeptStateTest, AKeptPlacementThatSaysNothingLeavesTheDefaults) {
    write("window", "Titrex window 1\n0 10 10 -5 7200\n");
    platform.screen = {12000, 9000};
    controller.startUp();
    EXPECT_EQ(platform.callsStartingWith("placeMain"), Calls{"placeMain(0,1200,900,7200,9600)"});
}

// Files opened or saved go first in the list, which the next run shows.
TEST_F(KeptStateTest, OpenedAndSavedFilesAreListedAndKept) {
    controller.startUp();
    EXPECT_EQ(view.recentFiles, std::vector<std::string>{});
    for (int i = 1; i <= 9; ++i) analysis.fileUsed("/lab/" + std::to_string(i) + ".txa");
    analysis.fileUsed("/lab/4.txa");
    const std::vector<std::string> expected = {"/lab/4.txa", "/lab/9.txa", "/lab/8.txa", "/lab/7.txa",
                                               "/lab/6.txa", "/lab/5.txa", "/lab/3.txa", "/lab/2.txa"};
    EXPECT_EQ(view.recentFiles, expected);
    EXPECT_EQ(controller.recentFiles(), expected);

    ScriptedPlatform next;
    RecordingMainView nextView(next);
    MainController nextRun(next, nextView);
    nextRun.setStateFolder(folder.path());
    nextRun.startUp();
    EXPECT_EQ(nextView.recentFiles, expected);
}

// Two runs at once: each adds its files before the other's.
TEST_F(KeptStateTest, AnotherRunsFilesStayOnTheList) {
    controller.startUp();
    analysis.fileUsed("/lab/mine.txa");
    write("recent-files", std::string("Titrex recent files 1\n/lab/theirs.txa") + '\0' + "/lab/mine.txa" + '\0');
    analysis.fileUsed("/lab/new.txa");
    EXPECT_EQ(view.recentFiles, (std::vector<std::string>{"/lab/new.txa", "/lab/mine.txa", "/lab/theirs.txa"}));
}

// A recent file opens as Open opens it; one that is gone is named and taken
// off the list.
TEST_F(KeptStateTest, ChoosingARecentFileOpensItOrSaysItIsGone) {
    write("here.txa", "100\t3\t24\r\n");
    controller.startUp();
    analysis.fileUsed(folder.file("gone.txa"));
    analysis.fileUsed(folder.file("here.txa"));
    platform.calls.clear();
    controller.recentFileChosen(0);
    EXPECT_EQ(platform.calls, Calls{"analysis.openFile(" + folder.file("here.txa") + ")"});
    controller.recentFileChosen(1);
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              Calls{"messageBox(The file is no longer there:\r\n\r\n" + folder.file("gone.txa") +
                    "\r\n\r\nIt is taken off the list of recent files.|FILE NOT FOUND|48)"});
    EXPECT_EQ(view.recentFiles, std::vector<std::string>{folder.file("here.txa")});
    EXPECT_EQ(testing::fileBytes(folder.file("recent-files")),
              "Titrex recent files 1\n" + folder.file("here.txa") + std::string(1, '\0'));
    EXPECT_TRUE(platform.callsStartingWith("analysis.openFile(" + folder.file("gone")).empty());
}

// They open into the analysis window, which the comparison window hides.
TEST_F(KeptStateTest, TheRecentFilesAreOffWhileTheComparisonWindowIsActive) {
    controller.startUp();
    analysis.fileUsed("/lab/a.txa");
    EXPECT_TRUE(view.recentFilesEnabled);
    view.active = ChildWindow::Comparison;
    controller.updateMenus();
    EXPECT_FALSE(view.recentFilesEnabled);
    EXPECT_EQ(view.recentFiles, std::vector<std::string>{"/lab/a.txa"});
    view.active = ChildWindow::Analysis;
    controller.updateMenus();
    EXPECT_TRUE(view.recentFilesEnabled);
}

// Without a state folder nothing is written anywhere, and the list lives
// as long as the run.
TEST_F(MainControllerTest, WithoutAStateFolderTheListIsTheRunsAlone) {
    controller.startUp();
    analysis.fileUsed("/lab/a.txa");
    EXPECT_EQ(view.recentFiles, std::vector<std::string>{"/lab/a.txa"});
    controller.unload();
    EXPECT_TRUE(platform.callsStartingWith("mainPlacement").empty());
}

// ---- a file named when the program starts

TEST_F(MainControllerTest, AFileNamedAtStartOpensOnceTheStartUpHasEnded) {
    controller.openAfterStartUp("/data/Spleen.TXA");
    controller.startUp();
    const Calls& calls = platform.calls;
    ASSERT_GE(calls.size(), 5u);
    // Work a crash left behind is offered first, while the window is empty.
    EXPECT_EQ(Calls(calls.end() - 5, calls.end()),
              (Calls{"closeSplash", "processEvents", "busy(off)", "analysis.offerLeftWork",
                     "analysis.openFile(/data/Spleen.TXA)"}));
}

TEST_F(MainControllerTest, AStartUpEndedByItsErrorPathOpensNoFile) {
    controller.openAfterStartUp("/data/spleen.txa");
    platform.failOn = "showSplash";
    platform.failWith = 61;
    platform.messageAnswers = {kAnswerCancel};
    controller.startUp();
    EXPECT_TRUE(platform.callsStartingWith("analysis.openFile").empty());
    EXPECT_TRUE(platform.callsStartingWith("analysis.offerLeftWork").empty());
}

// The analysis window opens analysis and data files; a comparison file,
// which the program writes but never reads, is refused in any letter case.
TEST_F(MainControllerTest, OpeningAFileRoutesItByItsExtension) {
    struct Case {
        const char* path;
        bool refused;
    };
    for (const Case c :
         {Case{"/d/a.txa", false}, Case{"/d/rows.txt", false}, Case{"/d/plain", false}, Case{"/d.txc/plain", false},
          Case{"/d/a.txc.txa", false}, Case{"/d/a.txc", true}, Case{"/d/A.TXC", true}, Case{"/d/.Txc", true}}) {
        ScriptedPlatform p;
        RecordingMainView v(p);
        MainController m(p, v);
        RecordingAnalysisCommands window(p, "analysis");
        m.setAnalysisWindow(&window);
        m.openFile(c.path);
        if (c.refused) {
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
    EXPECT_TRUE(controller.queryClose());
    EXPECT_TRUE(platform.calls.empty());
}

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
        platform.calls.clear();
        analysis.changed = true;
        analysis.saveWrites = c.saveWrites;
        platform.messageAnswers = {c.answer};
        EXPECT_EQ(controller.queryClose(), c.closes) << c.answer;
        EXPECT_EQ(analysis.changed, c.stillChanged) << c.answer;
        EXPECT_EQ(platform.calls.front(), "messageBox(Save the Titrex analysis file?|SAVE ANALYSIS FILE?|35)");
        EXPECT_EQ(platform.callsStartingWith("analysis.subFileSave").size(), c.answer == kAnswerYes ? 1u : 0u);
    }
}

TEST_F(MainControllerTest, YesSavesTheAnalysisEvenWhileTheComparisonIsShown) {
    view.comparisonVisible = true;
    analysis.changed = true;
    platform.messageAnswers = {kAnswerYes};
    EXPECT_TRUE(controller.queryClose());
    EXPECT_EQ(platform.callsStartingWith("analysis.subFileSave").size(), 1u);
    EXPECT_TRUE(platform.callsStartingWith("comparison.").empty());
}

// A normal end leaves no work behind for a later run to offer; a close
// that is cancelled keeps it.
TEST_F(MainControllerTest, UnloadForgetsTheKeptWorkAndEndsTheProgram) {
    analysis.changed = true;
    platform.messageAnswers = {kAnswerCancel};
    EXPECT_FALSE(controller.queryClose());
    EXPECT_TRUE(platform.callsStartingWith("analysis.workEnded").empty());
    controller.unload();
    EXPECT_EQ(platform.callsStartingWith("analysis.workEnded").size(), 1u);
    EXPECT_EQ(platform.calls.back(), "endProgram");
    EXPECT_TRUE(platform.ended);
}

// ---- routing

TEST_F(MainControllerTest, TheTargetRuleFollowsTheComparisonWindowsVisibility) {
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

TEST_F(MainControllerTest, NewInsertAndAnalyzeAlwaysGoToTheAnalysisWindow) {
    view.comparisonVisible = true;
    controller.menuClicked(MenuItem::FileNew);
    controller.menuClicked(MenuItem::EditInsert);
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subFileNew", "analysis.subEditInsert", "analysis.subAnalyze"}));
}

TEST_F(MainControllerTest, TheShellsOwnCommands) {
    controller.menuClicked(MenuItem::FilePrintSetup);
    controller.menuClicked(MenuItem::HelpContents);
    controller.menuClicked(MenuItem::HelpAbout);
    controller.menuClicked(MenuItem::FileExit);
    EXPECT_EQ(platform.calls, (Calls{"printSetupDialog", "showHelpContents", "showAbout", "closeMain"}));
}

TEST_F(MainControllerTest, PrintSetupIgnoresItsFailures) {
    platform.failOn = "printSetupDialog";
    platform.failWith = 68;
    EXPECT_NO_THROW(controller.menuClicked(MenuItem::FilePrintSetup));
    EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
}

TEST_F(MainControllerTest, PopUpItemsRunByNameOnTheActiveChild) {
    const MenuItem items[] = {MenuItem::DropCut, MenuItem::DropCopy, MenuItem::DropPaste, MenuItem::DropDelete,
                              MenuItem::DropFill};
    for (const MenuItem item : items) controller.menuClicked(item);
    EXPECT_EQ(platform.calls, (Calls{"analysis.run subDropCut", "analysis.run subDropCopy", "analysis.run subDropPaste",
                                     "analysis.run subDropDelete", "analysis.run subDropFill"}));
}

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
        view.comparisonVisible = false;
        analysis.changed = c.changed;
        analysis.saveWrites = false;  // Yes goes on whatever the save did
        platform.messageAnswers = {c.answer};
        controller.menuClicked(MenuItem::AnalyzeCompare);
        EXPECT_EQ(platform.calls, c.calls) << c.answer;
    }
}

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
    view.active = ChildWindow::Comparison;
    controller.toolButtonClicked("Chart");
    view.active = ChildWindow::Comparison;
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
    view.comparisonVisible = true;
    controller.toolButtonClicked("Save");
    controller.toolButtonClicked("Open");
    EXPECT_EQ(platform.calls, (Calls{"chart.subFileSave", "comparison.subFileOpen"}));
    platform.calls.clear();
    view.active = ChildWindow::Analysis;
    all();
    EXPECT_EQ(platform.calls, (Calls{"comparison.subFileSave", "comparison.subFileCopy", "comparison.subFilePrint",
                                     "comparison.subFileOpen", "comparison.subEditDelete"}));
}

// Plan Next Assay shows the Design window; while it is the active child,
// Save, Copy and Print work on its plan, and the menus follow whether it
// has one.
TEST_F(MainControllerTest, PlanNextAssayShowsTheDesignWindowWhichTakesSaveCopyAndPrint) {
    controller.menuClicked(MenuItem::AnalyzePlan);
    EXPECT_EQ(platform.calls, (Calls{"showDesignWindow"}));
    platform.calls.clear();
    for (const MenuItem item :
         {MenuItem::FileSave, MenuItem::FileCopy, MenuItem::FilePrint, MenuItem::FileOpen, MenuItem::EditDelete})
        controller.menuClicked(item);
    EXPECT_EQ(platform.calls, (Calls{"design.subFileSave", "design.subFileCopy", "design.subFilePrint",
                                     "analysis.subFileOpen", "analysis.subEditDelete"}));
    ASSERT_TRUE(design.planChanged);
    controller.updateMenus();
    EXPECT_FALSE(platform.menuEnabled.at(MenuItem::FileSave));
    EXPECT_FALSE(platform.buttonEnabled.at(ToolButton::Copy));
    design.plan = true;
    design.planChanged();
    EXPECT_TRUE(platform.menuEnabled.at(MenuItem::FileSave));
    EXPECT_TRUE(platform.buttonEnabled.at(ToolButton::Copy));
    view.active = ChildWindow::Analysis;
    platform.calls.clear();
    controller.menuClicked(MenuItem::FileSave);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subFileSave"}));
}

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
    view.active = ChildWindow::Analysis;
    chart.chart = true;
    controller.menuClicked(MenuItem::AnalyzeAnalyze);
    EXPECT_EQ(platform.calls, (Calls{"analysis.subAnalyze"}));
}

TEST_F(MainControllerTest, TheMenusFollowWhetherTheChartWindowHasAChart) {
    ASSERT_TRUE(chart.chartChanged);
    view.active = ChildWindow::Chart;
    controller.updateMenus();
    EXPECT_FALSE(platform.menuEnabled.at(MenuItem::FileSave));
    EXPECT_FALSE(platform.buttonEnabled.at(ToolButton::Print));
    EXPECT_TRUE(platform.buttonPressed.at(ToolButton::Chart));
    chart.chart = true;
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
    EXPECT_EQ(platform.callsStartingWith("menFile"),
              (Calls{"menFileSave disabled", "menFileSave caption(&Save Chart...)", "menFileCopy disabled",
                     "menFileCopy caption(&Copy Chart to Clipboard)", "menFilePrint disabled",
                     "menFilePrint caption(&Print Chart...)"}));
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
    ASSERT_TRUE(analysis.menuStateChanged);
    analysis.state.gridFocus = GridFocus::In;
    analysis.menuStateChanged();
    EXPECT_EQ(platform.calls, (Calls{"menEditInsert enabled", "menEditDelete enabled"}));
    platform.calls.clear();
    controller.updateMenus();
    EXPECT_TRUE(platform.calls.empty());

    analysis.state.gridFocus = GridFocus::Out;
    view.active = ChildWindow::Comparison;
    controller.updateMenus();
    EXPECT_EQ(platform.calls, (Calls{"menFileNew disabled", "menEditInsert disabled", "menAnalyzeAnalyze disabled",
                                     "menAnalyzeCompare disabled", "button New disabled", "button Insert disabled",
                                     "button Analyze disabled", "button Compare pressed"}));
    platform.calls.clear();
    view.active = ChildWindow::Analysis;
    controller.updateMenus();
    EXPECT_FALSE(platform.menuEnabled[MenuItem::EditDelete]);
    EXPECT_TRUE(platform.menuEnabled[MenuItem::AnalyzeCompare]);
    EXPECT_FALSE(platform.buttonPressed[ToolButton::Compare]);
    EXPECT_TRUE(platform.buttonEnabled[ToolButton::New]);
}

}  // namespace
}  // namespace titrex
