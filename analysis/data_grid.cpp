/*
 * Keeps the grid's texts in packed rows, together with the current cell, the top row and the
 * selection, and tells one listener of changes. A change to a row's texts reads the whole row as
 * views, alters some of them and hands the row to storeRow, which also keeps the record of which
 * rows hold data. Changes to the number or order of rows move that record along with the packed
 * rows, so that the last data row is known without a scan of the grid. Loops over many rows call
 * finishBulkChange once at their end and then announce the block as a whole.
 */
#include "analysis/data_grid.h"

#include <algorithm>
#include <charconv>

namespace titrex {

namespace {

// Labels are a few bytes: compared here, as a call to compare would cost more.
bool sameLabel(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

DataGrid::Captions DataGrid::defaultCaptions() { return {"Row", "Dose", "Responses", "Tested", "Comments"}; }

// The listener is still null here, so nothing is announced. The rows must exist before the
// captions and labels can be written into them.
DataGrid::DataGrid() : m_captions(defaultCaptions()) {
    setRowCount(kInitialRowCount);
    showColumnCaptions();
    renumberRows();
}

bool DataGrid::inGrid(int row, int column) const {
    return row >= 0 && row <= m_rowCount && column >= 0 && column <= kLastColumn;
}

void DataGrid::notifyCells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    // A block cut down to nothing, with its last row or column before its first, is not announced.
    if (m_listener != nullptr && firstRow <= lastRow && firstColumn <= lastColumn)
        m_listener->cellsChanged(firstRow, lastRow, firstColumn, lastColumn);
}

void DataGrid::notifyPosition() {
    if (m_listener != nullptr) m_listener->positionChanged();
}

void DataGrid::storeRow(int row, const Cells& cells) {
    // The views are examined before setRow, since they may look at the row's old texts, which the
    // write can move. Row 0 holds captions and never counts as data.
    if (row > 0) updateDataState(row, cells);
    m_rows.setRow(static_cast<std::size_t>(row), cells);
}

// Keeps m_lastDataRow right with little work: text in a lower row raises it at once, and only
// emptying the last data row itself calls for a search. With data in rows 3 and 8, emptying row 3
// leaves 8, while emptying row 8 searches upwards and finds 3.
void DataGrid::updateDataState(int row, const Cells& cells) {
    const bool hasData =
        std::any_of(cells.begin() + kFirstDataColumn, cells.end(), [](std::string_view text) { return !text.empty(); });
    m_rowHasData[static_cast<std::size_t>(row)] = hasData ? 1 : 0;
    if (hasData)
        m_lastDataRow = std::max(m_lastDataRow, row);
    else if (row == m_lastDataRow)
        findLastDataRow();
}

// Searches upwards from the present value, so that value must not lie above the true last data
// row. The search ends at 0 when no row holds data.
void DataGrid::findLastDataRow() {
    int row = std::min(m_lastDataRow, m_rowCount);
    while (row > 0 && !m_rowHasData[static_cast<std::size_t>(row)]) --row;
    m_lastDataRow = row;
}

void DataGrid::setRowCount(int rowCount) {
    rowCount = std::max(rowCount, 0);
    // An unchanged count is nothing to do, except before the first rows exist: the caption row has
    // to be made even then.
    if (rowCount == m_rowCount && m_rows.size() > 0) return;
    const int oldCount = m_rowCount;
    const bool growing = rowCount > oldCount;
    const bool report = m_listener != nullptr && m_rows.size() > 0;  // not while the grid is being made
    if (report) {
        if (growing)
            m_listener->rowsAboutToBeInserted(oldCount + 1, rowCount);
        else
            m_listener->rowsAboutToBeRemoved(rowCount + 1, oldCount);
    }
    // One more than the count, as index 0 is the caption row.
    m_rows.resize(static_cast<std::size_t>(rowCount) + 1);
    m_rowHasData.resize(static_cast<std::size_t>(rowCount) + 1, 0);
    m_rowCount = rowCount;
    // The dropped rows may have held the last data; the search then goes on from the new last row.
    if (m_lastDataRow > rowCount) {
        m_lastDataRow = rowCount;
        findLastDataRow();
    }
    if (report) {
        if (growing)
            m_listener->rowsInserted();
        else
            m_listener->rowsRemoved();
    }
    keepPositionsInGrid();
}

std::string_view DataGrid::cellText(int row, int column) const {
    if (!inGrid(row, column)) return {};
    return rowCells(row)[static_cast<std::size_t>(column)];
}

RowTexts DataGrid::rowTexts(int row) const {
    if (!inGrid(row, 0)) return {};
    return rowCells(row);
}

void DataGrid::setCellText(int row, int column, std::string_view text) {
    if (!inGrid(row, column)) return;
    Cells cells = rowCells(row);
    // An equal text saves the rewrite of the row but is announced all the same.
    if (cells[static_cast<std::size_t>(column)] == text) {
        notifyCells(row, row, column, column);
        return;
    }
    cells[static_cast<std::size_t>(column)] = text;
    storeRow(row, cells);
    notifyCells(row, row, column, column);
}

void DataGrid::clearBlock(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rowCount);
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, kLastColumn);
    if (firstColumn <= lastColumn) {
        for (int row = firstRow; row <= lastRow; ++row) {
            Cells cells = rowCells(row);
            bool changed = false;
            for (int column = firstColumn; column <= lastColumn; ++column) {
                std::string_view& cell = cells[static_cast<std::size_t>(column)];
                changed = changed || !cell.empty();
                cell = {};
            }
            // Rows that were already empty in these columns are not written again.
            if (changed) storeRow(row, cells);
        }
    }
    m_rows.finishBulkChange();
    notifyCells(firstRow, lastRow, firstColumn, lastColumn);
}

