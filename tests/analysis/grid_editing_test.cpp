/*
 * Drives an AnalysisController as the window would, with a scripted platform and a recording view,
 * and checks the grid, the report text, the changed flag and the calls that come out. View and
 * platform write to one list, platform.calls, so a test can check the order of a message box and a
 * change of focus. Tests use the fixture's controller, or a FreshWindow per case where every case
 * inserts or deletes rows. Tests about the report call showSavedReport first, because a reset can
 * only be seen on a report that is there.
 */
#include <gtest/gtest.h>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

// A window of its own, for tables of cases, with the numbers 1 to 5 in the
// Dose cells of rows 1 to 5 and the current cell in row 3.
struct FreshWindow {
    // The settings belong to the caller and must outlive the window. Rows are numbered in column 1
    // so that a moved row can be told by its text: after one row is inserted before row 3, the "3"
    // stands in row 4.
    explicit FreshWindow(AppSettings& settings, int currentColumn) : view(platform), window(platform, view, settings) {
        for (int row = 1; row <= 5; ++row) window.grid().setCellText(row, 1, std::to_string(row));
        window.grid().setCurrentCell(3, currentColumn);
    }
    // Order matters: members are built in the order declared, and the view takes the platform,
    // then the window takes both.
    ScriptedPlatform platform;
    RecordingAnalysisView view;
    AnalysisController window;
};

class GridEditingTest : public ::testing::Test {
protected:
    // Relies on the declaration order below: platform, view and settings must exist before the
    // controller that is given all three.
    GridEditingTest() : view(platform), controller(platform, view, settings) {}

    DataGrid& grid() { return controller.grid(); }
    // Writes row * 10 + column into columns 1 to 3, so "32" can only come from row 3, column 2.
    // The comments in column 4 stay empty.
    void fill(int rows) {
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= 3; ++column)
                grid().setCellText(row, column, std::to_string(row * 10 + column));
    }
    // A saved analysis with its report shown: the next change resets it.
    void showSavedReport() {
        // The old data and block are dropped first, so that a test may call this again and again,
        // as the pop-up menu test does for each command.
        grid().clearData();
        grid().setSelection(std::nullopt);
        // Entered through the controller, not with setCellText, so that the data take the same way
        // as the user's typing. One row, 12 of 24 at dose 100, is enough for a report.
        controller.cellChangedByUser(1, 1, "100");
        controller.cellChangedByUser(1, 2, "12");
        controller.cellChangedByUser(1, 3, "24");
        controller.nameChangedByUser("A");
        controller.subAnalyze();
        // The text of a reset report, "Analysis Results", has 16 characters, so 50 or more prove
        // that a real report is shown. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_GE(controller.document().resultsText.size(), 50u);
        // The answer must be queued before subFileSave runs, as the save asks the platform for a
        // file name.
        platform.saveAnswers = {m_saved.file("saved.txa")};
        controller.subFileSave();
        ASSERT_FALSE(controller.document().analysisChanged);
        // Forgets the calls made while analysing and saving, so that a test compares only those it
        // causes itself.
        platform.calls.clear();
    }
    bool reportReset() const { return controller.document().resultsText == "Analysis Results"; }

    // Declared first and so destroyed last, after the controller that saved into it.
    testing::TempFolder m_saved;  // where the saved analysis goes, removed with the test
    ScriptedPlatform platform;
    RecordingAnalysisView view;
    AppSettings settings;
    AnalysisController controller;
};

// ---- typing

struct TypedCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from case to case.
    const char* name;
    int column;
    // The text already in the cell. It is handed over with the character and never written to the
    // grid, so the filter has to judge by this argument.
    const char* cellText;
    char32_t typed;
    const char* entered;  // null: refused
};

class TypingFilter : public GridEditingTest, public ::testing::WithParamInterface<TypedCase> {};

// The column of the current cell picks the rule, and the typed character and the cell's text
// decide the rest. The answer is what to enter in place of the character, or nothing when it is
// refused.
TEST_P(TypingFilter, EntersReplacesOrRefuses) {
    const TypedCase& c = GetParam();
    grid().setCurrentCell(1, c.column);
    const std::optional<std::string> entered = controller.gridCharacterTyped(c.typed, c.cellText);
    // Null is sorted out first, because a std::string must not be made from a null pointer.
    if (c.entered == nullptr)
        EXPECT_FALSE(entered) << *entered;
    else
        EXPECT_EQ(entered, std::optional<std::string>(c.entered));
}

