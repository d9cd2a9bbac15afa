/*
 * Drives an AnalysisController through typing, analysing, saving, opening, printing and copying
 * without a real window, and checks the document it keeps, the settings it writes back and the
 * calls it makes. The scripted platform hands out answers queued beforehand for dialogs and
 * questions, and the recording view logs into that same platform's call list, so window steps and
 * platform steps can be compared as one sequence. A typical test types rows, clears the list,
 * queues its answers, runs one command and compares what was recorded. Files are real ones in a
 * temporary folder, so saved bytes are read back from disk.
 */
#include "analysis/analysis_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "engine/text_helpers.h"
#include "support/fifo.h"
#include "support/file_bytes.h"
#include "support/four_row_example.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

// The expected report has the name Spleen written into it, so a test that compares against it has
// to set that name before it analyses. The text has no line end after its last table row, which is
// why the save tests add one.
const std::string kFourRowsReport = testing::fourRowsReport("Spleen");

class AnalysisControllerTest : public testing::TempFolderTest {
protected:
    // The view is built on the platform so that its calls land in the platform's list. The
    // controller is given the settings object itself: tests change it after construction and read
    // back the data directory that a save or open stores there.
    AnalysisControllerTest() : view(platform), controller(platform, view, settings) {}

    void typeRows(const testing::TypedRows& rows) { testing::typeRows(controller, rows); }
    void typeFourRows() { typeRows(testing::kWorkedExampleRows); }
    void writeFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the \r\n and \n of the test data as written on every platform. The
        // stream is a temporary that closes at the end of the statement, so the bytes are on disk
        // before the controller opens the file.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    const AnalysisDocument& document() const { return controller.document(); }
    std::string path(const std::string& name) const { return m_temp.file(name); }
    static std::string bytesOf(const std::string& file) { return testing::fileBytes(file); }

    // Members are constructed in the order they are declared. The view needs the platform and the
    // controller needs the other three, so the controller has to stay last; it is then also the
    // first to be destroyed.
    ScriptedPlatform platform;
    RecordingAnalysisView view;
    AppSettings settings;
    AnalysisController controller;
};

TEST_F(AnalysisControllerTest, CreationTakesCaptionsWidthsAndHeightFromTheSettings) {
    // The settings are filled in before another controller is built on them, so the test holds
    // whether the constructor or created() reads them. The fixture's own controller was built
    // earlier, on default settings.
    settings.columnCaptions = {"N", "Cells", "Pos", "Wells", "Notes"};
    settings.columnWidths = {700, 0, 0, 0, 0};
    settings.gridHeight = 3000;
    AnalysisController fresh(platform, view, settings);
    fresh.created();
    EXPECT_EQ(fresh.document().grid.cellText(0, 1), "Cells");
    EXPECT_EQ(fresh.document().grid.cellText(0, 0), "N");
    // Row 0 of the grid holds the captions and column 0 the row numbers, so data cells start at
    // (1, 1) and the cell at (37, 0) reads "37".
    EXPECT_EQ(fresh.document().grid.cellText(37, 0), "37");
    EXPECT_EQ(view.columnWidths[0], 700);
    EXPECT_EQ(view.gridHeight, 3000);
    EXPECT_EQ(view.results, "Analysis Results");
    // The first and last calls are pinned because their places matter: the window is maximized
    // before anything else is done to it, and the results pane is formatted once its text is in
    // place.
    EXPECT_EQ(platform.calls.front(), "view.showMaximized");
    EXPECT_EQ(platform.calls.back(), "view.formatResults");
}

TEST_F(AnalysisControllerTest, ResizeSharesTheWidthOutOrUsesTheFixedWidths) {
    struct Case {
        double width;
        std::array<int, 5> settingWidths;
        int nameBox, column1, column2, column4;
    };
    // The expected figures follow one sum. At 9600 the name box is 9600 - 1380 = 8220, and the
    // columns share 9600 - 500 - 460 = 8640, a quarter of which is 2160. With columns 1 and 2
    // fixed, column 4 takes 8640 - 1000 - 1200 = 6440. At 1001 a quarter is 10.25, so 10, while
    // column 4 is expected at 300. At 9600.5 the name box comes to 8220.5, which rounding halves
    // to even makes 8220 where rounding halves up would give 8221.
    const Case cases[] = {
        {9600, {500, 0, 0, 0, 0}, 8220, 2160, 2160, 2160},
        {1001, {500, 0, 0, 0, 0}, 0, 10, 10, 300},  // the name box never goes negative
        {9600, {500, 1000, 1200, 0, 0}, 8220, 1000, 1200, 6440},
        {9600.5, {500, 0, 0, 0, 0}, 8220, 2160, 2160, 2160},  // halves to even
    };
    for (const Case& c : cases) {
        settings.columnWidths = c.settingWidths;
        // No case expects -1, so a resize that fails to set the name box shows up here instead of
        // passing on the width the previous case left behind.
        view.nameBoxWidth = -1;
        controller.resized(c.width);
        EXPECT_EQ(view.nameBoxWidth, c.nameBox) << c.width;
        EXPECT_EQ(view.columnWidths[1], c.column1) << c.width;
        EXPECT_EQ(view.columnWidths[2], c.column2) << c.width;
        EXPECT_EQ(view.columnWidths[4], c.column4) << c.width;
    }
    platform.calls.clear();
    // A width of 1000 causes no call at all, while 1001 in the table above is laid out. Together
    // they pin the threshold below which a resize is ignored.
    controller.resized(1000);
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(AnalysisControllerTest, TypedRowsAndNameGiveTheReportAndMarkTheAnalysisChanged) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    EXPECT_EQ(document().resultsText, kFourRowsReport);
    EXPECT_EQ(view.results, kFourRowsReport);
    EXPECT_TRUE(document().analysisChanged);
    // The result is optional and the next line dereferences it, so the test has to stop here if it
    // is empty. The count of 4 passes pins how fast the fit converges on the worked example, not
    // just the text it ends with.
    ASSERT_TRUE(controller.lastResult());
    EXPECT_EQ(controller.lastResult()->passes, 4);
}

TEST_F(AnalysisControllerTest, PendingEditsAreCommittedByMovingTheFocus) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    // The focus has to leave the control being edited for its text to be committed. From the grid
    // it goes to the name and back; from elsewhere it goes to the results and then the name.
    // Events are processed between the two moves, so what the loss of focus sets off has run
    // before the analysis reads the grid.
    view.gridFocused = true;
    platform.calls.clear();
    controller.subAnalyze();
    const Calls expectedStart = {"busy(on)", "view.focusName", "processEvents", "view.focusGrid"};
    // Just the first four calls are compared, as the later ones depend on the outcome of the
    // analysis and are covered in TheWindowStepsOfEachOutcomeStandInTheirOrder.
    EXPECT_EQ(Calls(platform.calls.begin(), platform.calls.begin() + 4), expectedStart);
    platform.calls.clear();
    view.gridFocused = false;
    controller.subAnalyze();
    EXPECT_EQ(Calls(platform.calls.begin(), platform.calls.begin() + 4),
              (Calls{"busy(on)", "view.focusResults", "processEvents", "view.focusName"}));
}