void DataGrid::clearData() { clearBlock(1, m_rowCount, kFirstDataColumn, kLastColumn); }

std::string DataGrid::blockText(int firstRow, int lastRow, int firstColumn, int lastColumn) const {
    std::string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (row > firstRow) text += "\r\n";
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (column > firstColumn) text += '\t';
            text += cellText(row, column);
        }
    }
    return text;
}

void DataGrid::pasteText(std::string_view text, int startRow, int startColumn, bool numberedRows) {
    if (text.empty()) return;
    // A text read from the grid itself would move with the buffer below.
    std::string own;
    if (m_rows.holds(text)) text = own.assign(text);
    if (text.ends_with("\r\n")) text.remove_suffix(2);

    // Grow once for the whole paste: a large file must not resize per line.
    long long lines = 1;
    // Counts line breaks, the final one being gone already: "a\r\nb" has one and so two lines.
    // Pasted at row 100 of a 100-row grid, they reach row 101 and the grid grows by one.
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
    const long long lastRow = startRow + lines - 1;
    if (lastRow > m_rowCount) setRowCount(static_cast<int>(lastRow));
    // Room for every new record at once, for the same reason: each holds
    // what its row held and the pasted texts with their lengths.
    std::size_t room = text.size() + static_cast<std::size_t>(lines) * kColumnCount;
    for (long long r = std::max(startRow, 0); r <= std::min<long long>(lastRow, m_rowCount); ++r)
        room += m_rows.recordBytes(static_cast<std::size_t>(r));
    m_rows.reserve(room);

    // Lines and fields are a few bytes each: scanned here byte by byte, as
    // a call to find each would cost more than the field.
    const char* const end = text.data() + text.size();
    int row = startRow;
    int lastColumnWritten = startColumn;
    char label[16];
    // Only CR followed by LF ends a line; either character alone stays part of a field.
    for (const char* line = text.data();;) {
        const char* lineEnd = line;
        while (lineEnd != end && !(*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n')) ++lineEnd;
        // Lines above row 0 are passed over but still counted, so later lines land in their proper
        // rows. A start column past the last one writes nothing.
        if (inGrid(row, std::max(startColumn, 0))) {
            Cells cells = rowCells(row);
            // The label is a view of the local buffer, which the next row overwrites, so storeRow
            // must run before the loop goes on.
            if (numberedRows && row > 0)
                cells[0] = std::string_view(label, static_cast<std::size_t>(
                                                       std::to_chars(label, label + sizeof label, row).ptr - label));
            int column = startColumn;
            // From column 1, the line "5\t10\t20" fills columns 1 to 3 and leaves column 4 as it
            // was. An empty line still has one empty field and so blanks the start column. Fields
            // that fall before column 0 are skipped.
            for (const char* field = line; column <= kLastColumn; ++column) {
                const char* fieldEnd = field;
                while (fieldEnd != lineEnd && *fieldEnd != '\t') ++fieldEnd;
                if (column >= 0)
                    cells[static_cast<std::size_t>(column)] =
                        std::string_view(field, static_cast<std::size_t>(fieldEnd - field));
                lastColumnWritten = std::max(lastColumnWritten, column);
                if (fieldEnd == lineEnd) break;
                field = fieldEnd + 1;
            }
            storeRow(row, cells);
        }
        if (lineEnd == end) break;
        line = lineEnd + 2;
        ++row;
    }
    m_rows.finishBulkChange();
    notifyCells(startRow, row, startColumn, lastColumnWritten);
}

// The result has a row for each row asked for, inside the grid or not, so that index k always
// means firstRow + k. Rows 98 to 103 of a 100-row grid give six rows, the last three empty.
PackedRows DataGrid::blockRows(int firstRow, int lastRow, int firstColumn, int lastColumn) const {
    PackedRows rows;
    rows.resize(static_cast<std::size_t>(std::max(lastRow - firstRow + 1, 0)));
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, kLastColumn);
    for (int row = std::max(firstRow, 0); row <= std::min(lastRow, m_rowCount); ++row) {
        const Cells cells = rowCells(row);
        Cells kept{};
        for (int column = firstColumn; column <= lastColumn; ++column)
            kept[static_cast<std::size_t>(column)] = cells[static_cast<std::size_t>(column)];
        rows.setRow(static_cast<std::size_t>(row - firstRow), kept);
    }
    rows.finishBulkChange();
    return rows;
}

void DataGrid::writeBlockRows(int firstRow, int firstColumn, int lastColumn, const PackedRows& rows) {
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, kLastColumn);
    const int lastRow = std::min(firstRow + static_cast<int>(rows.size()) - 1, m_rowCount);
    for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
        Cells cells = rowCells(row);
        const Cells written = rows.row(static_cast<std::size_t>(row - firstRow));
        bool changed = false;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto at = static_cast<std::size_t>(column);
            // Compares before overwriting, so that rows which already hold these texts are not
            // stored again.
            changed = changed || cells[at] != written[at];
            cells[at] = written[at];
        }
        if (changed) storeRow(row, cells);
    }
    m_rows.finishBulkChange();
    notifyCells(firstRow, lastRow, firstColumn, lastColumn);
}

