#include "analysis/data_grid.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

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
    grid.setCellText(50, 4, "");
    EXPECT_EQ(grid.lastDataRow(), 10);
    grid.setCellText(10, 1, " ");  // a blank is text too
    EXPECT_EQ(grid.lastDataRow(), 10);
    grid.clearBlock(1, 100, 1, 4);
    EXPECT_EQ(grid.lastDataRow(), 0);
}

TEST(DataGrid, LabelsAndCaptionsAreNotData) {
    DataGrid grid;
    grid.setCellText(70, 0, "x");
    grid.setCellText(0, 2, "Cells");
    EXPECT_EQ(grid.lastDataRow(), 0);
}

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
    EXPECT_EQ(grid.currentRow(), 50);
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
    grid.pasteText("100\t3\t24\r\n1000\t12\t24\tpilot\textra\tmore\r\n", 2, 1);
    EXPECT_EQ(grid.cellText(2, 1), "100");
    EXPECT_EQ(grid.cellText(2, 3), "24");
    EXPECT_EQ(grid.cellText(3, 2), "12");
    EXPECT_EQ(grid.cellText(3, 4), "pilot");  // fields past Comments are dropped
    EXPECT_EQ(grid.lastDataRow(), 3);          // the final CR LF starts no line
    EXPECT_EQ(grid.cellText(2, 0), "2");       // the label column is left alone
}

TEST(DataGrid, PasteOverwritesWithEmptyFieldsAndLeavesCellsPastTheLine) {
    DataGrid grid;
    grid.pasteText("1\t2\t3\t4", 1, 1);
    grid.pasteText("\t9", 1, 1);
    EXPECT_EQ(grid.cellText(1, 1), "");
    EXPECT_EQ(grid.cellText(1, 2), "9");
    EXPECT_EQ(grid.cellText(1, 3), "3");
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
    grid.pasteText("1\r\n2\r\n3", 99, 1);
    EXPECT_EQ(grid.rowCount(), 101);
    EXPECT_EQ(grid.cellText(101, 1), "3");
    EXPECT_EQ(grid.lastDataRow(), 101);
}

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
    grid.insertRows(3, 2);
    EXPECT_EQ(grid.rowCount(), 102);
    EXPECT_EQ(grid.cellText(2, 1), "a");
    EXPECT_EQ(grid.cellText(7, 1), "b");
    EXPECT_EQ(grid.lastDataRow(), 102);
    grid.deleteRows(100, 102);
    EXPECT_EQ(grid.rowCount(), 102);
    EXPECT_EQ(grid.lastDataRow(), 7);
    grid.deleteRows(1, 4);
    EXPECT_EQ(grid.cellText(3, 1), "b");
    EXPECT_EQ(grid.lastDataRow(), 3);
    EXPECT_EQ(grid.cellText(102, 1), "");
}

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
    for (int row = 100'000; row >= 1; --row) {
        grid.setCellText(row, 1, "");
        sum += grid.lastDataRow();
    }
    EXPECT_EQ(sum, 100'000LL * 99'999 / 2);
    EXPECT_EQ(grid.lastDataRow(), 0);
}

}  // namespace
}  // namespace titrex
