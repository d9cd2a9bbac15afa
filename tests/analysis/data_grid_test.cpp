/*
 * Holds DataGrid to its contract: row 0 shows captions, column 0 shows labels, and the other cells
 * carry the data that lastDataRow reports. Most tests take one operation at a time, from single
 * cells through pastes and blocks to inserted and deleted rows, and check what it does to the
 * texts, the row count and the last data row. Others use very long texts and a very large grid.
 * The final test applies random edits to a grid and to a plain vector of rows side by side and
 * compares the two after every step.
 */
#include "analysis/data_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

// The caption row is not part of rowCount, so valid rows run from 0 to 100. Reading outside the
// grid gives an empty text, the same answer as an empty cell inside it.
TEST(DataGrid, StartsWithCaptionsLabelsAndNoData) {
    const DataGrid grid;
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.lastDataRow(), 0);
    const DataGrid::Captions expected = {"Row", "Dose", "Responses", "Tested", "Comments"};
    for (int column = 0; column <= 4; ++column) EXPECT_EQ(grid.cellText(0, column), expected[column]);
    EXPECT_EQ(grid.cellText(1, 0), "1");
    EXPECT_EQ(grid.cellText(100, 0), "100");
    EXPECT_EQ(grid.cellText(101, 0), "");
    EXPECT_EQ(grid.cellText(5, 2), "");
}

TEST(DataGrid, LastDataRowFollowsWritesAndClears) {
    DataGrid grid;
    grid.setCellText(50, 4, "note");
    grid.setCellText(10, 1, "100");
    EXPECT_EQ(grid.lastDataRow(), 50);
    // Emptying the last filled row makes the grid fall back to the nearest row above that still
    // has text, here row 10.
    grid.setCellText(50, 4, "");
    EXPECT_EQ(grid.lastDataRow(), 10);
    grid.setCellText(10, 1, " ");  // a blank is text too
    EXPECT_EQ(grid.lastDataRow(), 10);
    grid.clearBlock(1, 100, 1, 4);
    EXPECT_EQ(grid.lastDataRow(), 0);
}

// If labels counted as data, a new grid would already report row 100.
TEST(DataGrid, LabelsAndCaptionsAreNotData) {
    DataGrid grid;
    grid.setCellText(70, 0, "x");
    grid.setCellText(0, 2, "Cells");
    EXPECT_EQ(grid.lastDataRow(), 0);
}

// A write to a single cell does not add rows, unlike a paste that runs past the end.
TEST(DataGrid, CellsOutsideTheGridIgnoreWrites) {
    DataGrid grid;
    grid.setCellText(101, 1, "100");
    grid.setCellText(3, 5, "x");
    grid.setCellText(-1, 1, "x");
    EXPECT_EQ(grid.lastDataRow(), 0);
    EXPECT_EQ(grid.cellText(3, 5), "");
    EXPECT_EQ(grid.rowCount(), 100);
}

TEST(DataGrid, ShrinkingDropsRowsAndTheirData) {
    DataGrid grid;
    grid.setCellText(90, 1, "100");
    grid.setCellText(30, 3, "24");
    grid.setCurrentCell(95, 2);
    grid.setRowCount(50);
    EXPECT_EQ(grid.lastDataRow(), 30);
    // The current cell has to stay inside the grid, so row 95 is pulled back to the new last row.
    EXPECT_EQ(grid.currentRow(), 50);
    // Growing again must not bring back what shrinking dropped: row 90 exists once more, but
    // empty.
    grid.setRowCount(200);
    EXPECT_EQ(grid.cellText(90, 1), "");
    EXPECT_EQ(grid.cellText(150, 0), "");  // unlabelled until renumbered
    grid.renumberRows();
    EXPECT_EQ(grid.cellText(150, 0), "150");
    EXPECT_EQ(grid.cellText(200, 0), "200");
}

TEST(DataGrid, PasteSpreadsLinesOverRowsAndFieldsOverColumns) {
    DataGrid grid;
    grid.setCellText(3, 4, "old comment");
    // The second line has six fields. Starting at column 1, the first four reach columns 1 to 4
    // and the other two have no column to go to.
    grid.pasteText("100\t3\t24\r\n1000\t12\t24\tpilot\textra\tmore\r\n", 2, 1);
    EXPECT_EQ(grid.cellText(2, 1), "100");
    EXPECT_EQ(grid.cellText(2, 3), "24");
    EXPECT_EQ(grid.cellText(3, 2), "12");
    EXPECT_EQ(grid.cellText(3, 4), "pilot");  // fields past Comments are dropped
    EXPECT_EQ(grid.lastDataRow(), 3);         // the final CR LF starts no line
    EXPECT_EQ(grid.cellText(2, 0), "2");      // the label column is left alone
}