// The labels move down with their rows and the new rows have none, so the labels are wrong until
// renumberRows runs. The row may be at most one past the end, which appends.
void DataGrid::insertRows(int row, int count) {
    if (count <= 0) return;
    row = std::clamp(row, 1, m_rowCount + 1);
    if (m_listener != nullptr) m_listener->rowsAboutToBeInserted(row, row + count - 1);
    m_rows.insertEmpty(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    m_rowHasData.insert(m_rowHasData.begin() + row, static_cast<std::size_t>(count), 0);
    m_rowCount += count;
    // Data at or below the insertion point moves down with its row: with the last data in row 10,
    // two rows inserted at row 4 make it 12.
    if (m_lastDataRow >= row) m_lastDataRow += count;
    if (m_listener != nullptr) m_listener->rowsInserted();
}

// Reported to the listener as two changes, a removal and then an insertion at the end, with the
// row count lowered in between. Deleting rows 3 to 5 of 100 leaves 97 rows, and rows 98 to 100 are
// then added blank. The labels need renumberRows afterwards.
void DataGrid::deleteRows(int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_rowCount);
    if (firstRow > lastRow) return;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);
    if (m_listener != nullptr) m_listener->rowsAboutToBeRemoved(firstRow, lastRow);
    m_rows.erase(static_cast<std::size_t>(firstRow), static_cast<std::size_t>(lastRow));
    m_rowHasData.erase(m_rowHasData.begin() + firstRow, m_rowHasData.begin() + lastRow + 1);
    m_rowCount -= static_cast<int>(count);
    if (m_listener != nullptr) {
        m_listener->rowsRemoved();
        m_listener->rowsAboutToBeInserted(m_rowCount + 1, m_rowCount + static_cast<int>(count));
    }
    m_rows.resize(m_rows.size() + count);
    m_rowHasData.resize(m_rowHasData.size() + count, 0);
    m_rowCount += static_cast<int>(count);
    // Data below the deleted block moved up by its size. If the last data row was inside the
    // block, the rows that moved into its place were all without data, so a search upwards from
    // the old number is right.
    if (m_lastDataRow > lastRow)
        m_lastDataRow -= static_cast<int>(count);
    else if (m_lastDataRow >= firstRow)
        findLastDataRow();
    if (m_listener != nullptr) m_listener->rowsInserted();
    keepPositionsInGrid();
}

