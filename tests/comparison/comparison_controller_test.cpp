/*
 * Drives the comparison window's controller without a real window. Analysis files are written to a
 * temporary folder, which the settings name as the data folder, and the controller lists and reads
 * them there. A scripted platform supplies the answers to dialogs and message boxes, and it and
 * the recording view write their calls to one shared list, so the order between them can be
 * checked. Most tests activate the controller, run a command and then look at the grid, the calls
 * and the settings. Answers must be queued and the selection set before the command that uses
 * them.
 */
#include "comparison/comparison_controller.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison_fixtures.h"
#include "engine/text_helpers.h"
#include "recording_comparison_view.h"
#include "support/fifo.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;
using testing::reportHead;

class ComparisonControllerTest : public testing::TempFolderTest {
protected:
    // The data folder is set after the controller is built but before any test uses it. The tests
    // also change the settings later and read back what the controller wrote, so both sides share
    // the one object.
    ComparisonControllerTest() : view(platform), controller(platform, view, settings) {
        settings.dataDirectory = m_temp.path();
    }

    std::string path(const std::string& name) const { return m_temp.file(name); }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Writes a file with just the part of a report that the table needs: the name, the log
    // proportion and its S.E.
    void writeAnalysis(const std::string& name, const std::string& analysisName, const std::string& logText,
                       const std::string& seText) const {
        writeFile(name, reportHead(analysisName, logText, seText));
    }
    // Three analyses in a folder of their own, so that the folder's listing
    // order does not matter to the test: one file a folder, opened in turn.
    void writeThree() const {
        // The log proportions lie 0.5 apart, so neighbouring rows differ by 0.50000 or -0.50000,
        // and the sign shows which row was taken from which.
        writeAnalysis("a.txa", "Spleen day 7", "-5.00000", "0.1000");
        writeAnalysis("b.txa", "Spleen day 14", "-5.50000", "0.1500");
        writeAnalysis("c.txa", "Thymus", "-6.00000", "0.2000");
    }
    const ComparisonGrid& grid() const { return controller.grid(); }
    // The row of the table whose file is `name` in the folder; 0 for none.
    int rowOf(const std::string& name) const {
        // Rows count from 1, which leaves 0 free for "none". The table holds its paths in lower
        // case and the match is exact, so a name with capitals would not be found.
        for (int row = 1; row <= grid().rowCount(); ++row)
            if (grid().cellText(row, kColumnFilename) == path(name)) return row;
        return 0;
    }
    std::vector<std::string> column(int c) const {
        std::vector<std::string> texts;
        for (int row = 1; row <= grid().rowCount(); ++row) texts.push_back(grid().cellText(row, c));
        return texts;
    }
    // Activation with the rows in a known order: a, b, c.
    void activateWithThreeInOrder() {
        writeThree();
        controller.activated();
        // Put the rows into a, b, c order by deleting and reopening: the
        // listing order is the file system's.
        settings.confirmDelete = false;
        // The selection takes in the whole table, so one delete empties it. It is then reset, or a
        // later delete in the test would act on this block instead of the current row.
        view.selection = GridBlock{1, grid().rowCount(), 1, 9, true, true};
        controller.subEditDelete();
        view.selection.reset();
        // The first file opened into the empty table becomes the comparison row, so the tests
        // start with a.txa as row 1 and current. The last one opened, c.txa, is the name the next
        // save dialog offers.
        for (const char* name : {"a.txa", "b.txa", "c.txa"}) {
            platform.openAnswers.push_back(path(name));
            controller.subFileOpen();
        }
        settings.confirmDelete = true;
        // Only the list of calls is emptied. `platform.dialogs` still holds the three open
        // requests, which is why the tests look at its last entry.
        platform.calls.clear();
    }

    // Members are built in this order, and the controller is given the three before it, so it must
    // stay last. The view takes the platform in order to record into the same list.
    ScriptedPlatform platform;
    RecordingComparisonView view;
    AppSettings settings;
    ComparisonController controller;
};

// ---- loading and resizing

TEST_F(ComparisonControllerTest, LoadingMaximizesAndNarrowsTheRowNumberColumn) {
    controller.loaded();
    EXPECT_EQ(platform.calls, (Calls{"view.showMaximized", "view.columnWidth(0,150)"}));
}