TEST(DataGrid, PasteOverwritesWithEmptyFieldsAndLeavesCellsPastTheLine) {
    DataGrid grid;
    grid.pasteText("1\t2\t3\t4", 1, 1);
    // This line is an empty field and a 9. The empty field overwrites the 1, the 9 replaces the 2,
    // and the line has no third field, so the 3 stays.
    grid.pasteText("\t9", 1, 1);
    EXPECT_EQ(grid.cellText(1, 1), "");
    EXPECT_EQ(grid.cellText(1, 2), "9");
    EXPECT_EQ(grid.cellText(1, 3), "3");
    // An empty text counts as no line at all rather than as a line with one empty field, so it
    // clears nothing.
    grid.pasteText("", 1, 1);
    EXPECT_EQ(grid.cellText(1, 2), "9");
}

TEST(DataGrid, PasteAtColumnZeroFillsLabelsAndPasteGrowsTheGrid) {
    DataGrid grid;
    grid.pasteText("7\t100\t3\t24\tx\r\n8\t200\t5\t24\ty", 99, 0);
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.cellText(99, 0), "7");
    EXPECT_EQ(grid.cellText(100, 4), "y");
    grid.pasteText("5\r\n", 100, 1);  // a final line end adds no row
    EXPECT_EQ(grid.rowCount(), 100);
    // Three lines from row 99 need rows 99 to 101, one more than the grid has.
    grid.pasteText("1\r\n2\r\n3", 99, 1);
    EXPECT_EQ(grid.rowCount(), 101);
    EXPECT_EQ(grid.cellText(101, 1), "3");
    EXPECT_EQ(grid.lastDataRow(), 101);
}

// Texts read from the grid stay good for a write into it, even one that
// moves its buffer.
TEST(DataGrid, ANumberedPasteLabelsTheDataRowsItWrites) {
    // With the last argument true, each data row written gets its own row number as label, even
    // though the paste starts at column 1. Three lines from row 0 fill rows 0 to 2, so the two-row
    // grid does not grow. The second paste starts at row 2, so its second line is labelled 3, by
    // its place in the grid and not in the paste.
    DataGrid grid;
    grid.setRowCount(2);
    grid.setCellText(1, 0, "stale");
    grid.pasteText("Cells\tPos\r\n100\t3\r\n200\t5", 0, 1, true);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cellText(0, 0), "Row");  // the caption row keeps its label
    EXPECT_EQ(grid.cellText(0, 1), "Cells");
    EXPECT_EQ(grid.cellText(1, 0), "1");
    EXPECT_EQ(grid.cellText(2, 0), "2");
    EXPECT_EQ(grid.cellText(2, 2), "5");
    grid.pasteText("300\t7\r\n400\t8", 2, 1, true);  // the grid grows by the rows pasted
    EXPECT_EQ(grid.cellText(3, 0), "3");
    EXPECT_EQ(grid.cellText(3, 1), "400");
}

// The source text may lie in the very buffer that the write changes, so the grid must not lose it
// while making room. The TAB also shows a difference: setCellText stores it as part of one cell,
// while pasteText splits the same text there.
TEST(DataGrid, ACellsOwnTextCanBeWrittenBack) {
    DataGrid grid;
    grid.setCellText(1, 4, std::string(100000, 'c') + "\tsecond");
    grid.setCellText(2, 1, grid.cellText(1, 4));
    EXPECT_EQ(grid.cellText(2, 1), std::string(100000, 'c') + "\tsecond");
    grid.pasteText(grid.cellText(1, 4), 3, 3);  // two fields: Tested and Comments
    EXPECT_EQ(grid.cellText(3, 3), std::string(100000, 'c'));
    EXPECT_EQ(grid.cellText(3, 4), "second");
}

// The arguments are first and last row, then first and last column, all inclusive. Empty cells
// keep their TABs, so fields stay in their columns, and the last row gets no line end.
TEST(DataGrid, BlockTextJoinsCellsByTabAndRowsByCrLf) {
    DataGrid grid;
    grid.pasteText("100\t3\t24\r\n\t\t\tnote", 1, 1);
    EXPECT_EQ(grid.blockText(0, 2, 0, 4), "Row\tDose\tResponses\tTested\tComments\r\n1\t100\t3\t24\t\r\n2\t\t\t\tnote");
    EXPECT_EQ(grid.blockText(1, 1, 2, 3), "3\t24");
}