// The grid's moves of the current cell, in the platform's list of calls.
class RecordingCellMoves : public DataGridListener {
public:
    RecordingCellMoves(ScriptedPlatform& platform, const DataGrid& grid) : m_platform(platform), m_grid(grid) {}
    void cellsChanged(int, int, int, int) override {}
    void rowsAboutToBeInserted(int, int) override {}
    void rowsInserted() override {}
    void rowsAboutToBeRemoved(int, int) override {}
    void rowsRemoved() override {}
    void positionChanged() override {
        // The callback carries no coordinates, so they are read from the grid, which must already
        // hold the new position when it calls. Logging into the platform's list shows where a move
        // falls among the message boxes and focus changes.
        m_platform.record("cell(" + std::to_string(m_grid.currentRow()) + "," + std::to_string(m_grid.currentColumn()) +
                          ")");
    }

private:
    ScriptedPlatform& m_platform;
    const DataGrid& m_grid;
};

// One grid and name with the answers to give and the calls subAnalyze should then make. The four
// focus calls common to the cases are left out of the steps and put in front of them by the test.
struct AnalysisSteps {
    const char* what;
    // A row gives dose, responses and number tested in that order, and an empty row leaves a grid
    // row blank. A blank row between filled ones is an invalid entry reported at its dose cell,
    // hence "cell(2,1)" in that case.
    std::vector<std::vector<std::string>> rows;
    std::string name;
    std::vector<std::string> answers;  // to the question of more passes
    Calls steps;                       // after the pending edits are committed
};

// From the pointer to the formatted pane, the window's steps around each
// kind of outcome, in their order.
TEST_F(AnalysisControllerTest, TheWindowStepsOfEachOutcomeStandInTheirOrder) {
    // The views in this test do not have the grid focused, so the edits are committed by way of
    // the results and the name.
    const Calls commit = {"busy(on)", "view.focusResults", "processEvents", "view.focusName"};
    // The last cases differ in how far they get. The pair of rows at dose 1 does not converge in
    // the first 20 passes, so the question appears: "0" gives up, "200" is enough for a report,
    // and "1e10" does not fit 32 bits and ends in error 6. A dose of 1e308 still fits a double, so
    // it passes the checks and fails after "Analyzing..." is shown; 1e400 does not, so it fails
    // while the rows are read and that text never appears.
    const AnalysisSteps cases[] = {
        {"a report",
         {{"100", "12", "24"}},
         "A",
         {},
         {"view.showResults(Analyzing...)", "view.showResults(report)", "busy(off)", "view.formatResults"}},
        {"a report without a name",
         {{"100", "12", "24"}},
         "",
         {},
         {"view.showResults(Analyzing...)", "view.showResults(report)", "busy(off)",
          "messageBox(There is no Analysis Name.|ANALYSIS NAME|64)", "view.focusName", "view.formatResults"}},
        {"a refused row",
         {{"100", "3", "24"}, {"100", "5", "4"}},
         "A",
         {},
         {"busy(off)",
          "messageBox(Responses is greater than Number Tested:\r\n\r\n5 > 4|INVALID RESPONSES/NUMBER TESTED|48)",
          "cell(2,2)", "view.focusName", "processEvents", "view.focusGrid"}},
        {"an empty grid", {}, "A", {}, {"busy(off)", "messageBox(No data to analyze.|NO DATA TO ANALYZE|48)"}},
        {"a cell that is no number",
         {{"100", "3", "24"}, {}, {"100", "3", "24"}},
         "A",
         {},
         {"busy(off)", "view.showResults(Analysis Results)", "messageBox(Invalid entry: |INVALID ENTRY|48)",
          "cell(2,1)", "view.focusGrid", "view.formatResults"}},
        {"no responses",
         {{"100", "0", "24"}},
         "A",
         {},
         {"busy(off)", "messageBox(Data with no Responses cannot be analyzed.|NO RESPONSES|48)"}},
        {"passes abandoned",
         {{"1", "23", "24"}, {"1", "22", "24"}},
         "A",
         {"0"},
         {"view.showResults(Analyzing...)", "busy(off)", "inputBox(ADDITIONAL ITERATIONS|20)",
          "view.showResults(Analysis Results)"}},
        {"passes granted, then a report",
         {{"1", "23", "24"}, {"1", "22", "24"}},
         "A",
         {"200"},
         {"view.showResults(Analyzing...)", "busy(off)", "inputBox(ADDITIONAL ITERATIONS|20)",
          "view.showResults(report)", "busy(off)", "view.formatResults"}},
        {"an answer beyond 32 bits",
         {{"1", "23", "24"}, {"1", "22", "24"}},
         "A",
         {"1e10"},
         {"view.showResults(Analyzing...)", "busy(off)", "inputBox(ADDITIONAL ITERATIONS|20)", "busy(off)",
          "view.showResults(Analysis Results)", "messageBox(An error occurred in the analysis.|Titrex ERROR #6|48)",
          "view.formatResults"}},
        {"a failure after the checks",
         {{"1e308", "12", "24"}},
         "A",
         {},
         {"view.showResults(Analyzing...)", "busy(off)", "view.showResults(Analysis Results)",
          "messageBox(An error occurred in the analysis.|Titrex ERROR #6|48)", "view.formatResults"}},
        {"a failure while reading",
         {{"1e400", "12", "24"}},
         "A",
         {},
         {"busy(off)", "view.showResults(Analysis Results)",
          "messageBox(An error occurred in the analysis.|Titrex ERROR #6|48)", "view.formatResults"}},
    };
    for (const AnalysisSteps& c : cases) {
        // A platform, view and controller of its own for each case keep rows, queued answers and
        // logged calls of one case out of the next.
        ScriptedPlatform steps;
        RecordingAnalysisView stepsView(steps);
        AnalysisController analysis(steps, stepsView, settings);
        RecordingCellMoves moves(steps, analysis.grid());
        testing::typeRows(analysis, c.rows);
        analysis.nameChangedByUser(c.name);
        // The listener is attached after the rows are typed and the list is cleared just before
        // the command, so neither typing nor naming adds to the calls under test.
        analysis.grid().setListener(&moves);
        steps.inputAnswers.assign(c.answers.begin(), c.answers.end());
        steps.calls.clear();
        analysis.subAnalyze();
        Calls expected = commit;
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(steps.calls, expected) << c.what;
        // The listener is declared after the controller and so is destroyed before it. Detaching
        // it here keeps the grid from holding a pointer to a destroyed object.
        analysis.grid().setListener(nullptr);
    }
}

