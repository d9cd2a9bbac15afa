#pragma once

#include <string>
#include <vector>

#include "comparison/compared_file.h"
#include "comparison/comparison_entry.h"

namespace titrex {

// The text colour of a whole table row.
struct TextColour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const TextColour&) const = default;
};
inline constexpr TextColour kComparisonRowColour{255, 0, 0};
inline constexpr TextColour kOtherRowColour{0, 0, 255};

// Told of every change to a comparison grid, so that a view of it can
// follow. Rows count from 1, columns 1 to 9 as the table numbers them.
class ComparisonGridListener {
public:
    virtual ~ComparisonGridListener() = default;
    virtual void tableAboutToBeReset() = 0;
    virtual void tableReset() = 0;
    virtual void rowsAboutToBeInserted(int firstRow, int lastRow) = 0;
    virtual void rowsInserted() = 0;
    virtual void rowsAboutToBeRemoved(int firstRow, int lastRow) = 0;
    virtual void rowsRemoved() = 0;
    // Texts or colours.
    virtual void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) = 0;
    virtual void currentRowChanged() = 0;
};

// The comparison window's table without any drawing: the rows with their
// texts, each row's text colour, and the current row, which is the
// comparison row. A view follows it through its listener.
class ComparisonGrid {
public:
    const ComparisonTable& table() const { return m_table; }
    int rowCount() const { return static_cast<int>(m_table.rows.size()); }
    // Cells outside the table read as "".
    const std::string& cellText(int row, int column) const;
    TextColour rowColour(int row) const;

    // 0 when the table has no current row (it is empty, or none was set).
    int currentRow() const { return m_currentRow; }
    // Kept inside the table: 0 to rowCount.
    void setCurrentRow(int row);

    // The table becomes `count` empty rows, all in the other rows' colour.
    void setBlankRows(int count);
    // The table becomes these rows, all in the other rows' colour; files[i]
    // is what row i + 1 was read from (rows beyond the files have none).
    void setRows(std::vector<ComparisonEntry> rows, std::vector<ComparedFile> files = {});
    void appendRow(ComparisonEntry entry, TextColour colour, ComparedFile file = {});
    // Rows below move up; a range outside the table is cut to it.
    void deleteRows(int firstRow, int lastRow);
    // Drops the rows after the last one holding text.
    void cutToLastRowWithText();

    void paintRow(int row, TextColour colour);
    // Row `row` in the comparison row's colour, every other in the other colour.
    void paintComparisonRow(int row);

    // Tests every row against `comparisonRow` (subCompareRows) and reports
    // the result columns as changed.
    void compareRows(int comparisonRow);

    // The file row `row` (from 1, inside the table) was read from.
    ComparedFile& file(int row) { return m_files[static_cast<std::size_t>(row - 1)]; }

    // At most one listener; null for none.
    void setListener(ComparisonGridListener* listener) { m_listener = listener; }

private:
    void resetTo(std::vector<ComparisonEntry> rows, std::vector<ComparedFile> files);
    void keepCurrentRowInTable();

    ComparisonTable m_table;
    std::vector<TextColour> m_colours;  // one a row
    std::vector<ComparedFile> m_files;  // one a row
    int m_currentRow = 0;
    ComparisonGridListener* m_listener = nullptr;
};

}  // namespace titrex