TEST(DataGrid, InsertAndDeleteRowsMoveDataAndKeepLastDataRow) {
    DataGrid grid;
    grid.setCellText(2, 1, "a");
    grid.setCellText(5, 1, "b");
    grid.setCellText(100, 1, "end");
    // Two rows go in before row 3: row 2 stays, row 5 becomes 7 and row 100 becomes 102.
    grid.insertRows(3, 2);
    EXPECT_EQ(grid.rowCount(), 102);
    EXPECT_EQ(grid.cellText(2, 1), "a");
    EXPECT_EQ(grid.cellText(7, 1), "b");
    EXPECT_EQ(grid.lastDataRow(), 102);
    // Deleting takes both ends of the range and fills up with empty rows at the bottom, so the row
    // count stays at 102. With the old last row gone, row 7 is the last with data; deleting rows 1
    // to 4 then moves it to row 3.
    grid.deleteRows(100, 102);
    EXPECT_EQ(grid.rowCount(), 102);
    EXPECT_EQ(grid.lastDataRow(), 7);
    grid.deleteRows(1, 4);
    EXPECT_EQ(grid.cellText(3, 1), "b");
    EXPECT_EQ(grid.lastDataRow(), 3);
    EXPECT_EQ(grid.cellText(102, 1), "");
}

// The configured captions are kept apart from the texts in row 0. A paste into row 0 changes what
// is shown, and showColumnCaptions copies the configured ones back over it.
TEST(DataGrid, ConfiguredCaptionsSurviveAReplacedCaptionRow) {
    DataGrid grid;
    grid.setColumnCaptions({"Nr", "Dosis", "Positiv", "Getestet", "Notiz"});
    EXPECT_EQ(grid.cellText(0, 2), "Positiv");
    grid.pasteText("Dose\tWells+\tWells", 0, 1);
    EXPECT_EQ(grid.cellText(0, 2), "Wells+");
    EXPECT_EQ(grid.columnCaptions()[2], "Positiv");
    grid.showColumnCaptions();
    EXPECT_EQ(grid.cellText(0, 2), "Positiv");
}