TEST_F(AnalysisControllerTest, AReportMarksALoadedAnalysisChanged) {
    writeFile("run.txt", "100\t3\t24\r\n200\t7\t24\r\n");
    controller.loadAnalysisFile(path("run.txt"));
    // The final check proves something only if loading left the analysis unchanged, so the test
    // stops here otherwise.
    ASSERT_FALSE(document().analysisChanged);
    controller.subAnalyze();
    EXPECT_TRUE(document().analysisChanged);
    // The file is bare data without a name line. The report still begins with the name line, left
    // blank, instead of dropping it.
    EXPECT_TRUE(document().resultsText.starts_with("Analysis Name: \r\nIterations:"));
}

TEST_F(AnalysisControllerTest, TheIterationQuestionNamesThePassesMade) {
    typeRows({{"0.00484619", "0", "40"}, {"13091.6", "40", "48"}});
    // The first answer grants 2 more passes, so the second question speaks of 20 + 2 = 22, which
    // shows that the count runs on and does not restart. The second answer, 0, gives up, which
    // leaves the placeholder text and no result.
    platform.inputAnswers = {"2", "0"};
    controller.subAnalyze();
    EXPECT_EQ(
        platform.prompts,
        (std::vector<std::string>{
            "After 20 iterations the data have not yet converged.\r\n\r\nEnter the number of additional iterations:",
            "After 22 iterations the data have not yet converged.\r\n\r\nEnter the number of additional iterations:"}));
    EXPECT_EQ(document().resultsText, "Analysis Results");
    EXPECT_FALSE(controller.lastResult());
}

// A window that follows the analyses, as the chart does: what it was told last.
struct RecordingFollower : AnalysisFollower {
    DilutionSet rows;
    void analyzed(const std::string& /*name*/, const DilutionSet& checkedRows,
                  const std::optional<AnalysisResult>& /*result*/) override {
        // The rows are copied, so the test can look at them after subAnalyze has returned. Each
        // notice replaces the one before it.
        rows = checkedRows;
    }
    void analysisOutdated() override {}
    void analysisReplaced() override {}
};

TEST_F(AnalysisControllerTest, AFollowerIsGivenTheCheckedRows) {
    RecordingFollower follower;
    controller.setFollower(&follower);
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    const DilutionSet& rows = follower.rows;
    EXPECT_EQ(document().resultsText, kFourRowsReport);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.name, "Spleen");
    // The checked rows count from 0 and the grid from 1, so rows[3] is grid row 4, with dose 125
    // and 4 responses.
    EXPECT_EQ(rows.rows[3].dose, 125);
    EXPECT_EQ(rows.rows[3].responses, 4);
    // A negative dose is refused. The follower must still be told, and with an empty set: if it
    // were not told at all, the four rows of the first analysis would still be here.
    controller.cellChangedByUser(2, 1, "-500");
    controller.subAnalyze();
    EXPECT_TRUE(follower.rows.rows.empty());
}

TEST_F(AnalysisControllerTest, ARefusedCellBecomesTheCurrentCellAlone) {
    typeRows({{"100", "5", "4"}});
    // A block is selected first because a refusal has to drop it as well as move the current cell.
    // With no selection beforehand, the last check would pass whatever the controller did.
    controller.grid().setSelection(GridBlock{1, 3, 1, 2, false, false});
    controller.subAnalyze();
    EXPECT_EQ(platform.messages.back().title, "INVALID RESPONSES/NUMBER TESTED");
    EXPECT_EQ(document().grid.currentRow(), 1);
    EXPECT_EQ(document().grid.currentColumn(), 2);
    EXPECT_FALSE(document().grid.selection());
}

TEST_F(AnalysisControllerTest, TheFirstEditAfterASaveReplacesTheReport) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    // The analysis has just marked itself changed, and an edit to an analysis already marked so
    // leaves the report on show. Saving clears the mark, which is what lets a later edit replace
    // the report.
    controller.cellChangedByUser(1, 4, "typed after the analysis");
    EXPECT_EQ(document().resultsText, kFourRowsReport);  // still changed: the report stays
    platform.saveAnswers = {path("spleen.txa")};
    controller.subFileSave();
    EXPECT_FALSE(document().analysisChanged);
    controller.cellChangedByUser(1, 4, "typed after the analysis");  // the same text is no change
    EXPECT_EQ(document().resultsText, kFourRowsReport);
    // This is the first real edit since the save. Even though it touches a comment and no number,
    // it puts the placeholder back and marks the analysis changed.
    controller.cellChangedByUser(2, 4, "edited");
    EXPECT_EQ(document().resultsText, "Analysis Results");
    EXPECT_TRUE(document().analysisChanged);
}

TEST_F(AnalysisControllerTest, ANameChangeResetsAShownReport) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    platform.calls.clear();
    // Unlike a cell edit, a change of name replaces the report at once, although the analysis is
    // already marked changed. The name stands in the report's first line, so an old report would
    // carry the wrong one.
    controller.nameChangedByUser("Spleen 2");
    EXPECT_EQ(document().resultsText, "Analysis Results");
    EXPECT_EQ(platform.calls, (Calls{"view.showResults(Analysis Results)", "view.formatResults"}));
    platform.calls.clear();
    controller.nameChangedByUser("Spleen 3");  // no report: nothing to reset
    EXPECT_TRUE(platform.calls.empty());
}

// The menus follow the grid's focus: the window says when it changes.
TEST_F(AnalysisControllerTest, GridFocusIsTheMenuStateAndIsToldWhenItChanges) {
    std::vector<GridFocus> told;
    // The listener asks for the menu state while it is being told, so the controller has to update
    // the state before it calls. The first value told would otherwise still be NotYet.
    controller.setMenuStateListener([&] { told.push_back(controller.menuState().gridFocus); });
    EXPECT_EQ(controller.menuState().gridFocus, GridFocus::NotYet);
    controller.gridFocusGained();
    controller.gridFocusGained();  // no change, nothing to tell
    controller.gridFocusLost();
    EXPECT_EQ(told, (std::vector<GridFocus>{GridFocus::In, GridFocus::Out}));
    EXPECT_TRUE(platform.calls.empty());  // the screen's menus are the main window's to set
}

// ---- save

TEST_F(AnalysisControllerTest, SavingAReportWritesItWithOneMoreLineEnd) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    platform.calls.clear();
    platform.saveAnswers = {path("spleen.txa")};
    controller.subFileSave();
    EXPECT_EQ(bytesOf(path("spleen.txa")), kFourRowsReport + "\r\n");
    // The dialog comes before the busy pointer. The caption shows the path in lower case, while
    // the document, checked below, keeps the path as it was chosen, since that is the one used to
    // reach the file.
    EXPECT_EQ(platform.calls,
              (Calls{"saveFileDialog(Titrex Analysis File|Spleen.txa)", "busy(on)",
                     "caption(Titrex - [" + lowerCaseText(path("spleen.txa")) + "])", "pause(500)", "busy(off)"}));
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    EXPECT_EQ(document().filePath, path("spleen.txa"));
    EXPECT_FALSE(document().analysisChanged);
    const FileDialogRequest& dialog = platform.dialogs.back();
    EXPECT_EQ(dialog.filter, "Titrex Analysis Files (*.txa)|*.txa|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(dialog.defaultExtension, "txa");
    EXPECT_TRUE(dialog.overwritePrompt && dialog.hideReadOnly && dialog.pathMustExist && dialog.noReadOnlyReturn);
}

