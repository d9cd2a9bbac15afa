/*
 * Keeps a comparison table's rows together with a colour and a source file for each, in three
 * vectors of equal length, and reports changes to an optional listener. Rows count from 1, so the
 * vectors are indexed with row - 1. Replacing, adding or deleting rows is bracketed by two
 * listener calls, one before the vectors change and one after; painting, comparing and moving the
 * current row are reported once, afterwards. Whenever rows are replaced or deleted, the current
 * row is clamped again, so it stays between 0 and the row count.
 */
#include "comparison/comparison_grid.h"

#include <algorithm>
#include <utility>

#include "comparison/compare_rows.h"

namespace titrex {

namespace {

// cellText returns a reference, so its empty answer needs an object that outlives the call.
const std::string kNoText;

}  // namespace

const std::string& ComparisonGrid::cellText(int row, int column) const {
    const ComparisonEntry* entry = tableRow(m_table, row);
    if (entry == nullptr || column < 1 || column > kComparisonColumnCount) return kNoText;
    // The qualified name reaches the free function, which the member of the same name would
    // otherwise hide.
    return titrex::cellText(*entry, column);
}

TextColour ComparisonGrid::rowColour(int row) const {
    if (row < 1 || row > rowCount()) return kOtherRowColour;
    return m_colours[static_cast<std::size_t>(row - 1)];
}

void ComparisonGrid::setCurrentRow(int row) {
    row = std::clamp(row, 0, rowCount());
    if (row == m_currentRow) return;
    m_currentRow = row;
    if (m_listener != nullptr) m_listener->currentRowChanged();
}

// Setting the row to itself still clamps it: with current row 7 and 5 rows left it becomes 5 and
// is reported; a row still inside the table changes nothing.
void ComparisonGrid::keepCurrentRowInTable() { setCurrentRow(m_currentRow); }

void ComparisonGrid::resetTo(std::vector<ComparisonEntry> rows, std::vector<ComparedFile> files) {
    if (m_listener != nullptr) m_listener->tableAboutToBeReset();
    m_table.rows = std::move(rows);
    m_colours.assign(m_table.rows.size(), kOtherRowColour);
    m_files = std::move(files);
    // Missing files are filled with default ones and surplus ones dropped, so file(row) finds an
    // entry for each row.
    m_files.resize(m_table.rows.size());
    if (m_listener != nullptr) m_listener->tableReset();
    keepCurrentRowInTable();
}

void ComparisonGrid::setBlankRows(int count) {
    // A negative count gives an empty table; cast unchecked it would become a huge size.
    resetTo(std::vector<ComparisonEntry>(static_cast<std::size_t>(std::max(count, 0))), {});
}

void ComparisonGrid::setRows(std::vector<ComparisonEntry> rows, std::vector<ComparedFile> files) {
    resetTo(std::move(rows), std::move(files));
}

void ComparisonGrid::appendRow(ComparisonEntry entry, TextColour colour, ComparedFile file) {
    const int row = rowCount() + 1;
    if (m_listener != nullptr) m_listener->rowsAboutToBeInserted(row, row);
    m_table.rows.push_back(std::move(entry));
    m_colours.push_back(colour);
    m_files.push_back(std::move(file));
    if (m_listener != nullptr) m_listener->rowsInserted();
}

void ComparisonGrid::deleteRows(int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, rowCount());
    if (firstRow > lastRow) return;
    if (m_listener != nullptr) m_listener->rowsAboutToBeRemoved(firstRow, lastRow);
    // The end of erase is exclusive, so lastRow stands without - 1: rows 2 to 3 remove indices 1
    // and 2. The three vectors must lose the same range.
    m_table.rows.erase(m_table.rows.begin() + (firstRow - 1), m_table.rows.begin() + lastRow);
    m_colours.erase(m_colours.begin() + (firstRow - 1), m_colours.begin() + lastRow);
    m_files.erase(m_files.begin() + (firstRow - 1), m_files.begin() + lastRow);
    if (m_listener != nullptr) m_listener->rowsRemoved();
    keepCurrentRowInTable();
}

void ComparisonGrid::cutToLastRowWithText() { deleteRows(lastRowWithText(m_table) + 1, rowCount()); }

void ComparisonGrid::paintRow(int row, TextColour colour) {
    if (row < 1 || row > rowCount()) return;
    TextColour& shown = m_colours[static_cast<std::size_t>(row - 1)];
    if (shown == colour) return;
    shown = colour;
    if (m_listener != nullptr) m_listener->cellsChanged(row, row, 1, kComparisonColumnCount);
}

void ComparisonGrid::paintComparisonRow(int row) {
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        m_colours[i] = static_cast<int>(i) + 1 == row ? kComparisonRowColour : kOtherRowColour;
    if (m_listener != nullptr && rowCount() > 0) m_listener->cellsChanged(1, rowCount(), 1, kComparisonColumnCount);
}

void ComparisonGrid::compareRows(int comparisonRow) {
    subCompareRows(m_table, comparisonRow);
    const int last = lastRowWithText(m_table);
    if (m_listener != nullptr && last > 0) m_listener->cellsChanged(1, last, kColumnDifference, kColumnTwoTailed);
}

}  // namespace titrex