// In the number columns, six characters enter the exponent's E: * ^ e E x X. A point is refused
// when the cell already has one, so "1.2" takes no more. The expected text is the character alone:
// a point typed after "12" gives "." and not "12.". Comments in column 4 take letters and further
// points, but no double quote, which the labels in column 0 refuse too.
const TypedCase kTypedCases[] = {
    {"Digit", 1, "", U'7', "7"},
    {"FirstPoint", 1, "12", U'.', "."},
    {"SecondPointRefused", 1, "1.2", U'.', nullptr},
    {"PointInTestedRefusedToo", 3, "2.", U'.', nullptr},
    {"StarIsE", 1, "2", U'*', "E"},
    {"CapitalEIsE", 2, "2", U'E', "E"},
    {"CapitalXIsE", 1, "2", U'X', "E"},
    {"CaretIsE", 1, "2", U'^', "E"},
    {"SmallEIsE", 1, "2", U'e', "E"},
    {"SmallXIsE", 3, "2", U'x', "E"},
    {"PlusMinusComma", 1, "", U'+', "+"},
    {"Minus", 1, "", U'-', "-"},
    {"Comma", 2, "", U',', ","},
    {"SlashRefused", 1, "", U'/', nullptr},
    {"DollarRefused", 1, "", U'$', nullptr},
    {"OtherLetterRefused", 2, "", U'a', nullptr},
    {"ColonRefused", 1, "", U':', nullptr},
    {"NonAsciiRefused", 1, "", U'\u00B5', nullptr},
    {"BlankPasses", 1, "1", U' ', " "},
    {"BackspacePasses", 1, "1", U'\b', "\b"},
    {"QuoteRefusedInLabels", 0, "", U'"', nullptr},
    {"CommentTakesLetters", 4, "", U'a', "a"},
    {"CommentTakesSecondPoint", 4, "a.b", U'.', "."},
    {"CommentTakesMicro", 4, "", U'\u00B5', "\u00B5"},
    {"CommentRefusesQuote", 4, "", U'"', nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, TypingFilter, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<TypedCase>& c) { return std::string(c.param.name); });

// ---- the Delete key

TEST_F(GridEditingTest, TheDeleteKeyClearsTheBlockOrTheCurrentCell) {
    // Without a block the current cell is cleared, here (2, 2). The kept cells must lie in the
    // rows and columns that fill(5) writes, or they would be empty anyway.
    struct Case {
        std::optional<GridBlock> block;
        std::vector<std::pair<int, int>> cleared, kept;
    };
    // A block gives its first and last row, then its first and last column. The fifth value is
    // true for blocks over columns 1 to 4, the sixth for blocks over all 100 rows.
    const Case cases[] = {
        {std::nullopt, {{2, 2}}, {{2, 1}, {2, 3}, {1, 2}}},
        {GridBlock{2, 3, 1, 2, false, false}, {{2, 1}, {3, 2}}, {{2, 3}, {1, 1}, {4, 1}}},
        {GridBlock{3, 4, 1, 4, true, false}, {{3, 1}, {4, 3}}, {{2, 1}, {5, 3}}},
        {GridBlock{1, 100, 2, 2, false, true}, {{1, 2}, {5, 2}}, {{1, 1}, {5, 3}}},
    };
    for (const Case& c : cases) {
        // Filled anew for each case, since the one before has emptied cells.
        fill(5);
        grid().setCurrentCell(2, 2);
        grid().setSelection(c.block);
        controller.gridDeleteKey();
        for (const auto& [row, column] : c.cleared) EXPECT_EQ(grid().cellText(row, column), "") << row << column;
        for (const auto& [row, column] : c.kept) EXPECT_NE(grid().cellText(row, column), "") << row << column;
    }
}

// Clearing a cell that is empty already still counts as an edit: the report goes back to its
// heading and the analysis is marked as changed.
TEST_F(GridEditingTest, TheDeleteKeyOnAnEmptyCellStillResetsAShownReport) {
    showSavedReport();
    grid().setCurrentCell(50, 4);
    controller.gridDeleteKey();
    EXPECT_TRUE(reportReset());
    EXPECT_TRUE(controller.document().analysisChanged);
}

// ---- inserting and deleting rows