TEST_F(AnalysisControllerTest, AnEditAfterTheAnalysisIsSavedAsDataNeverUnderTheOldReport) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    // Row 4 goes from 4 responses to 9, so the report's table no longer agrees with the grid. The
    // save then writes the data form from the grid, because writing the report would lose the
    // edit.
    controller.cellChangedByUser(4, 2, "9");
    EXPECT_EQ(document().resultsText, kFourRowsReport);  // the pane keeps the report meanwhile
    platform.saveAnswers = {path("spleen.txa")};
    controller.subFileSave();
    EXPECT_EQ(bytesOf(path("spleen.txa")),
              "Analysis Name: Spleen\r\n\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
              "1\t\t1000\t\t20\t\t24\t\t\r\n2\t\t500\t\t14\t\t24\t\t\r\n"
              "3\t\t250\t\t8\t\t24\t\t\r\n4\t\t125\t\t9\t\t24\t\t\r\n");
    EXPECT_FALSE(document().analysisChanged);
    // Opened again, the grid holds the edit.
    AnalysisController reopened(platform, view, settings);
    // This controller starts with an empty grid of its own, so loading raises no append question
    // although it shares the platform and view.
    reopened.loadAnalysisFile(path("spleen.txa"));
    EXPECT_EQ(reopened.document().grid.cellText(4, 2), "9");
}

TEST_F(AnalysisControllerTest, TheReportIsSavedWhereTheGridStillHoldsItsTable) {
    struct Case {
        const char* name;
        std::function<void(AnalysisController&)> edit;
    };
    // What decides is whether the report's table equals the grid now, not whether an edit took
    // place. The second case goes from 4 to 9 and back to 4; the third pastes 125 over a cell that
    // already holds 125.
    const Case cases[] = {
        {"no edit", [](AnalysisController&) {}},
        {"an edit taken back",
         [](AnalysisController& c) {
             c.cellChangedByUser(4, 2, "9");
             c.cellChangedByUser(4, 2, "4");
         }},
        {"a paste of the same text",
         [this](AnalysisController& c) {
             // The paste takes its text from the fixture's platform, which the controller made for
             // this case also uses, and puts it into the selected cell, so the cell has to be
             // selected first.
             platform.clipboard = "125";
             c.grid().selectCell(4, 1);
             c.subDropPaste();
         }},
    };
    for (const Case& c : cases) {
        AnalysisController fresh(platform, view, settings);
        const char* const rows[4][3] = {{"1000", "20", "24"},
                                        {"500", "14", "24"},
                                        {"250", "8", "24"},
                                        {"125", "4", "24"}};
        // The loops count as the grid does, from row 1 and column 1, past the captions and row
        // numbers; the array counts from 0, hence the subtraction.
        for (int r = 1; r <= 4; ++r)
            for (int column = 1; column <= 3; ++column) fresh.cellChangedByUser(r, column, rows[r - 1][column - 1]);
        fresh.nameChangedByUser("Spleen");
        fresh.subAnalyze();
        c.edit(fresh);
        platform.saveAnswers = {path("kept.txa")};
        fresh.subFileSave();
        EXPECT_EQ(bytesOf(path("kept.txa")), kFourRowsReport + "\r\n") << c.name;
    }
}

TEST_F(AnalysisControllerTest, AnOpenedReportIsSavedAsItCameWhateverItsTableLooksLike) {
    // Read back, the comma of the comment is a blank: the grid would write
    // another table, yet nothing was edited.
    const std::string report = kFourRowsReport + "a, b";
    // The report ends in the two tabs after the last 24, so text added there becomes the comment
    // of row 4. Reading turns its comma into a blank, which gives two blanks between the letters.
    // A comparison of tables alone would take that for an edit and discard the report.
    writeFile("opened.txa", report + "\r\n");
    controller.loadAnalysisFile(path("opened.txa"));
    ASSERT_EQ(document().grid.cellText(4, 4), "a  b");
    platform.saveAnswers = {path("again.txa")};
    controller.subFileSave();
    // The opened text already includes the line end of its file, and a save adds one more to what
    // is shown, so the file now ends in two.
    EXPECT_EQ(bytesOf(path("again.txa")), report + "\r\n\r\n");
}

TEST_F(AnalysisControllerTest, SavingDataWithoutResultsWritesADataFile) {
    // The first row has no comment and the second has one, which covers both row endings: a blank
    // comment leaves the two tabs before the line end.
    typeRows({{"100", "3", "24"}, {"1000", "12", "24", "pilot"}});
    controller.nameChangedByUser("Run A");
    platform.saveAnswers = {path("run.txa")};
    controller.subFileSave();
    EXPECT_EQ(bytesOf(path("run.txa")),
              "Analysis Name: Run A\r\n\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
              "1\t\t100\t\t3\t\t24\t\t\r\n"
              "2\t\t1000\t\t12\t\t24\t\tpilot\r\n");
}

TEST_F(AnalysisControllerTest, NothingToSaveSaysSoWithoutADialog) {
    controller.subFileSave();
    EXPECT_EQ(platform.calls, (Calls{"messageBox(No Titrex analysis to save.|NO ANALYSIS TO SAVE|48)"}));
}

TEST_F(AnalysisControllerTest, TheProposedNameIsTheFilesBaseNameOrTheLastChosenName) {
    writeFile("a.b.txa", "100\t3\t24\r\n");
    platform.openAnswers = {path("a.b.txa")};
    controller.subFileOpen();
    // An empty answer stands for a dialog the user cancelled. The proposed name is recorded in the
    // request all the same, so it can be checked without writing a file.
    platform.saveAnswers = {std::nullopt};
    controller.subFileSave();
    // The base name ends at the first dot, so "a.b.txa" is proposed as "a.txa" and not as
    // "a.b.txa".
    EXPECT_EQ(platform.dialogs.back().proposedName, "a.txa");
    // After New the file is gone, but the open dialog's name is remembered.
    controller.subFileNew();
    typeRows({{"100", "3", "24"}});
    platform.saveAnswers = {std::nullopt};
    controller.subFileSave();
    EXPECT_EQ(platform.dialogs.back().proposedName, "");  // the cancelled save emptied it
}

