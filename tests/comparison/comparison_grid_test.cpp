/*
 * Checks the comparison grid from two sides: the state it reports when asked, and the calls a
 * listener receives as it changes. The fixture fills a grid with the three example analyses, and
 * the recording listener turns each call into a short text, so comparing one list covers the kind,
 * range and order of the calls together. Rows and columns count from 1, and an emptied table has
 * current row 0.
 */
#include "comparison/comparison_grid.h"

#include <gtest/gtest.h>

#include "comparison_fixtures.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

// Records what a view of the grid is told, in order.
class RecordingListener : public ComparisonGridListener {
public:
    Calls calls;
    void tableAboutToBeReset() override { calls.push_back("aboutToReset"); }
    void tableReset() override { calls.push_back("reset"); }
    void rowsAboutToBeInserted(int first, int last) override { calls.push_back(range("aboutToInsert", first, last)); }
    void rowsInserted() override { calls.push_back("inserted"); }
    void rowsAboutToBeRemoved(int first, int last) override { calls.push_back(range("aboutToRemove", first, last)); }
    void rowsRemoved() override { calls.push_back("removed"); }
    void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override {
        calls.push_back(range("cells", firstRow, lastRow) + range("", firstColumn, lastColumn));
    }
    void currentRowChanged() override { calls.push_back("current"); }

private:
    static std::string range(const std::string& what, int first, int last) {
        return what + "(" + std::to_string(first) + "," + std::to_string(last) + ")";
    }
};

class ComparisonGridTest : public ::testing::Test {
protected:
    ComparisonGridTest() {
        grid.setRows(testing::exampleTable().rows);
        // Attached after setRows, so nothing told while filling the grid gets into the record.
        grid.setListener(&listener);
    }
    ComparisonGrid grid;
    RecordingListener listener;
};

TEST_F(ComparisonGridTest, DeletingTheCurrentRowsEndKeepsTheCurrentRowInTheTable) {
    grid.setCurrentRow(3);
    listener.calls.clear();
    // The range is cut to the rows that exist: 2 to 7 of three rows is told as 2 to 3. Current row
    // 3 goes with them, so row 1 takes over, and that is told after the removal has ended.
    grid.deleteRows(2, 7);
    EXPECT_EQ(listener.calls, (Calls{"aboutToRemove(2,3)", "removed", "current"}));
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.currentRow(), 1);
    grid.deleteRows(1, 1);
    EXPECT_EQ(grid.currentRow(), 0);
    grid.deleteRows(1, 1);  // nothing left: nothing told
    EXPECT_EQ(listener.calls.back(), "current");
}

TEST_F(ComparisonGridTest, CuttingDropsTheBlankRowsAfterTheLastText) {
    grid.appendRow({}, kOtherRowColour);
    grid.appendRow({}, kOtherRowColour);
    EXPECT_EQ(listener.calls, (Calls{"aboutToInsert(4,4)", "inserted", "aboutToInsert(5,5)", "inserted"}));
    grid.cutToLastRowWithText();
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(listener.calls.back(), "removed");
}

TEST_F(ComparisonGridTest, ColoursFollowTheirRowsAndEachChangeIsTold) {
    grid.paintComparisonRow(2);
    EXPECT_EQ(grid.rowColour(1), kOtherRowColour);
    EXPECT_EQ(grid.rowColour(2), kComparisonRowColour);
    grid.deleteRows(1, 1);
    // Old row 2 has moved up with its colour, which is why painting row 1 next changes nothing.
    EXPECT_EQ(grid.rowColour(1), kComparisonRowColour);
    grid.paintRow(1, kComparisonRowColour);  // unchanged: not told
    grid.paintRow(2, kComparisonRowColour);
    EXPECT_EQ(listener.calls, (Calls{"cells(1,3)(1,9)", "aboutToRemove(1,1)", "removed", "cells(2,2)(1,9)"}));
}

TEST_F(ComparisonGridTest, ComparingTellsTheResultColumnsOfTheRowsWithText) {
    grid.appendRow({}, kOtherRowColour);
    listener.calls.clear();
    // Blank row 4 stays outside the told range. Row 2 against row 1 gives exp(0.5 ± 1.96 ×
    // 0.180278), the interval below.
    grid.compareRows(1);
    EXPECT_EQ(listener.calls, (Calls{"cells(1,3)(5,9)"}));
    EXPECT_EQ(grid.cellText(2, kColumnInterval), "1.15796 to 2.34748");
    // Row 9 lies beyond the four rows and reads as empty text.
    EXPECT_EQ(grid.cellText(9, kColumnInterval), "");
}

TEST_F(ComparisonGridTest, BlankRowsAreAllInTheOtherColour) {
    grid.paintComparisonRow(1);
    grid.setCurrentRow(2);
    listener.calls.clear();
    grid.setBlankRows(100);
    // Current row 2 still exists among the 100 rows, so no "current" call follows.
    EXPECT_EQ(listener.calls, (Calls{"aboutToReset", "reset"}));
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.rowColour(1), kOtherRowColour);
    EXPECT_EQ(grid.currentRow(), 2);
    grid.setCurrentRow(500);
    EXPECT_EQ(grid.currentRow(), 100);
}

}  // namespace
}  // namespace titrex
