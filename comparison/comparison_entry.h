#pragma once

#include <string>
#include <vector>

namespace titrex {

// Columns of the comparison table, numbered from 1 as the window shows them.
enum ComparisonColumn : int {
    kColumnFilename = 1,
    kColumnAnalysisName,
    kColumnLogProportion,
    kColumnSeLog,
    kColumnDifference,
    kColumnRatio,
    kColumnInterval,
    kColumnOneTailed,
    kColumnTwoTailed,
};
inline constexpr int kComparisonColumnCount = 9;

// One row of the comparison table as its nine display texts. The tests and
// the report read the numbers back from these texts, so the rounding of the
// display is part of the data.
struct ComparisonEntry {
    std::string filename;       // full path, lower case
    std::string analysisName;   // as the file has it, not trimmed
    std::string logProportion;  // "##0.00000"
    std::string seLog;          // "##0.0000"
    std::string difference;     // the five result texts, empty when not tested
    std::string ratio;
    std::string interval;
    std::string oneTailed;
    std::string twoTailed;
};

// The table, rows numbered from 1 in display order. It may end in blank
// rows; the passes over it stop at the last row holding text.
struct ComparisonTable {
    std::vector<ComparisonEntry> rows;
};

// The text of (entry, column); column is 1 to 9.
const std::string& cellText(const ComparisonEntry& entry, int column);
std::string& cellText(ComparisonEntry& entry, int column);

bool holdsText(const ComparisonEntry& entry);

// Number of the last row holding any text; 0 for a table without text.
int lastRowWithText(const ComparisonTable& table);

// The row with number `row` (from 1), or null outside the table.
const ComparisonEntry* tableRow(const ComparisonTable& table, int row);

// The table as the clipboard takes it: the nine cells of each row joined by
// TAB, each row ended by CR LF, no heading line. An empty table gives "".
std::string comparisonClipboardText(const ComparisonTable& table);

}  // namespace titrex