TEST_F(AnalysisControllerTest, ANewAnalysisIsProposedItsOwnNameAsTheFileName) {
    typeRows({{"100", "3", "24"}});
    controller.nameChangedByUser("Spleen: day 7");
    platform.saveAnswers = {std::nullopt};
    controller.subFileSave();
    // The colon becomes an underscore and the blanks stay, so the name can serve as a file name.
    EXPECT_EQ(platform.dialogs.back().proposedName, "Spleen_ day 7.txa");
    // Once saved, the file's own base name.
    platform.saveAnswers = {path("spleen.d7.txa")};
    controller.subFileSave();
    // The analysis is renamed after the save to show which name wins: the saved file's base name,
    // again cut at its first dot, and not the new analysis name.
    controller.nameChangedByUser("Thymus");
    platform.saveAnswers = {std::nullopt};
    controller.subFileSave();
    EXPECT_EQ(platform.dialogs.back().proposedName, "spleen.txa");
}

TEST_F(AnalysisControllerTest, OpenThenNewThenSaveProposesTheOpenedName) {
    writeFile("first.txa", "100\t3\t24\r\n");
    platform.openAnswers = {path("first.txa")};
    controller.subFileOpen();
    controller.subFileNew();
    typeRows({{"100", "3", "24"}});
    platform.saveAnswers = {std::nullopt};
    controller.subFileSave();
    // Here the remembered name is the whole path the open dialog gave, not a base name with an
    // extension added. No save was cancelled in between, so it is still there after New.
    EXPECT_EQ(platform.dialogs.back().proposedName, path("first.txa"));
}

TEST_F(AnalysisControllerTest, AFailedWriteSaysSoAndKeepsTheAnalysisUnsaved) {
    typeRows({{"100", "3", "24"}});
    platform.saveAnswers = {path("missing-folder/x.txa")};
    controller.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
    EXPECT_NE(platform.messages[0].text.find(path("missing-folder/x.txa")), std::string::npos);
    // The file path, caption and changed mark move on only after a successful write. If they moved
    // earlier, the window would claim to be saved in a file that does not exist, and New would not
    // ask before emptying it.
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_EQ(document().filePath, "");
    EXPECT_FALSE(platform.busyOn);
    EXPECT_EQ(platform.caption, "Titrex");
}

// A folder chosen as the file is never replaced; the message and the
// save's status say why.
TEST_F(AnalysisControllerTest, SavingOntoAFolderIsRefused) {
    typeRows({{"100", "3", "24"}});
    std::filesystem::create_directory(path("folder.txa"));
    platform.saveAnswers = {path("folder.txa")};
    controller.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "The Titrex analysis file was not saved:\r\n\r\n" + path("folder.txa") +
                                             "\r\n\r\nThe target is a folder.");
    // The message gives the reason in words without a number, so a caller that needs the number
    // gets it from the status kept by the controller.
    EXPECT_EQ(controller.lastSaveStatus().errorNumber, 75);
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.txa")));
}

// The load's outcome stays for the caller, a failed one's too.
TEST_F(AnalysisControllerTest, TheLoadsOutcomeStaysForTheCaller) {
    writeFile("piped.txa", "Analysis Name: Piped\r\n\r\n1000\t20\t24\r\n\r\n500\t14\t24\r\n");
    controller.loadAnalysisFile(path("piped.txa"));
    EXPECT_TRUE(controller.lastLoad().ok());
    // The first data row stands apart from the second by a blank line and is skipped: the grid
    // begins with 500, and the count of 1 tells the caller so. The load itself still counts as
    // successful.
    EXPECT_EQ(controller.lastLoad().skippedDataLines, 1);
    EXPECT_EQ(document().analysisName, "Piped");
    EXPECT_EQ(document().grid.cellText(1, 1), "500");
    controller.loadAnalysisFile(path("missing.txa"));  // the grid holds data: the append question first
    // Failed means the load broke off with an error number. It is a different outcome from
    // Refused, which is given for a file unfit to load and leaves the window as it was.
    EXPECT_EQ(controller.lastLoad().status, LoadStatus::Failed);
    EXPECT_EQ(controller.lastLoad().errorNumber, 53);
}

// ---- new

TEST_F(AnalysisControllerTest, NewEmptiesTheWindow) {
    typeRows({{"100", "3", "24"}});
    // The grid is made longer than usual so that the check for 100 rows shows New setting the size
    // back and not just clearing the cells.
    controller.grid().setRowCount(300);
    platform.calls.clear();
    platform.saveAnswers = {path("x.txa")};
    // A yes makes New run a save of its own, which takes the path queued above. Emptying begins
    // only once that save has succeeded.
    platform.messageAnswers = {kAnswerYes};
    controller.subFileNew();
    EXPECT_EQ(platform.calls.front(), "messageBox(Save the Titrex analysis file?|SAVE ANALYSIS FILE?|35)");
    EXPECT_EQ(document().grid.lastDataRow(), 0);
    EXPECT_EQ(document().grid.rowCount(), 100);
    EXPECT_EQ(document().filePath, "");
    EXPECT_EQ(platform.caption, "Titrex");
    EXPECT_FALSE(document().analysisChanged);
    EXPECT_EQ(platform.calls.back(), "busy(off)");
    EXPECT_EQ(platform.calls[platform.calls.size() - 2], "view.focusName");
}

TEST_F(AnalysisControllerTest, NewStopsWhenTheAnalysisWasNotSaved) {
    struct Case {
        int answer;
        std::optional<std::string> saveAs;
        bool goesOn;
    };
    // A yes is not enough to go on: the save behind it must also succeed. A cancelled dialog and a
    // failed write stop New just as Cancel does, because going on would lose the rows. Only No
    // gives them up.
    const Case cases[] = {
        {kAnswerCancel, std::nullopt, false},
        {kAnswerYes, std::nullopt, false},                          // the save dialog was cancelled
        {kAnswerYes, std::string("/no/such/folder/x.txa"), false},  // the write failed
        {kAnswerNo, std::nullopt, true},
    };
    for (const Case& c : cases) {
        ScriptedPlatform p;
        RecordingAnalysisView v(p);
        AnalysisController window(p, v, settings);
        window.cellChangedByUser(1, 1, "100");
        p.messageAnswers = {c.answer};
        if (c.saveAs) p.saveAnswers = {c.saveAs};
        window.subFileNew();
        // An emptied grid is the sign that New went on, since one cell was filled beforehand.
        EXPECT_EQ(window.document().grid.lastDataRow() == 0, c.goesOn) << c.answer;
    }
}

// ---- open and append