TEST_F(GridEditingTest, InsertAsksHowManyRowsGoBeforeTheCurrentRow) {
    struct Case {
        std::optional<GridBlock> block;
        std::string question;
        int inserted;
    };
    // The rows go in before the current row 3, wherever the block begins: the block of rows 2 to 5
    // gives only the count, 4, and row 2 stays put. A block over all 100 rows asks for 10 rows,
    // not 100. A block of one row is still worded "1 rows"; only the case without a block has the
    // singular.
    const Case cases[] = {
        {std::nullopt, "messageBox(Insert one row before the current row?|INSERT ROW?|36)", 1},
        {GridBlock{3, 3, 1, 2, false, false}, "messageBox(Insert 1 rows before the current row?|INSERT ROWS?|36)", 1},
        {GridBlock{2, 5, 1, 4, true, false}, "messageBox(Insert 4 rows before the current row?|INSERT ROWS?|36)", 4},
        {GridBlock{1, 100, 1, 1, false, true}, "messageBox(Insert 10 rows before the current row?|INSERT ROWS?|36)",
         10},
    };
    for (const Case& c : cases) {
        FreshWindow fresh(settings, 2);
        AnalysisController& window = fresh.window;
        DataGrid& g = window.grid();
        g.setSelection(c.block);
        window.subEditInsert();
        // The question has to be the first call of all. No answer is scripted, and the rows are
        // inserted all the same, so the scripted platform must agree by default.
        EXPECT_EQ(fresh.platform.calls.front(), c.question);
        EXPECT_EQ(g.cellText(2, 1), "2");
        EXPECT_EQ(g.cellText(3, 1), "");
        // The old row 3 moves down by the count: with 4 rows inserted its "3" is found in row 7.
        EXPECT_EQ(g.cellText(3 + c.inserted, 1), "3");
        EXPECT_EQ(g.cellText(3 + c.inserted, 0), std::to_string(3 + c.inserted));  // labels renewed
        EXPECT_EQ(window.document().resultsText, "Analysis Results");
        EXPECT_TRUE(window.document().analysisChanged);
    }
}

TEST_F(GridEditingTest, DeleteAsksAboutTheRowsOfTheBlockOrTheCurrentRow) {
    struct Case {
        std::optional<GridBlock> block;
        std::string question;
        // What row 3 shows once the rows below have moved up. Deleting row 3 or row 2 brings the
        // "4" there; deleting rows 2 to 4 leaves only "1" and "5" in rows 1 and 2, so row 3 is
        // empty.
        std::string rowThreeAfter;
    };
    const Case cases[] = {
        {std::nullopt, "messageBox(Delete the current row?|DELETE ROW?|36)", "4"},
        {GridBlock{2, 2, 1, 3, false, false}, "messageBox(Delete 1 rows?|DELETE ROWS?|36)", "4"},
        {GridBlock{2, 4, 1, 4, true, false}, "messageBox(Delete 3 rows?|DELETE ROWS?|36)", ""},
        {GridBlock{1, 100, 1, 1, false, true}, "messageBox(Delete 100 rows?|DELETE ROWS?|36)", ""},
    };
    for (const Case& c : cases) {
        FreshWindow fresh(settings, 1);
        AnalysisController& window = fresh.window;
        DataGrid& g = window.grid();
        g.setSelection(c.block);
        window.subEditDelete();
        EXPECT_EQ(fresh.platform.calls.front(), c.question);
        EXPECT_EQ(g.cellText(3, 1), c.rowThreeAfter) << c.question;
        EXPECT_EQ(g.cellText(3, 0), "3");
        // The grid keeps its length: rows that are deleted are made up for by empty ones.
        EXPECT_EQ(g.rowCount(), 100);
    }
}

// Answering No must leave cells and report alone. With both confirmations switched off, the same
// commands run without asking, and they follow settings changed after the controller was built.
TEST_F(GridEditingTest, NoToTheQuestionChangesNothingAndTheSettingsSkipIt) {
    showSavedReport();
    // Written straight to the grid, which does not reset the report. The check for an unreset
    // report further down depends on that.
    grid().setCellText(2, 1, "21");
    grid().setCellText(3, 1, "31");
    platform.messageAnswers = {kAnswerNo, kAnswerNo};
    controller.subEditInsert();
    controller.subEditDelete();
    EXPECT_EQ(grid().cellText(1, 1), "100");
    EXPECT_EQ(grid().cellText(2, 1), "21");
    EXPECT_FALSE(reportReset());
    settings.confirmInsert = false;
    settings.confirmDelete = false;
    platform.calls.clear();
    grid().setCurrentCell(2, 1);
    // Deleting row 2 drops "21" and pulls "31" up; inserting before row 2 pushes "31" back to row
    // 3 and leaves row 2 empty. In the other order both rows would end as they began.
    controller.subEditDelete();
    controller.subEditInsert();
    EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
    EXPECT_EQ(grid().cellText(2, 1), "");
    EXPECT_EQ(grid().cellText(3, 1), "31");
}