// The width is rounded to 14000 and each column takes a whole fraction of it: 14000 / 7 = 2000, /
// 8 = 1750, / 10 = 1400 and / 15 = 933, the remainder being dropped. Redrawing is off meanwhile,
// so the widths change in one step.
TEST_F(ComparisonControllerTest, ResizingSharesTheWidthOutByIntegerDivision) {
    controller.resized(14000.4);
    EXPECT_EQ(platform.calls.front(), "view.suspendRedraw");
    EXPECT_EQ(platform.calls.back(), "view.resumeRedraw");
    const std::map<int, int> expected = {{1, 2000}, {2, 1750}, {3, 933},  {4, 933}, {5, 1400},
                                         {6, 1400}, {7, 1750}, {8, 1400}, {9, 1400}};
    EXPECT_EQ(view.columnWidths, expected);
}

// At exactly 3000 nothing is called, not even the redraw switch. The limit is compared with the
// width as given, and the columns then share the rounded one: 3001 / 7 = 428.
TEST_F(ComparisonControllerTest, AWindowOf3000TwipsOrLessKeepsItsWidths) {
    controller.resized(3000);
    EXPECT_TRUE(platform.calls.empty());
    controller.resized(3000.6);  // rounds to 3001, and is wider than 3000
    EXPECT_EQ(view.columnWidths.at(1), 3001 / 7);
}

// ---- activation and deactivation

TEST_F(ComparisonControllerTest, ActivationListsTheFolderAndTestsEveryRowAgainstRowOne) {
    writeThree();
    platform.caption = "Titrex - [/data/a.txa]";
    // The pointer is already busy when activation starts, and activation has to end that.
    // "busy(off)" must be the last call, after the refresh, so that the hourglass stays until the
    // table is shown.
    platform.busyOn = true;  // the Compare command's hourglass
    controller.activated();

    EXPECT_EQ(platform.calls.front(), "caption(Titrex - Comparisons of the Ratio of Proportions)");
    EXPECT_EQ(platform.calls[1], "view.suspendRedraw");
    EXPECT_EQ(platform.calls.back(), "busy(off)");
    EXPECT_EQ(platform.calls[platform.calls.size() - 2], "view.refresh");
    EXPECT_FALSE(view.redrawSuspended);

    ASSERT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
    EXPECT_EQ(grid().rowColour(2), kOtherRowColour);
    EXPECT_EQ(grid().rowColour(3), kOtherRowColour);
    // Row 1 has empty result columns; the others are tested against it.
    const std::string firstLog = grid().cellText(1, kColumnLogProportion);
    // The folder's listing order is not fixed, so neither is the file in row 1, and the expected
    // differences cannot be written down. Each row is compared with a fresh two-row table of row 1
    // and itself. The vector counts from 0, hence `row - 1`.
    for (int row = 2; row <= 3; ++row) {
        ComparisonTable pair{{grid().table().rows[0], grid().table().rows[static_cast<std::size_t>(row - 1)]}};
        subCompareRows(pair, 1);
        EXPECT_EQ(grid().cellText(row, kColumnDifference), pair.rows[1].difference) << row;
        EXPECT_FALSE(grid().cellText(row, kColumnTwoTailed).empty()) << row;
    }
    for (int c = kColumnDifference; c <= kColumnTwoTailed; ++c) EXPECT_EQ(grid().cellText(1, c), "") << c;
    EXPECT_NE(rowOf("a.txa"), 0);
    EXPECT_EQ(grid().cellText(rowOf("b.txa"), kColumnAnalysisName), "Spleen day 14");
    EXPECT_EQ(grid().cellText(rowOf("b.txa"), kColumnSeLog), "0.1500");
}

// Activation keeps the former caption and deactivation puts it back. Redrawing is switched off
// last and stays off until the next activation, so the blank rows are not drawn.
TEST_F(ComparisonControllerTest, DeactivationRestoresTheCaptionAndLeaves100BlankRowsUndrawn) {
    writeThree();
    platform.caption = "Titrex - [/data/a.txa]";
    controller.activated();
    controller.deactivated();
    EXPECT_EQ(platform.caption, "Titrex - [/data/a.txa]");
    EXPECT_EQ(grid().rowCount(), 100);
    EXPECT_EQ(lastRowWithText(grid().table()), 0);
    for (int row = 1; row <= 100; ++row) ASSERT_EQ(grid().rowColour(row), kOtherRowColour) << row;
    EXPECT_TRUE(view.redrawSuspended);
    EXPECT_EQ(platform.calls.back(), "view.suspendRedraw");
}

TEST_F(ComparisonControllerTest, AnEmptyFolderGivesAnEmptyTableWithNoCurrentRow) {
    // The content is a good report, so only the file's extension can keep it out of the table.
    writeFile("notes.txt", reportHead("Not listed", "-5.00000", "0.1000"));
    controller.activated();
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(grid().currentRow(), 0);
    EXPECT_FALSE(view.redrawSuspended);
}