TEST_F(AnalysisControllerTest, OpeningIntoAnEmptyGridAsksNothing) {
    writeFile("spleen.txa", kFourRowsReport + "\r\n");
    platform.openAnswers = {path("spleen.txa")};
    controller.subFileOpen();
    EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
    EXPECT_EQ(platform.caption, "Titrex - [" + lowerCaseText(path("spleen.txa")) + "]");
    // The file's text is shown as it stands, with its last line end, while its name and table are
    // also read back into the name box and the grid.
    EXPECT_EQ(document().resultsText, kFourRowsReport + "\r\n");
    EXPECT_EQ(view.results, document().resultsText);
    EXPECT_EQ(view.name, "Spleen");
    EXPECT_EQ(document().grid.cellText(4, 1), "125");
    EXPECT_FALSE(document().analysisChanged);
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    const FileDialogRequest& dialog = platform.dialogs.back();
    EXPECT_TRUE(dialog.fileMustExist && dialog.pathMustExist && dialog.hideReadOnly);
    EXPECT_EQ(dialog.title, "Titrex Analysis File");
}

TEST_F(AnalysisControllerTest, TheAppendQuestionAndItsAnswers) {
    writeFile("more.txa", "Analysis Name: More\r\n\r\n1\t\t40\t\t2\t\t24\t\t\r\n");
    const std::string question = "messageBox(Append this data to the existing data?|APPEND DATA?|291)";
    struct Case {
        int answer;
        int lastRow;
        std::string name, caption;
        bool changed;
    };
    // The window holds two rows and the file one. Yes gives 2 + 1 = 3 rows and joins the names;
    // the mixture belongs to no file, so the caption loses its path and the analysis counts as
    // changed. No replaces everything, leaving 1 row that matches its file and is unchanged.
    // Cancel leaves the window alone.
    const Case cases[] = {
        {kAnswerCancel, 2, "Mine", "Titrex - [/old.txa]", true},
        {kAnswerYes, 3, "Mine / More", "Titrex", true},
        {kAnswerNo, 1, "More", "Titrex - [" + lowerCaseText(path("more.txa")) + "]", false},
    };
    for (const Case& c : cases) {
        ScriptedPlatform p;
        RecordingAnalysisView v(p);
        AnalysisController window(p, v, settings);
        window.cellChangedByUser(1, 1, "100");
        window.cellChangedByUser(2, 1, "200");
        window.nameChangedByUser("Mine");
        // The caption is set by hand to a path no load here would produce, so that it can be seen
        // to survive Cancel and to be replaced by the other two answers.
        p.caption = "Titrex - [/old.txa]";
        p.messageAnswers = {c.answer};
        window.loadAnalysisFile(path("more.txa"));
        // The single message box also shows that loadAnalysisFile does not ask to save a changed
        // analysis. That question belongs to subFileOpen and openFile.
        EXPECT_EQ(p.callsStartingWith("messageBox"), Calls{question}) << c.answer;
        EXPECT_EQ(window.document().grid.lastDataRow(), c.lastRow) << c.answer;
        EXPECT_EQ(window.document().analysisName, c.name) << c.answer;
        EXPECT_EQ(p.caption, c.caption) << c.answer;
        EXPECT_EQ(window.document().analysisChanged, c.changed) << c.answer;
        if (c.answer != kAnswerCancel) {
            EXPECT_EQ(v.name, c.name);
            EXPECT_FALSE(p.busyOn);
        }
    }
}

TEST_F(AnalysisControllerTest, AFailedLoadSaysSoAndKeepsWhatItHadDone) {
    writeFile("broken.txa", "Analysis Name: no line end");
    platform.openAnswers = {path("broken.txa")};
    controller.subFileOpen();
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              Calls{"messageBox(An error occurred loading the data.|Titrex ERROR #5|48)"});
    // The window is tied to the file before the contents are read, and a failure while reading
    // does not undo it. A refused file, by contrast, leaves path and caption untouched.
    EXPECT_EQ(platform.caption, "Titrex - [" + lowerCaseText(path("broken.txa")) + "]");
    EXPECT_EQ(document().filePath, path("broken.txa"));
    EXPECT_FALSE(platform.busyOn);
}

// A file that is no file to load is refused before the append question,
// and the window keeps its data, name, file and caption. A FIFO is opened
// without waiting for a writer.
TEST_F(AnalysisControllerTest, WhatIsNoFileToLoadIsRefusedAndTheWindowKeepsWhatItHad) {
    // The length is given because the bytes include NULs, at which a string built from the bare
    // literal would end. The literal is split after \x7f because the E that follows is a hex digit
    // and would be read as part of the escape.
    const std::string binary(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
        20);
    const struct {
        const char* file;
        std::string bytes;  // empty: a FIFO
        std::string reason;
    } cases[] = {
        {"pipe.txa", "", "It is a FIFO, not a regular file."},
        {"program", binary + "100\t3\t24\n", "It is not a Titrex analysis file or a data file."},
        {"notes.txt", "Dose and responses\nto follow\n", "It is not a Titrex analysis file or a data file."},
        {"long.txt", "100\t3\t24\n200\t" + std::string(32768, '5') + "\t24\n",
         "Line 2 holds more than 32,767 characters in one cell or in the name."},
        {"long-name.txa", "\n\nAnalysis Name: " + std::string(40000, 'n') + "\n\n100\t3\t24\n",
         "Line 3 holds more than 32,767 characters in one cell or in the name."},
    };
    typeRows({{"1000", "20", "24"}});
    controller.nameChangedByUser("Mine");
    platform.caption = "Titrex";
    for (const auto& c : cases) {
        if (c.bytes.empty())
            ASSERT_TRUE(testing::makeFifo(path(c.file)));
        else
            writeFile(c.file, c.bytes);
        platform.calls.clear();
        // The answer is queued again for each file because a refusal leaves the analysis changed,
        // so the next Open asks about saving once more.
        platform.messageAnswers = {kAnswerNo};  // to saving the changed analysis first
        platform.openAnswers = {path(c.file)};
        // Opening a FIFO for reading normally waits until something opens it for writing. The
        // command is run through this helper so that such a wait becomes a failed check and not a
        // test that hangs.
        ASSERT_TRUE(testing::returnsWithoutAWriter(path(c.file), [&] { controller.subFileOpen(); })) << c.file;
        EXPECT_EQ(platform.callsStartingWith("messageBox"),
                  (Calls{"messageBox(Save the current Titrex analysis file?|SAVE ANALYSIS FILE?|35)",
                         "messageBox(The file was not opened:\r\n\r\n" + path(c.file) + "\r\n\r\n" + c.reason +
                             "|FILE NOT OPENED|48)"}))
            << c.file;
        EXPECT_EQ(controller.lastLoad().status, LoadStatus::Refused) << c.file;
        EXPECT_EQ(document().grid.cellText(1, 1), "1000") << c.file;
        EXPECT_EQ(document().grid.lastDataRow(), 1) << c.file;
        EXPECT_EQ(document().analysisName, "Mine") << c.file;
        EXPECT_EQ(document().filePath, "") << c.file;
        EXPECT_TRUE(document().analysisChanged) << c.file;
        EXPECT_EQ(platform.caption, "Titrex") << c.file;
        EXPECT_FALSE(platform.busyOn) << c.file;
    }
}

