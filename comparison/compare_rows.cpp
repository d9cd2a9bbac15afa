/*
 * Fills the result columns of a comparison table from the number texts in its own cells. Each
 * row's two texts are parsed into a pair of optionals, tested against the comparison row's pair,
 * and the outcome is moved back into the row. A missing row or an unreadable number travels as an
 * empty optional and ends as a default RatioTest, whose empty texts clear old results.
 */
#include "comparison/compare_rows.h"

#include <optional>
#include <utility>

#include "comparison/display_number.h"

namespace titrex {

namespace {

struct RowNumbers {
    std::optional<double> logProportion;
    std::optional<double> seLog;
};

RowNumbers readRowNumbers(const ComparisonEntry* entry) {
    if (entry == nullptr) return {};
    return {readDisplayNumber(entry->logProportion), readDisplayNumber(entry->seLog)};
}

RatioTest testAgainst(const RowNumbers& comparison, const RowNumbers& row) {
    if (!comparison.logProportion || !comparison.seLog || !row.logProportion || !row.seLog) return {};
    return fnRatioTest(*comparison.logProportion, *comparison.seLog, *row.logProportion, *row.seLog);
}

void writeResultTexts(ComparisonEntry& entry, RatioTest&& test) {
    entry.difference = std::move(test.differenceText);
    entry.ratio = std::move(test.ratioText);
    entry.interval = std::move(test.intervalText);
    entry.oneTailed = std::move(test.oneTailedText);
    entry.twoTailed = std::move(test.twoTailedText);
}

}  // namespace

RatioTest rowRatioTest(const ComparisonTable& table, int comparisonRow, int row) {
    if (row == comparisonRow) return {};
    const ComparisonEntry* entry = tableRow(table, row);
    if (entry == nullptr) return {};
    return testAgainst(readRowNumbers(tableRow(table, comparisonRow)), readRowNumbers(entry));
}

void subCompareRows(ComparisonTable& table, int comparisonRow) {
    // Read once, before the loop: the loop writes only the five result texts, so these numbers
    // stay valid throughout.
    const RowNumbers comparison = readRowNumbers(tableRow(table, comparisonRow));
    const int last = lastRowWithText(table);
    for (int i = 1; i <= last; ++i) {
        // The index stays in range because lastRowWithText is never above the number of rows.
        ComparisonEntry& entry = table.rows[static_cast<std::size_t>(i - 1)];
        writeResultTexts(entry, i == comparisonRow ? RatioTest{} : testAgainst(comparison, readRowNumbers(&entry)));
    }
}

}  // namespace titrex