TEST_F(ComparisonControllerTest, OneAnalysisIsTheComparisonRowWithEmptyResults) {
    writeAnalysis("only.txa", "Only", "-5.00000", "0.1000");
    controller.activated();
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
    EXPECT_EQ(grid().cellText(1, kColumnRatio), "");
}

// The extension matches in any letter case but must end the name, so "spleen.txa.bak" is left out.
// The whole path is put into lower case, the folder included. The names are sorted before the
// check because the listing order can vary.
TEST_F(ComparisonControllerTest, NamesInAnyLetterCaseAreListedWithTheirPathsInLowerCase) {
    writeAnalysis("Spleen.TXA", "Upper", "-5.00000", "0.1000");
    writeAnalysis("thymus.Txa", "Mixed", "-5.50000", "0.1500");
    writeAnalysis("ctl.txa", "Lower", "-6.00000", "0.2000");
    writeAnalysis("spleen.txa.bak", "Not listed", "-6.00000", "0.2000");
    // A folder whose name ends in .txa must not be taken for an analysis.
    std::filesystem::create_directory(path("folder.txa"));
    controller.activated();
    std::vector<std::string> names = column(kColumnFilename);
    std::sort(names.begin(), names.end());
    const std::string folder = lowerCaseText(m_temp.path());
    EXPECT_EQ(names, (std::vector<std::string>{folder + "/ctl.txa", folder + "/spleen.txa", folder + "/thymus.txa"}));
}