// A file named when the program starts opens as if Open's dialog had
// chosen it: the same document, caption, data directory and the next
// dialogs' folder and proposed name.
TEST_F(AnalysisControllerTest, OpeningAFileWithoutTheDialogDoesWhatOpenDoes) {
    writeFile("spleen.txa", kFourRowsReport + "\r\n");
    writeFile("rows.txt", "Dose\tResponses\tTested\r\n1000\t20\t24\r\n500\t14\t24\r\n");
    // One file is a report and the other a bare table under a heading line, so both kinds are
    // compared along both ways in.
    for (const std::string name : {"spleen.txa", "rows.txt"}) {
        ScriptedPlatform viaDialog;
        RecordingAnalysisView dialogView(viaDialog);
        AppSettings dialogSettings;
        AnalysisController opened(viaDialog, dialogView, dialogSettings);
        viaDialog.openAnswers = {path(name)};
        opened.subFileOpen();

        // The second window has its own settings too. With shared ones, the data directory stored
        // by the first would hide a failure of openFile to store it.
        ScriptedPlatform direct;
        RecordingAnalysisView directView(direct);
        AppSettings directSettings;
        AnalysisController window(direct, directView, directSettings);
        window.openFile(path(name));

        EXPECT_TRUE(direct.dialogs.empty()) << name;
        EXPECT_EQ(direct.callsStartingWith("messageBox"), Calls{}) << name;
        EXPECT_EQ(direct.caption, viaDialog.caption) << name;
        EXPECT_EQ(direct.caption, "Titrex - [" + lowerCaseText(path(name)) + "]") << name;
        EXPECT_EQ(directSettings.dataDirectory, m_temp.path()) << name;
        EXPECT_EQ(direct.currentFolder(), m_temp.path()) << name;
        EXPECT_EQ(window.document().filePath, opened.document().filePath) << name;
        EXPECT_EQ(window.document().analysisName, opened.document().analysisName) << name;
        EXPECT_EQ(window.document().resultsText, opened.document().resultsText) << name;
        // The block starts at row 0 and column 0, so the captions and row numbers are compared
        // along with the data.
        EXPECT_EQ(window.document().grid.blockText(0, window.document().grid.lastDataRow(), 0, 4),
                  opened.document().grid.blockText(0, opened.document().grid.lastDataRow(), 0, 4))
            << name;
        EXPECT_EQ(window.document().analysisChanged, opened.document().analysisChanged) << name;
        EXPECT_FALSE(window.document().analysisChanged) << name;
        // After New, Save proposes the opened file as after Open.
        window.subFileNew();
        window.cellChangedByUser(1, 1, "100");
        direct.saveAnswers = {std::nullopt};
        window.subFileSave();
        EXPECT_EQ(direct.dialogs.back().proposedName, path(name)) << name;
    }
}

TEST_F(AnalysisControllerTest, OpeningAFileWithoutTheDialogAsksToSaveAChangedAnalysisFirst) {
    writeFile("spleen.txa", kFourRowsReport + "\r\n");
    typeRows({{"100", "3", "24"}});
    platform.messageAnswers = {kAnswerCancel};
    controller.openFile(path("spleen.txa"));
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              Calls{"messageBox(Save the current Titrex analysis file?|SAVE ANALYSIS FILE?|35)"});
    EXPECT_EQ(document().grid.cellText(1, 1), "100");
    EXPECT_EQ(document().filePath, "");
    // The data directory is still empty, so Cancel stopped the command before it took up anything
    // from the new path.
    EXPECT_EQ(settings.dataDirectory, "");
}

// A file that cannot be read gives the load's own message; the window is
// tied to the file as after a failed Open.
TEST_F(AnalysisControllerTest, OpeningAMissingFileWithoutTheDialogSaysSo) {
    controller.openFile(path("missing.txa"));
    // The grid is empty and unchanged, so neither the save question nor the append question comes
    // first and this is the one message shown.
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              Calls{"messageBox(An error occurred loading the data.|Titrex ERROR #53|48)"});
    EXPECT_EQ(document().grid.lastDataRow(), 0);
    EXPECT_EQ(document().resultsText, "Analysis Results");
    EXPECT_EQ(platform.caption, "Titrex - [" + lowerCaseText(path("missing.txa")) + "]");
    EXPECT_FALSE(platform.busyOn);
}

TEST_F(AnalysisControllerTest, ACancelledOpenDialogChangesNothing) {
    typeRows({{"100", "3", "24"}});
    // Answering No agrees to lose the changes, but the rows go only when a file is chosen and
    // loaded. Cancelling the dialog after that answer must therefore leave the cell in place.
    platform.messageAnswers = {kAnswerNo};
    platform.openAnswers = {std::nullopt};
    controller.subFileOpen();
    EXPECT_EQ(document().grid.cellText(1, 1), "100");
    EXPECT_EQ(settings.dataDirectory, "");
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              Calls{"messageBox(Save the current Titrex analysis file?|SAVE ANALYSIS FILE?|35)"});
}

// ---- print and copy

TEST_F(AnalysisControllerTest, PrintingAReport) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    platform.calls.clear();
    controller.subFilePrint();
    EXPECT_EQ(platform.calls, (Calls{"printDialog", "busy(on)", "print", "pause(500)", "busy(off)"}));
    ASSERT_EQ(platform.printed.size(), 1u);
    const PrintJob& job = platform.printed[0];
    EXPECT_EQ(job.orientation, PageOrientation::Portrait);
    EXPECT_EQ(job.originOffsetTwips, 700);
    const PrintFont title{"Arial", 16, true}, small{"Arial", 10, false}, body{"Courier New", 10, false};
    ASSERT_GE(job.lines.size(), 7u);
    // Six heading lines come before the body: two in the title font and four small ones, with the
    // date fourth. Other print tests rely on this layout when they read the date at index 3 and
    // start on the body at index 6.
    EXPECT_EQ(std::vector<PrintLine>(job.lines.begin(), job.lines.begin() + 7),
              (std::vector<PrintLine>{{title, ""},
                                      {title, "Titrex"},
                                      {small, ""},
                                      {small, "December 18, 2026"},
                                      {small, ""},
                                      {small, ""},
                                      {body, "Analysis Name: Spleen"}}));
    // The report has no line end after its last row, so the printout ends on that row with no
    // blank line behind it. Printing keeps the paired tabs that copying halves.
    EXPECT_EQ(job.lines.back(), (PrintLine{body, "4\t\t125\t\t4\t\t24\t\t"}));
}

TEST_F(AnalysisControllerTest, ThePrintedDateHasTwoDigitsForItsDay) {
    typeFourRows();
    platform.date = {2026, 3, 9};
    controller.subFilePrint();
    ASSERT_GE(platform.printed.at(0).lines.size(), 4u);
    EXPECT_EQ(platform.printed[0].lines[3].text, "March 09, 2026");
}