// ---- moving near the end

TEST_F(GridEditingTest, MovingIntoTheLastElevenRowsGrowsTheGridByAHundred) {
    // The arguments are the old row and column, then the new ones. With 100 rows, moving to row 89
    // changes nothing, while row 90, the first of the last eleven, adds a hundred rows with their
    // labels.
    controller.currentCellAboutToMove(1, 1, 89, 1);
    EXPECT_EQ(grid().rowCount(), 100);
    controller.currentCellAboutToMove(89, 1, 90, 1);
    EXPECT_EQ(grid().rowCount(), 200);
    EXPECT_EQ(grid().cellText(200, 0), "200");
    EXPECT_EQ(grid().cellText(101, 0), "101");
    // Nothing else moves the current cell here, so the call itself has to leave it on the row
    // moved to.
    EXPECT_EQ(grid().currentRow(), 90);
}

// At 1500 rows the grid stops growing. Reaching the last row in column 2 says nothing; entering
// its column 1 shows the message, from the same row or from the row above, and it is shown anew
// each time.
TEST_F(GridEditingTest, TheGridStopsAtFifteenHundredRowsWithAMessageOnColumnOne) {
    grid().setRowCount(1500);
    controller.currentCellAboutToMove(1499, 2, 1500, 2);
    EXPECT_TRUE(platform.calls.empty());
    controller.currentCellAboutToMove(1500, 2, 1500, 1);
    controller.currentCellAboutToMove(1499, 1, 1500, 1);
    EXPECT_EQ(platform.callsStartingWith("messageBox"),
              (Calls{"messageBox(Reaching the maximum number of rows of data (1500).|Maximum number of rows|0)",
                     "messageBox(Reaching the maximum number of rows of data (1500).|Maximum number of rows|0)"}));
    EXPECT_EQ(grid().rowCount(), 1500);
}

// ---- the pop-up menu and its commands

TEST_F(GridEditingTest, TheRightButtonSetsFillAndPasteBeforeShowingTheMenu) {
    struct Case {
        std::optional<GridBlock> block;
        bool clipboard;
        bool fill, paste;
    };
    // Fill needs a block within one column: rows 3 to 7 of column 2 will do, columns 1 to 2 will
    // not. Paste depends only on whether the clipboard holds text.
    const Case cases[] = {
        {std::nullopt, false, false, false},
        {GridBlock{3, 7, 2, 2, false, false}, true, true, true},
        {GridBlock{3, 7, 1, 2, false, false}, true, false, true},
    };
    // The listener writes into the platform's own list, so its place between the clipboard query
    // and the menu can be checked. Were the menu shown first, its entries would still have the old
    // state.
    controller.setMenuStateListener([this] { platform.record("menu state changed"); });
    for (const Case& c : cases) {
        platform.calls.clear();
        platform.clipboardHolds = c.clipboard;
        grid().setSelection(c.block);
        controller.gridRightButton();
        EXPECT_EQ(controller.menuState().fillPossible, c.fill);
        EXPECT_EQ(controller.menuState().pastePossible, c.paste);
        EXPECT_EQ(platform.calls, (Calls{"clipboardHasText", "menu state changed", "showPopupMenu"}));
    }
}

// Cells are joined by TABs and rows by CR LF, with no line end after the last row. The empty
// comment in row 2 still gets its TAB, which keeps the columns aligned when pasted. Cut yields the
// same text, then empties the block only, so column 1 keeps "31".
TEST_F(GridEditingTest, CopyAndCutPutTheBlockTextOnTheClipboard) {
    fill(4);
    grid().setCellText(3, 4, "note");
    grid().setSelection(GridBlock{2, 3, 2, 4, false, false});
    controller.subDropCopy();
    EXPECT_EQ(platform.clipboard, "22\t23\t\r\n32\t33\tnote");
    controller.subDropCut();
    EXPECT_EQ(platform.clipboard, "22\t23\t\r\n32\t33\tnote");
    EXPECT_EQ(grid().cellText(3, 3), "");
    EXPECT_EQ(grid().cellText(3, 1), "31");
}

