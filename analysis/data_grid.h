#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/packed_rows.h"
#include "engine/grid_texts.h"
#include "platform/grid_block.h"

namespace titrex {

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
//
// A loaded file can bring a million rows, so the rows are packed (PackedRows).
class DataGrid : public GridTexts {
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

    // Cells outside rows 0..rowCount or columns 0..4 read as "" and ignore
    // writes. The text read stays valid until the grid next changes.
    std::string_view cellText(int row, int column) const;
    void setCellText(int row, int column, std::string_view text);

    // A row's five texts at once; empty outside rows 0..rowCount.
    RowTexts rowTexts(int row) const override;

    // The highest row whose data columns hold any text; 0 when none does.
    int lastDataRow() const override { return m_lastDataRow; }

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
    // With numberedRows, the labels of the data rows pasted into become their
    // row numbers in the same write, as renumberRows would make them: a
    // large load writes each row once.
    void pasteText(std::string_view text, int startRow, int startColumn, bool numberedRows = false);

    // The texts of a block, row by row: row k of the result holds row
    // firstRow + k, its texts of columns firstColumn to lastColumn in
    // their places and empty texts elsewhere; rows past the grid read empty.
    PackedRows blockRows(int firstRow, int lastRow, int firstColumn, int lastColumn) const;
    // Writes columns firstColumn to lastColumn of each of `rows` into the
    // grid from firstRow down, as one change; rows past the grid are dropped.
    void writeBlockRows(int firstRow, int firstColumn, int lastColumn, const PackedRows& rows);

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
    using Cells = RowTexts;

    bool inGrid(int row, int column) const;
    Cells rowCells(int row) const { return m_rows.row(static_cast<std::size_t>(row)); }
    // Writes a row's texts; they may be views of its old ones.
    void storeRow(int row, const Cells& cells);
    void updateDataState(int row, const Cells& cells);
    void findLastDataRow();
    void keepPositionsInGrid();
    void notifyCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void notifyPosition();

    PackedRows m_rows;  // index 0 the caption row
    int m_rowCount = 0;
    std::vector<char> m_rowHasData;  // per row: its data columns hold text
    int m_lastDataRow = 0;
    Captions m_captions;
    int m_currentRow = 1;
    int m_currentColumn = 1;
    int m_topRow = 1;
    std::optional<GridBlock> m_selection;
    DataGridListener* m_listener = nullptr;
};

}  // namespace titrex
