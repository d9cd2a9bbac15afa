#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace titrex {

// A block of selected cells. A block that spans all columns is a selection
// of whole rows, one that spans all rows a selection of whole columns; its
// rows and columns are then those the grid reports for it.
struct GridBlock {
    int firstRow = 1, lastRow = 1;
    int firstColumn = 1, lastColumn = 1;
    bool allColumns = false;
    bool allRows = false;
    bool operator==(const GridBlock&) const = default;
};

// Told of every change to a grid, so that a view of it can follow. Rows are
// numbered as in the grid: row 0 holds the captions, column 0 the labels.
class DataGridListener {
public:
    virtual ~DataGridListener() = default;
    virtual void cellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) = 0;
    virtual void rowsAboutToBeInserted(int firstRow, int lastRow) = 0;
    virtual void rowsInserted() = 0;
    virtual void rowsAboutToBeRemoved(int firstRow, int lastRow) = 0;
    virtual void rowsRemoved() = 0;
    // The current cell, the selection or the top row.
    virtual void positionChanged() = 0;
};

// The analysis window's grid without any drawing: column 0 holds the row
// labels, columns 1 to 4 Dose, Responses, Tested and Comments; row 0 holds
// the captions and rows 1 to rowCount the data. Every cell is a UTF-8 text.
class DataGrid {
public:
    static constexpr int kColumnCount = 5;
    static constexpr int kFirstDataColumn = 1;
    static constexpr int kLastColumn = 4;
    static constexpr int kInitialRowCount = 100;

    using Captions = std::array<std::string, kColumnCount>;
    static Captions defaultCaptions();

    // 100 empty rows labelled 1 to 100, the default captions in row 0.
    DataGrid();

    int rowCount() const { return m_rowCount; }
    // Rows beyond a smaller count are dropped; added rows are blank and
    // unlabelled until renumberRows.
    void setRowCount(int rowCount);

    // Cells outside rows 0..rowCount or columns 0..4 read as "" and ignore writes.
    const std::string& cellText(int row, int column) const;
    void setCellText(int row, int column, std::string text);

    // The highest row whose data columns hold any text; 0 when none does.
    int lastDataRow() const { return m_dataRows.empty() ? 0 : *m_dataRows.rbegin(); }

    // Empties the cells of a block; the block is cut to the grid.
    void clearBlock(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // Empties columns 1 to 4 of rows 1 to rowCount.
    void clearData();

    // Cells joined by TAB, rows by CR LF, no line end after the last row.
    std::string blockText(int firstRow, int lastRow, int firstColumn, int lastColumn) const;

    // Line k (lines end in CR LF) goes into row startRow + k, its TAB-separated
    // field m into column startColumn + m; fields past column 4 are dropped.
    // The grid grows so that no line is lost. A final CR LF ends the last
    // line rather than starting an empty one; an empty text pastes nothing.
    void pasteText(std::string_view text, int startRow, int startColumn);

    // Blank rows before `row`; the rows from there down move down and the
    // grid grows by `count`, so nothing falls off its end.
    void insertRows(int row, int count);
    // The rows below move up; blank rows refill the end, rowCount stays.
    void deleteRows(int firstRow, int lastRow);

    // Labels "1" to rowCount in column 0.
    void renumberRows();

    // The captions configured for the grid; row 0 shows them after
    // showColumnCaptions, but a loaded file's caption line may replace row 0.
    const Captions& columnCaptions() const { return m_captions; }
    void setColumnCaptions(Captions captions);
    void showColumnCaptions();

    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    // Kept inside the grid: rows 1..rowCount, columns 0..4.
    void setCurrentCell(int row, int column);

    int topRow() const { return m_topRow; }
    void setTopRow(int row);

    // No block (the current cell alone) or a block; kept inside the grid.
    const std::optional<GridBlock>& selection() const { return m_selection; }
    void setSelection(std::optional<GridBlock> block);
    // Takes the user to a cell: it becomes the current cell, alone.
    void selectCell(int row, int column);

    // At most one listener; null for none.
    void setListener(DataGridListener* listener) { m_listener = listener; }

private:
    using Row = std::array<std::string, kColumnCount>;

    bool inGrid(int row, int column) const;
    void updateDataState(int row);
    void rebuildDataRows();
    void keepPositionsInGrid();
    void notifyCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void notifyPosition();

    std::vector<Row> m_rows;         // index 0 is the caption row
    int m_rowCount = 0;
    std::vector<char> m_rowHasData;  // per row, so most writes leave m_dataRows alone
    std::set<int> m_dataRows;        // rows holding data, for an O(1) lastDataRow
    Captions m_captions;
    int m_currentRow = 1;
    int m_currentColumn = 1;
    int m_topRow = 1;
    std::optional<GridBlock> m_selection;
    DataGridListener* m_listener = nullptr;
    int m_quiet = 0;  // while above 0, single-cell writes are not reported one by one
};

}  // namespace titrex
