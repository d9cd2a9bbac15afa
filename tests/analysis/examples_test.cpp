/*
 * Loads data files from the examples folder with loadAnalysisFile, each into an AnalysisDocument
 * of its own, and checks what the grid then shows. The parameterized test runs once per file in
 * the list at Files and compares the number of data rows, one dose, one tested count and the
 * captions. The plain test reads two comment cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/analysis_document.h"
#include "support/test_name.h"

namespace titrex {
namespace {

struct ExampleCase {
    std::string file;
    int rows;
    std::string firstDose;
    std::string lastTested;
    std::string doseCaption;  // row 0, column 1 after loading
};

class Examples : public ::testing::TestWithParam<ExampleCase> {};

// The shipped example files must keep loading into the columns they are meant for.
TEST_P(Examples, LoadIntoTheGrid) {
    const ExampleCase& example = GetParam();
    AnalysisDocument document;
    const LoadOutcome outcome =
        loadAnalysisFile(document, TITREX_TEST_DATA "/../../examples/" + example.file, AppendChoice::No);
    // Stops the test here on a refused file, since the cell checks below would only repeat that
    // failure; the loader's own reason is printed.
    ASSERT_TRUE(outcome.ok()) << outcome.reason;
    const DataGrid& grid = document.grid;
    EXPECT_EQ(grid.lastDataRow(), example.rows);
    EXPECT_EQ(grid.cellText(1, 1), example.firstDose);
    // Column 3 of the last row. For spleen-tab.txt this is row 4 with "24", so fields shifted by a
    // column fail here.
    EXPECT_EQ(grid.cellText(example.rows, 3), example.lastTested);
    EXPECT_EQ(grid.cellText(0, 1), example.doseCaption);
    EXPECT_EQ(grid.cellText(0, 0), "Row");
    EXPECT_EQ(grid.cellText(example.rows, 0), std::to_string(example.rows));
}

INSTANTIATE_TEST_SUITE_P(Files, Examples,
                         ::testing::Values(ExampleCase{"spleen-tab.txt", 4, "1000", "24", "Dose"},
                                           ExampleCase{"thymus.csv", 5, "2000", "12", "Dose"},
                                           ExampleCase{"pilot-noheader.txt", 4, "10000", "6", "Dose"},
                                           ExampleCase{"bone-marrow-rows.txt", 5, "40000", "24", "Dose"}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.file); });

TEST(Examples, CommasInCommentsBecomeBlanks) {
    AnalysisDocument document;
    ASSERT_TRUE(loadAnalysisFile(document, TITREX_TEST_DATA "/../../examples/thymus.csv", AppendChoice::No).ok());
    // Two blanks in a row: the comma is replaced by a blank, not dropped, and the blank after it
    // stays.
    EXPECT_EQ(document.grid.cellText(3, 4), "one well contaminated  scored negative");
    AnalysisDocument spleen;
    ASSERT_TRUE(loadAnalysisFile(spleen, TITREX_TEST_DATA "/../../examples/spleen-tab.txt", AppendChoice::No).ok());
    EXPECT_EQ(spleen.grid.cellText(1, 4), "spleen  day 7");
}

}  // namespace
}  // namespace titrex