TEST_F(AnalysisControllerTest, PrintingBareDataShowsTheFileTheNameAndTheTable) {
    writeFile("run.txt", "100\t3\t24\r\n");
    controller.loadAnalysisFile(path("run.txt"));
    controller.nameChangedByUser("Run A");
    controller.subFilePrint();
    const PrintJob& job = platform.printed.at(0);
    std::vector<std::string> texts;
    for (std::size_t i = 6; i < job.lines.size(); ++i) texts.push_back(job.lines[i].text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Titrex Analysis File: [" + lowerCaseText(path("run.txt")) + "]", "",
                                               "Run A", "", "Row\t\tDose\t\tResponses\tTested\t\tComments",
                                               "1\t\t100\t\t3\t\t24\t\t"}));
}

TEST_F(AnalysisControllerTest, APrintToAFileIsProposedTheAnalysisBaseNameInTheDataFolder) {
    settings.dataDirectory = "/lab/data";
    typeRows({{"100", "3", "24"}});
    controller.subFilePrint();  // no file, no name
    controller.nameChangedByUser("Spleen: day 7");
    controller.subFilePrint();
    writeFile("run.2.txt", "100\t3\t24\r\n");
    // Open asks two questions here, first about saving the changed rows and then about appending.
    // The answers are taken in that order, and the second No means that the file replaces the
    // data.
    platform.messageAnswers = {kAnswerNo, kAnswerNo};  // the save question, then replace the data
    platform.openAnswers = {path("run.2.txt")};
    controller.subFileOpen();
    controller.subFilePrint();
    // The third folder is read from the settings after the open, which moved the data directory to
    // the temporary folder. The file's base name, cut at its first dot, then takes precedence over
    // the analysis name typed before.
    EXPECT_EQ(platform.printFileProposals,
              (std::vector<std::string>{"/lab/data/analysis.pdf", "/lab/data/Spleen_ day 7.pdf",
                                        settings.dataDirectory + "/run.pdf"}));
}

TEST_F(AnalysisControllerTest, PrintWithNothingCancelledAndFailed) {
    controller.subFilePrint();
    EXPECT_EQ(platform.calls, (Calls{"messageBox(No Titrex analysis to print.|NO ANALYSIS TO PRINT|48)"}));
    typeRows({{"100", "3", "24"}});
    platform.calls.clear();
    platform.printDialogAnswers = {false};
    controller.subFilePrint();
    // A cancelled dialog still ends with the pointer switched off although it was not switched on.
    // The failed print below switches it off before its message and leaves out the pause that
    // follows a good one.
    EXPECT_EQ(platform.calls, (Calls{"printDialog", "busy(off)"}));
    platform.calls.clear();
    platform.printFailure = "the printer PDF-1 is out of paper";
    controller.subFilePrint();
    EXPECT_EQ(platform.calls,
              (Calls{"printDialog", "busy(on)", "print", "busy(off)",
                     "messageBox(The Titrex analysis was not printed:\r\n\r\nthe printer PDF-1 is out of paper|NOT "
                     "PRINTED|48)"}));
}

TEST_F(AnalysisControllerTest, CopyingAReportHalvesItsTabPairs) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    platform.calls.clear();
    controller.subFileCopy();
    EXPECT_EQ(platform.calls, (Calls{"busy(on)", "setClipboardText", "pause(500)", "busy(off)"}));
    // Each pair of tabs becomes one, while the lone tab between Responses and Tested stays, so
    // every heading and value lands in its own column when pasted.
    EXPECT_TRUE(
        platform.clipboard.ends_with("Row\tDose\tResponses\tTested\tComments\r\n1\t1000\t20\t24\t\r\n2\t500\t14\t24\t"
                                     "\r\n3\t250\t8\t24\t\r\n4\t125\t4\t24\t"));
    EXPECT_TRUE(platform.clipboard.starts_with("Analysis Name: Spleen\r\n"));
}

// An edit after the analysis leaves the report on screen: Print and Copy
// give it unchanged, under one line that says the grid has changed since.
TEST_F(AnalysisControllerTest, PrintAndCopyOfAReportOutOfDateSaySoAboveIt) {
    typeFourRows();
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    controller.subFilePrint();
    controller.subFileCopy();
    const std::string current = platform.clipboard;
    controller.cellChangedByUser(4, 2, "9");
    ASSERT_EQ(document().resultsText, kFourRowsReport);
    controller.subFilePrint();
    controller.subFileCopy();
    ASSERT_EQ(platform.printed.size(), 2u);
    const std::vector<PrintLine>& before = platform.printed[0].lines;
    const std::vector<PrintLine>& after = platform.printed[1].lines;
    // The lines are compared with the note's own line left out: the heading takes indices 0 to 5,
    // the note stands at 6, and the old body moves from 6 to 7. This size check has to stop the
    // test, since the comparison below walks the second list by the length of the first.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[6].text, "Note: the data in the grid have changed since this report was made.");
    EXPECT_EQ(after[6].font, before[6].font);
    EXPECT_TRUE(std::equal(before.begin() + 6, before.end(), after.begin() + 7));
    EXPECT_EQ(platform.clipboard, "Note: the data in the grid have changed since this report was made.\r\n" + current);
    // Changed back, the report stands for the grid again.
    controller.cellChangedByUser(4, 2, "4");
    controller.subFileCopy();
    // The note goes away because the grid agrees with the report's table again. An edit that has
    // been taken back leaves no trace.
    EXPECT_EQ(platform.clipboard, current);
}

TEST_F(AnalysisControllerTest, CopyingBareDataGivesTheGridTable) {
    controller.subFileCopy();
    EXPECT_EQ(platform.calls, (Calls{"messageBox(No Titrex analysis to copy.|NO ANALYSIS TO COPY|48)"}));
    typeRows({{"100", "3", "24", "pilot"}});
    controller.nameChangedByUser("Run A");
    controller.subFileCopy();
    // The copied table leaves out the analysis name, which a saved data file would have, and ends
    // without a line end after its last row.
    EXPECT_EQ(platform.clipboard, "Row\tDose\tResponses\tTested\tComments\r\n1\t100\t3\t24\tpilot");
}

TEST_F(AnalysisControllerTest, CommandsRunByName) {
    EXPECT_TRUE(controller.runCommand("subFileCopy"));
    // With an empty grid the copy just shows its message, so the single recorded call proves that
    // the name reached the command.
    EXPECT_EQ(platform.calls.size(), 1u);
    EXPECT_FALSE(controller.runCommand("subCompareRows"));
    // Names must match in case. An unknown name gives false, so a caller can tell that nothing was
    // run.
    EXPECT_FALSE(controller.runCommand("subfilecopy"));
}

}  // namespace
}  // namespace titrex