void DataGrid::renumberRows() {
    char label[16];
    for (int row = 1; row <= m_rowCount; ++row) {
        Cells cells = rowCells(row);
        const auto end = std::to_chars(label, label + sizeof label, row).ptr;
        const std::string_view text(label, static_cast<std::size_t>(end - label));
        // Labels that are already right are skipped, so a second call stores no row at all.
        if (sameLabel(cells[0], text)) continue;
        cells[0] = text;
        storeRow(row, cells);
    }
    m_rows.finishBulkChange();
    notifyCells(1, m_rowCount, 0, 0);
}

void DataGrid::setColumnCaptions(Captions captions) {
    m_captions = std::move(captions);
    showColumnCaptions();
}

void DataGrid::showColumnCaptions() {
    Cells cells;
    for (std::size_t column = 0; column < cells.size(); ++column) cells[column] = m_captions[column];
    storeRow(0, cells);
    notifyCells(0, 0, 0, kLastColumn);
}

void DataGrid::setCurrentCell(int row, int column) {
    m_currentRow = row;
    m_currentColumn = column;
    keepPositionsInGrid();
    notifyPosition();
}

void DataGrid::setTopRow(int row) {
    m_topRow = row;
    keepPositionsInGrid();
    notifyPosition();
}

void DataGrid::setSelection(std::optional<GridBlock> block) {
    m_selection = block;
    keepPositionsInGrid();
    notifyPosition();
}

// The selection goes first, so that the one announcement made by setCurrentCell covers both
// changes.
void DataGrid::selectCell(int row, int column) {
    m_selection.reset();
    setCurrentCell(row, column);
}

// Called after changes that can leave a position outside the grid; it announces nothing itself.
void DataGrid::keepPositionsInGrid() {
    // A grid without data rows still keeps its positions at row 1, which also gives clamp a valid
    // range.
    const int lastRow = std::max(m_rowCount, 1);
    m_currentRow = std::clamp(m_currentRow, 1, lastRow);
    m_currentColumn = std::clamp(m_currentColumn, 0, kLastColumn);
    m_topRow = std::clamp(m_topRow, 1, lastRow);
    if (m_selection) {
        GridBlock& block = *m_selection;
        block.firstRow = std::clamp(block.firstRow, 1, lastRow);
        // The first row is clamped before the last, which is then held at or after it. In a
        // 100-row grid a block of rows 120 to 130 becomes row 100 alone.
        block.lastRow = std::clamp(block.lastRow, block.firstRow, lastRow);
        block.firstColumn = std::clamp(block.firstColumn, 0, kLastColumn);
        block.lastColumn = std::clamp(block.lastColumn, block.firstColumn, kLastColumn);
    }
}

}  // namespace titrex