// Each bad file fails in its own way: no results, no text at all, a report cut off before the
// S.E., a word in place of a number, and no permission to read. Listing a folder must pass over
// them silently, or one stray file would bring up a message at each activation.
TEST_F(ComparisonControllerTest, FilesThatGiveNoRowArePassedOverWithoutAMessage) {
    writeAnalysis("good.txa", "Good", "-5.00000", "0.1000");
    writeFile("data.txa", "Analysis Name: Data only\r\nRow\t\tDose\r\n1\t\t100\r\n");
    // The length is given because the bytes include zeros; without it the string would end at the
    // first of them.
    writeFile("foreign.txa", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
    writeFile("short.txa", "    Log Proportion:          -6.37363       S.E.\r\n");
    writeFile("word.txa", reportHead("Word", "minus six", "0.1000"));
    writeAnalysis("locked.txa", "Locked", "-6.00000", "0.2000");
    ::chmod(path("locked.txa").c_str(), 0);
    controller.activated();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_NE(rowOf("good.txa"), 0);
    for (const char* name : {"data.txa", "foreign.txa", "short.txa", "word.txa"}) EXPECT_EQ(rowOf(name), 0) << name;
    // A file that cannot be read gives no row (a superuser can read it, and
    // it is then listed).
    EXPECT_EQ(rowOf("locked.txa") != 0, ::access(path("locked.txa").c_str(), R_OK) == 0);
    // Only good.txa is sure to be listed. The unreadable file adds a second row when the tests run
    // as a superuser, so the count follows from what was found above.
    EXPECT_EQ(grid().rowCount(), rowOf("locked.txa") != 0 ? 2 : 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
}

// 150 files are more than the 100 blank rows an inactive table holds, so that number must not
// limit the listing. Only three log proportions are used, so some rows differ from row 1 by 0, and
// they too must get a p-value.
TEST_F(ComparisonControllerTest, MoreThanAHundredAnalysesAreAllListedAndTested) {
    const char* const logs[] = {"-5.00000", "-6.00000", "-7.00000"};
    for (int i = 0; i < 150; ++i) {
        const std::string number = std::to_string(i);
        writeAnalysis(std::string("assay-").append(number).append(".txa"), std::string("Assay ").append(number),
                      logs[i % 3], "0.1000");
    }
    controller.activated();
    ASSERT_EQ(grid().rowCount(), 150);
    EXPECT_EQ(lastRowWithText(grid().table()), 150);
    for (int row = 2; row <= 150; ++row) ASSERT_FALSE(grid().cellText(row, kColumnTwoTailed).empty()) << row;
    EXPECT_NE(rowOf("assay-149.txa"), 0);
}

TEST_F(ComparisonControllerTest, EveryActivationRebuildsTheTableFromTheFolder) {
    writeThree();
    controller.activated();
    settings.confirmDelete = false;
    // With no selection this removes the current row, and the open below adds a.txa at the end.
    // The table has three rows again, perhaps with a.txa twice, so the count alone would not show
    // a rebuild; the check of the names does.
    controller.subEditDelete();
    platform.openAnswers.push_back(path("a.txa"));
    controller.subFileOpen();
    ASSERT_EQ(grid().rowCount(), 3);
    controller.deactivated();
    controller.activated();
    EXPECT_EQ(grid().rowCount(), 3);
    for (const char* name : {"a.txa", "b.txa", "c.txa"}) EXPECT_NE(rowOf(name), 0) << name;
}

// ---- the current row

TEST_F(ComparisonControllerTest, MovingToAnotherRowMakesItTheComparisonRow) {
    activateWithThreeInOrder();
    EXPECT_EQ(grid().cellText(2, kColumnDifference), "0.50000");  // a - b
    // The new comparison row changes the results of each row: row 1 turns from untested to
    // -0.50000 and row 2 loses its 0.50000.
    controller.currentRowMoved(2);
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(grid().rowColour(1), kOtherRowColour);
    EXPECT_EQ(grid().rowColour(2), kComparisonRowColour);
    EXPECT_EQ(grid().rowColour(3), kOtherRowColour);
    EXPECT_EQ(grid().cellText(1, kColumnDifference), "-0.50000");  // b - a
    EXPECT_EQ(grid().cellText(3, kColumnDifference), "0.50000");   // b - c
    EXPECT_EQ(grid().cellText(2, kColumnDifference), "");
    // Colours and results change while redrawing is off, so no half-changed table is seen. No
    // refresh or busy pointer belongs to this path.
    EXPECT_EQ(platform.calls, (Calls{"view.suspendRedraw", "view.resumeRedraw"}));
}

// Row 1 is the comparison row already, and 0 is no row. Both leave the table as it is without a
// single call, so moving between the cells of one row costs nothing.
TEST_F(ComparisonControllerTest, MovingWithinTheComparisonRowRecomputesNothing) {
    activateWithThreeInOrder();
    controller.currentRowMoved(1);
    controller.currentRowMoved(0);
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
}

// ---- delete

struct DeleteCase {
    const char* name;
    bool confirm;
    std::optional<GridBlock> selection;
    int answer;
    const char* question;  // "" for none
    std::vector<std::string> remaining;
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ComparisonDeleteTest : public ComparisonControllerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ComparisonDeleteTest, AsksThenDeletesAndMakesRowOneTheComparisonRow) {
    const DeleteCase& c = GetParam();
    activateWithThreeInOrder();
    // The current row is moved away from 1 first; otherwise the check that a delete resets it to 1
    // would pass even if nothing reset it.
    controller.currentRowMoved(2);
    settings.confirmDelete = c.confirm;
    view.selection = c.selection;
    platform.messageAnswers = {c.answer};
    controller.subEditDelete();
    // The recorded call joins the box's text, title and style with bars, so the question is
    // checked in full. An empty question means that no box may appear.
    if (*c.question == '\0')
        EXPECT_TRUE(platform.messages.empty());
    else
        EXPECT_EQ(platform.callsStartingWith("messageBox"), Calls{std::string("messageBox(") + c.question + ")"});
    EXPECT_EQ(column(kColumnAnalysisName), c.remaining);
    if (c.remaining.size() == 3) {
        EXPECT_EQ(grid().currentRow(), 2);  // nothing changed
        return;
    }
    if (c.remaining.empty()) {
        EXPECT_EQ(grid().currentRow(), 0);
        return;
    }
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
    for (int row = 2; row <= grid().rowCount(); ++row) EXPECT_EQ(grid().rowColour(row), kOtherRowColour);
    // Row 1 may have held results before the delete. As comparison row it must be blank, and the
    // row after it must have been tested again.
    EXPECT_EQ(grid().cellText(1, kColumnDifference), "");
    if (grid().rowCount() > 1) {
        EXPECT_FALSE(grid().cellText(2, kColumnDifference).empty());
    }
    EXPECT_EQ(platform.calls.back(), "view.refresh");
}

// A block holds its first and last row, then its first and last column. The first flag says
// whether whole rows are selected; the delete key acts only when it is set.
const GridBlock kRowsTwoToThree{2, 3, 1, 9, true, false};
// Three cells of one row. The delete command takes the whole row they stand in, while the delete
// key leaves them alone.
const GridBlock kCellsOfRowThree{3, 3, 2, 4, false, false};
const GridBlock kEveryRow{1, 3, 1, 9, true, true};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonDeleteTest,
    ::testing::Values(
        DeleteCase{"CurrentRowYes", true, std::nullopt, kAnswerYes, "Delete the current row?|DELETE ROW?|36",
                   {"Spleen day 7", "Thymus"}},
        DeleteCase{"CurrentRowNo", true, std::nullopt, kAnswerNo, "Delete the current row?|DELETE ROW?|36",
                   {"Spleen day 7", "Spleen day 14", "Thymus"}},
        DeleteCase{"BlockOfRows", true, kRowsTwoToThree, kAnswerYes, "Delete 2 rows?|DELETE ROWS?|36",
                   {"Spleen day 7"}},
        DeleteCase{"BlockInOneRowStillPlural", true, kCellsOfRowThree, kAnswerYes, "Delete 1 rows?|DELETE ROWS?|36",
                   {"Spleen day 7", "Spleen day 14"}},
        DeleteCase{"EveryRow", true, kEveryRow, kAnswerYes, "Delete 3 rows?|DELETE ROWS?|36", {}},
        DeleteCase{"NoConfirmation", false, std::nullopt, kAnswerNo, "", {"Spleen day 7", "Thymus"}}),
    [](const ::testing::TestParamInfo<DeleteCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(ComparisonControllerTest, DeletingABlockWithoutTheComparisonRowStillResetsItToRowOne) {
    activateWithThreeInOrder();
    controller.currentRowMoved(3);
    view.selection = GridBlock{1, 2, 1, 9, true, false};
    controller.subEditDelete();
    EXPECT_EQ(column(kColumnAnalysisName), (std::vector<std::string>{"Thymus"}));
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
}

// The question comes even when there is no row to delete. After it nothing else is called, so the
// table is neither computed nor drawn again.
TEST_F(ComparisonControllerTest, DeleteOnAnEmptyTableAsksAndChangesNothing) {
    controller.activated();
    platform.calls.clear();
    controller.subEditDelete();
    EXPECT_EQ(platform.calls, (Calls{"messageBox(Delete the current row?|DELETE ROW?|36)"}));
    EXPECT_EQ(grid().rowCount(), 0);
}

// The key asks nothing even with ConfirmDelete on, unlike the delete command. The second press
// removes the last row, which must leave an empty table.
TEST_F(ComparisonControllerTest, TheDeleteKeyDeletesWholeRowsAtOnce) {
    activateWithThreeInOrder();
    view.selection = kRowsTwoToThree;
    controller.deleteKeyReleased();
    EXPECT_TRUE(platform.messages.empty());  // ConfirmDelete is on
    EXPECT_EQ(column(kColumnAnalysisName), (std::vector<std::string>{"Spleen day 7"}));
    view.selection = GridBlock{1, 1, 1, 9, true, true};
    controller.deleteKeyReleased();
    EXPECT_EQ(grid().rowCount(), 0);
}

// Without a block of whole rows the key does nothing: the current row is not taken in place of a
// selection, as the delete command would take it.
TEST_F(ComparisonControllerTest, TheDeleteKeyLeavesCellsAndTheCurrentRowAlone) {
    activateWithThreeInOrder();
    view.selection.reset();
    controller.deleteKeyReleased();
    view.selection = kCellsOfRowThree;
    controller.deleteKeyReleased();
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_TRUE(platform.calls.empty());
}

// ---- open

TEST_F(ComparisonControllerTest, OpenAddsARowAtTheEndAndTestsItAgainstTheCurrentRow) {
    activateWithThreeInOrder();
    controller.currentRowMoved(2);
    // A second folder, so that the change of the data folder can be seen: the dialog must start in
    // the old one, and the settings must hold the new one afterwards.
    const testing::TempFolder other;
    std::ofstream(other.file("Marrow.TXA"), std::ios::binary) << reportHead("Marrow", "-9.71156", "0.1431");
    platform.openAnswers.push_back(other.file("Marrow.TXA"));
    controller.subFileOpen();

    const FileDialogRequest& dialog = platform.dialogs.back();
    EXPECT_EQ(dialog.title, "Titrex Analysis File");
    EXPECT_EQ(dialog.filter, "Titrex Analysis Files (*.txa)|*.txa|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(dialog.defaultExtension, "txa");
    EXPECT_EQ(dialog.proposedName, "");
    EXPECT_EQ(dialog.startFolder, m_temp.path());
    EXPECT_TRUE(dialog.fileMustExist && dialog.pathMustExist && dialog.hideReadOnly);

    ASSERT_EQ(grid().rowCount(), 4);
    // The row shows the path in lower case, but the data folder in the settings keeps its letters
    // as they were, since it is used to find files again.
    EXPECT_EQ(grid().cellText(4, kColumnFilename), lowerCaseText(other.file("Marrow.TXA")));
    EXPECT_EQ(grid().rowColour(4), kOtherRowColour);
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(grid().cellText(4, kColumnDifference), "4.21156");  // -5.5 - -9.71156
    EXPECT_EQ(settings.dataDirectory, other.path());
}

TEST_F(ComparisonControllerTest, TheFirstRowOpenedIntoAnEmptyTableIsTheComparisonRow) {
    controller.activated();
    writeAnalysis("a.txa", "Spleen day 7", "-5.00000", "0.1000");
    platform.openAnswers.push_back(path("a.txa"));
    controller.subFileOpen();
    ASSERT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(grid().rowColour(1), kComparisonRowColour);
    // The table does not look for duplicates. The second row has the same log proportion as the
    // first, so the difference is 0 and the ratio is e^0 = 1.00000.
    platform.openAnswers.push_back(path("a.txa"));
    controller.subFileOpen();
    ASSERT_EQ(grid().rowCount(), 2);  // the same file twice: two identical rows
    EXPECT_EQ(grid().rowColour(2), kOtherRowColour);
    EXPECT_EQ(grid().cellText(2, kColumnRatio), "1.00000");
}

// The two cases differ in the data folder. A cancelled dialog leaves it alone; a confirmed one
// moves it to the chosen file's folder even though that file gives no row.
TEST_F(ComparisonControllerTest, ACancelledOpenOrAFileWithoutAReportAddsNothing) {
    activateWithThreeInOrder();
    const std::string folder = settings.dataDirectory;
    platform.openAnswers.push_back(std::nullopt);
    controller.subFileOpen();
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_EQ(settings.dataDirectory, folder);

    const testing::TempFolder other;
    std::ofstream(other.file("data.txt"), std::ios::binary) << "100\t3\t24\r\n";
    platform.openAnswers.push_back(other.file("data.txt"));
    controller.subFileOpen();
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(settings.dataDirectory, other.path());  // the dialog was confirmed
}

// Opening a FIFO for reading normally waits until something opens it for writing, which would
// freeze the window. The helper runs the command with no writer present, and the command must
// return by itself.
TEST_F(ComparisonControllerTest, OpenOfAFifoAddsNothingAndDoesNotWait) {
    activateWithThreeInOrder();
    const std::string fifo = path("pipe.txa");
    ASSERT_TRUE(testing::makeFifo(fifo));
    platform.openAnswers.push_back(fifo);
    ASSERT_TRUE(testing::returnsWithoutAWriter(fifo, [&] { controller.subFileOpen(); }));
    EXPECT_EQ(grid().rowCount(), 3);
    EXPECT_TRUE(platform.messages.empty());
}

// The 100 blank rows count as rows, so the new one is number 101. There is no comparison row while
// inactive, so it keeps the ordinary colour.
TEST_F(ComparisonControllerTest, WhileInactiveOpenAddsItsFileAfterTheBlankRows) {
    writeThree();
    controller.activated();
    controller.deactivated();
    platform.openAnswers.push_back(path("a.txa"));
    controller.subFileOpen();
    ASSERT_EQ(grid().rowCount(), 101);
    EXPECT_EQ(grid().cellText(101, kColumnAnalysisName), "Spleen day 7");
    EXPECT_EQ(grid().rowColour(101), kOtherRowColour);
}

// ---- save, print, copy

TEST_F(ComparisonControllerTest, SaveWritesTheReportAndOneMoreLineEnd) {
    activateWithThreeInOrder();
    controller.currentRowMoved(2);
    // The move to row 2 recorded its two redraw calls; without this line they would stand before
    // the save in the list checked below.
    platform.calls.clear();
    platform.saveAnswers.push_back(path("three.txc"));
    controller.subFileSave();

    const FileDialogRequest& dialog = platform.dialogs.back();
    EXPECT_EQ(dialog.title, "Titrex Comparison File");
    EXPECT_EQ(dialog.filter, "Titrex Comparison Files (*.txc)|*.txc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    EXPECT_EQ(dialog.defaultExtension, "txc");
    EXPECT_TRUE(dialog.overwritePrompt && dialog.pathMustExist && dialog.noReadOnlyReturn && dialog.hideReadOnly);
    EXPECT_FALSE(dialog.fileMustExist);

    const std::string bytes = testing::fileBytes(path("three.txc"));
    // The report is written for the current row, here 2, and the file has one line end more than
    // the report. The dashed rule at the end is therefore followed by "\r\n\r\n".
    EXPECT_EQ(bytes, subCompareReport(grid().table(), 2) + "\r\n");
    EXPECT_NE(bytes.find("Spleen day 14    -5.50000   0.15000\r\n===="), std::string::npos);
    EXPECT_TRUE(bytes.ends_with("-\r\n\r\n"));
    // The name offered comes from the last open dialog, c.txa. The busy pointer goes on only after
    // the dialog has closed, and the pause keeps it visible for a moment after a quick save.
    EXPECT_EQ(platform.calls, (Calls{"saveFileDialog(Titrex Comparison File|" + path("c.txa") + ")", "busy(on)",
                                     "pause(500)", "busy(off)"}));
    EXPECT_EQ(settings.dataDirectory, m_temp.path());
    EXPECT_TRUE(platform.messages.empty());
}

// Open and save share one remembered name. The second dialog offers first.txc but is cancelled,
// which clears the name, so the third offers an empty one.
TEST_F(ComparisonControllerTest, TheSaveDialogOffersTheLastNameItsDialogsReturned) {
    activateWithThreeInOrder();  // opened c.txa last
    platform.saveAnswers = {path("first.txc"), std::nullopt, path("second.txc")};
    controller.subFileSave();
    controller.subFileSave();
    controller.subFileSave();
    EXPECT_EQ(platform.callsStartingWith("saveFileDialog"),
              (Calls{"saveFileDialog(Titrex Comparison File|" + path("c.txa") + ")",
                     "saveFileDialog(Titrex Comparison File|" + path("first.txc") + ")",
                     "saveFileDialog(Titrex Comparison File|)"}));
    EXPECT_TRUE(std::filesystem::exists(path("second.txc")));
}

TEST_F(ComparisonControllerTest, SavingAnEmptyTableWritesTheHeadingsAndABlankComparisonRow) {
    controller.activated();
    platform.saveAnswers.push_back(path("empty.txc"));
    controller.subFileSave();
    // An empty table has no current row, hence the 0. The report still has its headings, a blank
    // comparison line and the rule.
    EXPECT_EQ(testing::fileBytes(path("empty.txc")), subCompareReport({}, 0) + "\r\n");
}

TEST_F(ComparisonControllerTest, AFailedSaveSaysSoWithTheNormalPointer) {
    activateWithThreeInOrder();
    std::ofstream(path("old.txc"), std::ios::binary) << "the comparison of last week";
    const std::string missing = path("no-such-folder/three.txc");
    platform.saveAnswers.push_back(missing);
    controller.subFileSave();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
    EXPECT_EQ(platform.messages[0].style, kStyleExclamationOk);
    // `rfind` with position 0 can match only at the start, so 0 means that the message begins with
    // this text. What follows it is left open.
    EXPECT_EQ(
        platform.messages[0].text.rfind("The Titrex comparison file was not saved:\r\n\r\n" + missing + "\r\n\r\n", 0),
        0u);
    const Calls calls = platform.calls;
    ASSERT_GE(calls.size(), 2u);
    // The message box is the last call and the pointer is reset just before it, so the user does
    // not answer the box under an hourglass. A failed save also has no pause.
    EXPECT_EQ(calls[calls.size() - 2], "busy(off)");
    EXPECT_FALSE(platform.busyOn);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ComparisonControllerTest, PrintSendsALandscapePageWithTitleDateAndReport) {
    activateWithThreeInOrder();
    controller.subFilePrint();
    ASSERT_EQ(platform.printed.size(), 1u);
    const PrintJob& job = platform.printed[0];
    EXPECT_EQ(job.orientation, PageOrientation::Landscape);
    EXPECT_EQ(job.originOffsetTwips, 0);
    const PrintFont title{"Arial", 16, true}, date{"Arial", 10, false}, body{"Courier New", 10, false};
    ASSERT_GE(job.lines.size(), 5u);
    EXPECT_EQ(job.lines[0], (PrintLine{title, "Titrex - Comparisons of the Ratio of Proportions"}));
    EXPECT_EQ(job.lines[1], (PrintLine{date, ""}));
    EXPECT_EQ(job.lines[2], (PrintLine{date, "December 18, 2026"}));
    EXPECT_EQ(job.lines[3], (PrintLine{date, ""}));
    EXPECT_EQ(job.lines[4], (PrintLine{date, ""}));
    std::string printed;
    // The first five lines are the title, the date and the blank lines around it. From there on
    // each report line is one printed line without its line end, so joining them with "\r\n" must
    // give back the report exactly.
    for (std::size_t i = 5; i < job.lines.size(); ++i) {
        EXPECT_EQ(job.lines[i].font, body) << i;
        printed += job.lines[i].text + "\r\n";
    }
    EXPECT_EQ(printed, subCompareReport(grid().table(), 1));
    // The page goes out between the busy calls, after the dialog has been confirmed. The pause
    // follows the printing, as it does for a save.
    EXPECT_EQ(platform.calls, (Calls{"printDialog", "busy(on)", "print", "pause(500)", "busy(off)"}));
}

TEST_F(ComparisonControllerTest, ThePrintedDateHasTwoDigitsForItsDay) {
    activateWithThreeInOrder();
    // A day below 10 is needed to show the leading zero; the default date has the day 18.
    platform.date = {2026, 3, 9};
    controller.subFilePrint();
    ASSERT_GE(platform.printed.at(0).lines.size(), 3u);
    EXPECT_EQ(platform.printed[0].lines[2].text, "March 09, 2026");
}

TEST_F(ComparisonControllerTest, ACancelledPrintDialogPrintsNothing) {
    activateWithThreeInOrder();
    platform.printDialogAnswers = {false};
    controller.subFilePrint();
    // The dialog is the only call, so the pointer does not turn busy before the user has
    // confirmed.
    EXPECT_EQ(platform.calls, (Calls{"printDialog"}));
}

TEST_F(ComparisonControllerTest, APrintToAFileIsProposedInTheDataFolder) {
    activateWithThreeInOrder();
    // The file name is proposed when the dialog opens, so a cancelled one is enough to see it and
    // nothing needs to be printed.
    platform.printDialogAnswers = {false};
    controller.subFilePrint();
    ASSERT_EQ(platform.printFileProposals.size(), 1u);
    EXPECT_EQ(platform.printFileProposals[0], settings.dataDirectory + "/comparison.pdf");
}

TEST_F(ComparisonControllerTest, AFailedPrintSaysSoWithTheNormalPointer) {
    activateWithThreeInOrder();
    platform.printFailure = "The printer \"lab\" could not start the print job.";
    controller.subFilePrint();
    // As with a failed save, the pointer is reset before the box appears, and the pause is left
    // out. The platform's own reason forms the second part of the message.
    EXPECT_EQ(platform.calls,
              (Calls{"printDialog", "busy(on)", "print", "busy(off)",
                     "messageBox(The Titrex comparison was not printed:\r\n\r\nThe printer \"lab\" could not start "
                     "the print job.|NOT PRINTED|48)"}));
}

TEST_F(ComparisonControllerTest, CopyPutsTheTableOnTheClipboard) {
    activateWithThreeInOrder();
    controller.subFileCopy();
    EXPECT_EQ(platform.clipboard, comparisonClipboardText(grid().table()));
    // The comparison row has no results, so its four filled cells are followed by five empty ones
    // and the line ends in five TABs.
    EXPECT_EQ(platform.clipboard.substr(0, platform.clipboard.find("\r\n")),
              path("a.txa") + "\tSpleen day 7\t-5.00000\t0.1000\t\t\t\t\t");
    EXPECT_EQ(platform.calls, (Calls{"busy(on)", "setClipboardText", "pause(500)", "busy(off)"}));
    // Leaving and returning fills the table from the folder again; then each row is deleted.
    // Copying the empty table must replace the earlier clipboard text with an empty one, not leave
    // it there.
    controller.deactivated();
    controller.activated();
    settings.confirmDelete = false;
    view.selection = kEveryRow;
    controller.subEditDelete();
    controller.subFileCopy();
    EXPECT_EQ(platform.clipboard, "");
}

// runCommand answers whether it knows the name, not whether the command did anything: the
// cancelled print still gives true. The counts below show that each name reached its own command
// once, and a name it does not know gives false.
TEST_F(ComparisonControllerTest, TheCommandsRunByName) {
    activateWithThreeInOrder();
    platform.printDialogAnswers = {false};
    for (const char* name : {"subFileCopy", "subFilePrint", "subFileOpen", "subFileSave", "subEditDelete"})
        EXPECT_TRUE(controller.runCommand(name)) << name;
    EXPECT_FALSE(controller.runCommand("subAnalyze"));
    EXPECT_FALSE(controller.runCommand("subDropCut"));
    EXPECT_EQ(platform.callsStartingWith("setClipboardText").size(), 1u);
    EXPECT_EQ(platform.callsStartingWith("printDialog").size(), 1u);
    EXPECT_EQ(platform.callsStartingWith("openFileDialog").size(), 1u);
    EXPECT_EQ(platform.callsStartingWith("saveFileDialog").size(), 1u);
    EXPECT_EQ(platform.callsStartingWith("messageBox(Delete the current row?").size(), 1u);
}

}  // namespace
}  // namespace titrex
