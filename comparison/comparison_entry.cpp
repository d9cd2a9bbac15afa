/*
 * Gives access to a table's cells by row and column number. Both cellText overloads find their
 * string through one list of member pointers, and the search for text and the clipboard export go
 * through cellText, so the column order is fixed in a single place.
 */
#include "comparison/comparison_entry.h"

#include <array>
#include <stdexcept>

namespace titrex {

namespace {

// Must keep the order of ComparisonColumn, as the index is the column number less 1: column 5 is
// index 4, the difference.
constexpr std::array<std::string ComparisonEntry::*, kComparisonColumnCount> kColumnMembers = {
    &ComparisonEntry::filename, &ComparisonEntry::analysisName, &ComparisonEntry::logProportion,
    &ComparisonEntry::seLog,    &ComparisonEntry::difference,   &ComparisonEntry::ratio,
    &ComparisonEntry::interval, &ComparisonEntry::oneTailed,    &ComparisonEntry::twoTailed,
};

std::string ComparisonEntry::*columnMember(int column) {
    // Columns 0 and 10 throw here rather than index outside the list.
    if (column < 1 || column > kComparisonColumnCount)
        throw std::out_of_range("comparison column " + std::to_string(column));
    return kColumnMembers[static_cast<std::size_t>(column - 1)];
}

}  // namespace

std::string& cellText(ComparisonEntry& entry, int column) { return entry.*columnMember(column); }

const std::string& cellText(const ComparisonEntry& entry, int column) { return entry.*columnMember(column); }

bool holdsText(const ComparisonEntry& entry) {
    for (int column = 1; column <= kComparisonColumnCount; ++column)
        if (!cellText(entry, column).empty()) return true;
    return false;
}

int lastRowWithText(const ComparisonTable& table) {
    // Counts row numbers down to 1, so the unsigned index never wraps. Blank rows in between still
    // count: text in rows 1 and 4 of 100 gives 4.
    for (std::size_t i = table.rows.size(); i > 0; --i)
        if (holdsText(table.rows[i - 1])) return static_cast<int>(i);
    return 0;
}

// The pointer goes stale once the rows vector is replaced or reallocated.
const ComparisonEntry* tableRow(const ComparisonTable& table, int row) {
    if (row < 1 || static_cast<std::size_t>(row) > table.rows.size()) return nullptr;
    return &table.rows[static_cast<std::size_t>(row - 1)];
}

std::string comparisonClipboardText(const ComparisonTable& table) {
    std::string text;
    for (const ComparisonEntry& entry : table.rows) {
        for (int column = 1; column <= kComparisonColumnCount; ++column) {
            if (column > 1) text += '\t';
            text += cellText(entry, column);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace titrex