TEST(DataGrid, LastDataRowStaysCheapOnLargeGrids) {
    DataGrid grid;
    grid.setRowCount(100'000);
    for (int row = 1; row <= 100'000; ++row) grid.setCellText(row, 1, "1");
    // clearing from the bottom asks for the new last row after every clear
    long long sum = 0;
    // Searching the whole grid for each answer would take billions of steps here, and the test
    // would show it by its running time.
    for (int row = 100'000; row >= 1; --row) {
        grid.setCellText(row, 1, "");
        sum += grid.lastDataRow();
    }
    // After row r is cleared the last data row is r - 1, so the sum runs from 99,999 down to 0.
    // That is 4,999,950,000, too large for 32 bits, hence the long long.
    EXPECT_EQ(sum, 100'000LL * 99'999 / 2);
    EXPECT_EQ(grid.lastDataRow(), 0);
}

TITREX_GCC12_FALSE_RESTRICT_BEGIN
// The grid packs its rows into one buffer and compacts it as rows are
// rewritten; a plain table of strings, edited alike, must read the same
// after every step. Texts of 128 bytes or more take lengths of two bytes,
// and long ones make the buffer compact itself time and again.
TEST(DataGrid, PackedRowsReadAsAPlainTableUnderRandomEdits) {
    using Row = std::array<std::string, DataGrid::kColumnCount>;
    // The fixed seed repeats the same edits on each run with the same standard library, so a
    // reported step can be reached again. Adding or reordering calls of pick changes all edits
    // that follow.
    std::mt19937 random(20261218);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto someText = [&] {
        // One text in five is empty. Of the others a third have 128 to 1000 characters and the
        // rest 1 to 12, so short and long length fields mix within a row.
        const int length = pick(0, 4) == 0 ? 0 : pick(0, 2) == 0 ? pick(128, 1000) : pick(1, 12);
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + pick(0, 25));
        return text;
    };

    DataGrid grid;
    // Index 0 is the caption row, so the model has one element more than the grid has rows, and
    // indices match grid rows directly.
    std::vector<Row> model(101);
    model[0] = DataGrid::defaultCaptions();
    for (int row = 1; row <= 100; ++row) model[static_cast<std::size_t>(row)][0] = std::to_string(row);
    auto rowCount = [&] { return static_cast<int>(model.size()) - 1; };

    for (int step = 0; step < 2000; ++step) {
        const int action = pick(0, 9);
        if (action <= 4) {
            const int row = pick(0, rowCount()), column = pick(0, 4);
            const std::string text = someText();
            grid.setCellText(row, column, text);
            model[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        } else if (action == 5) {
            // Up to 30 lines may run past the last row and up to six fields past the last column,
            // so a paste can both grow the grid and lose fields.
            const int startRow = pick(1, rowCount()), startColumn = pick(0, 4), lines = pick(1, 30);
            std::string paste;
            for (int line = 0; line < lines; ++line) {
                if (line > 0) paste += "\r\n";
                const int fields = pick(1, 6);
                for (int field = 0; field < fields; ++field) {
                    // a last line of one empty field would make a final CR LF, which pastes no line
                    const std::string text = line == lines - 1 && field == 0 ? "x" + someText() : someText();
                    if (field > 0) paste += '\t';
                    paste += text;
                    const int row = startRow + line, column = startColumn + field;
                    // The row is added before the column is checked, and without a label, just as
                    // an unnumbered paste leaves new rows unlabelled.
                    if (row >= static_cast<int>(model.size())) model.resize(static_cast<std::size_t>(row) + 1);
                    if (column <= 4) model[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
                }
            }
            grid.pasteText(paste, startRow, startColumn);
        } else if (action == 6) {
            // Row 0 and column 0 may be part of the block, so captions and labels get cleared as
            // well.
            const int first = pick(0, rowCount()), last = std::min(rowCount(), first + pick(0, 40));
            const int firstColumn = pick(0, 4), lastColumn = pick(firstColumn, 4);
            grid.clearBlock(first, last, firstColumn, lastColumn);
            for (int row = first; row <= last; ++row)
                for (int column = firstColumn; column <= lastColumn; ++column)
                    model[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].clear();
        } else if (action == 7) {
            // Inserting at rowCount() + 1 is allowed and appends the rows at the end. Inserted
            // rows start without a label.
            const int row = pick(1, rowCount() + 1), count = pick(1, 20);
            grid.insertRows(row, count);
            model.insert(model.begin() + row, static_cast<std::size_t>(count), Row{});
        } else if (action == 8) {
            const int first = pick(1, rowCount()), last = std::min(rowCount(), first + pick(0, 20));
            grid.deleteRows(first, last);
            model.erase(model.begin() + first, model.begin() + last + 1);
            // The erased rows come back as empty ones at the end, since deleting leaves the grid's
            // row count as it was.
            model.resize(model.size() + static_cast<std::size_t>(last - first + 1));
        } else if (pick(0, 1) == 0) {
            // The new count may be smaller or larger than the present one. It also keeps the grid
            // from growing without end through the pastes and inserts.
            const int count = pick(50, 400);
            grid.setRowCount(count);
            model.resize(static_cast<std::size_t>(count) + 1);
        } else {
            grid.renumberRows();
            for (int row = 1; row <= rowCount(); ++row) model[static_cast<std::size_t>(row)][0] = std::to_string(row);
        }

        // ASSERT ends the test at the first difference, since all later steps would build on two
        // tables that no longer agree.
        ASSERT_EQ(grid.rowCount(), rowCount()) << "step " << step;
        // Worked out afresh from the model by a full scan, to check the grid's answer
        // independently. Column 0 and row 0 are left out because they hold no data.
        int lastDataRow = 0;
        for (int row = 0; row <= rowCount(); ++row) {
            const Row& cells = model[static_cast<std::size_t>(row)];
            for (int column = 0; column <= 4; ++column)
                ASSERT_EQ(grid.cellText(row, column), cells[static_cast<std::size_t>(column)])
                    << "step " << step << ", row " << row << ", column " << column;
            if (row > 0 && std::any_of(cells.begin() + 1, cells.end(), [](const std::string& t) { return !t.empty(); }))
                lastDataRow = row;
        }
        ASSERT_EQ(grid.lastDataRow(), lastDataRow) << "step " << step;
    }
}

TITREX_GCC12_FALSE_RESTRICT_END

}  // namespace
}  // namespace titrex