TEST_F(GridEditingTest, PasteTakesLineFeedsAsLineEndsAndRenumbersAfterWholeRows) {
    platform.clipboard = "1\t2\n3\t4\n";
    // The paste starts at the current cell: 1 and 2 go to row 5, 3 and 4 to row 6, in columns 2
    // and 3. The last line feed ends the second line and opens no third.
    grid().setCurrentCell(5, 2);
    controller.subDropPaste();
    EXPECT_EQ(grid().cellText(5, 2), "1");
    EXPECT_EQ(grid().cellText(6, 3), "4");
    EXPECT_EQ(grid().cellText(7, 2), "");
    // Whole rows pasted from where the labels are: the labels come back.
    platform.clipboard = "x\t10\t2\t24\r\n";
    // This block begins at column 0, so "x" falls on the label and "10" on the dose.
    grid().setSelection(GridBlock{8, 8, 0, 4, true, false});
    controller.subDropPaste();
    EXPECT_EQ(grid().cellText(8, 0), "8");
    EXPECT_EQ(grid().cellText(8, 1), "10");
    // Lines written in text mode over CR LF lines paste as they read in a file: no blank rows between.
    platform.clipboard = "7\r\r\n9\r\r\n";
    // Drops the block of the step before, so that the current cell in row 20 decides where the
    // paste goes.
    grid().setSelection(std::nullopt);
    grid().setCurrentCell(20, 1);
    controller.subDropPaste();
    EXPECT_EQ(grid().cellText(20, 1), "7");
    EXPECT_EQ(grid().cellText(21, 1), "9");
}

// Only the block's first column is filled, though the block covers columns 2 and 3: "32" from row
// 3 goes into rows 4 to 7, and row 8, just below, keeps its "82".
TEST_F(GridEditingTest, FillCopiesTheFirstCellDownItsColumn) {
    fill(8);
    grid().setSelection(GridBlock{3, 7, 2, 3, false, false});
    controller.subDropFill();
    for (int row = 4; row <= 7; ++row) {
        EXPECT_EQ(grid().cellText(row, 2), "32");
        EXPECT_EQ(grid().cellText(row, 3), std::to_string(row * 10 + 3));  // other columns untouched
    }
    EXPECT_EQ(grid().cellText(8, 2), "82");
}

TEST_F(GridEditingTest, EveryEditOfThePopUpMenuResetsASavedReport) {
    const std::pair<const char*, void (AnalysisController::*)()> commands[] = {
        {"cut", &AnalysisController::subDropCut},
        {"paste", &AnalysisController::subDropPaste},
        {"delete", &AnalysisController::subDropDelete},
        {"fill", &AnalysisController::subDropFill},
    };
    for (const auto& [name, command] : commands) {
        showSavedReport();
        // Gives the paste something to put in; the other commands make no use of it.
        platform.clipboard = "5";
        grid().setSelection(GridBlock{1, 2, 1, 1, false, false});
        (controller.*command)();
        EXPECT_TRUE(reportReset()) << name;
    }
    showSavedReport();
    controller.subDropCopy();  // copying changes nothing
    EXPECT_FALSE(reportReset());
}

// ---- the name box

TEST_F(GridEditingTest, TheNameBoxRefusesQuotesAndCommasAndEnterGoesToTheGrid) {
    // The result says whether the character may enter the name. Quotes and commas are refused
    // silently. Enter is refused as well but moves the focus to the grid, which is the only call
    // recorded.
    EXPECT_TRUE(controller.nameCharacterTyped(U'a'));
    EXPECT_TRUE(controller.nameCharacterTyped(U'.'));
    EXPECT_FALSE(controller.nameCharacterTyped(U'"'));
    EXPECT_FALSE(controller.nameCharacterTyped(U','));
    EXPECT_FALSE(controller.nameCharacterTyped(U'\r'));
    EXPECT_EQ(platform.calls, Calls{"view.focusGrid"});
}

// Both messages appear, each followed by the focus going back to the name. The quote comes first
// although the comma stands earlier in the name, so the order goes by kind of character, not by
// place.
TEST_F(GridEditingTest, LeavingTheNameBoxNamesEachRefusedCharacterInTurn) {
    controller.nameChangedByUser("Day 7, \"boost\"");
    controller.nameFocusLost();
    EXPECT_EQ(platform.calls,
              (Calls{"messageBox(The Analysis Name cannot contain double quotation marks (\").|Titrex|0)",
                     "view.focusName", "messageBox(The Analysis Name cannot contain commas.|Titrex|0)",
                     "view.focusName"}));
    platform.calls.clear();
    controller.nameChangedByUser("Day 7");
    controller.nameFocusLost();
    EXPECT_TRUE(platform.calls.empty());
}

}  // namespace
}  // namespace titrex
