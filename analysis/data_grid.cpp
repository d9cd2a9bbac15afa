#include "analysis/data_grid.h"

#include <algorithm>

namespace titrex {

namespace {

const std::string kNoText;

// Holds a grid's single-cell reports back while a bulk change runs, which
// then reports the whole block once.
class QuietScope {
public:
    explicit QuietScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~QuietScope() { --m_depth; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    int& m_depth;
};

}  // namespace

DataGrid::Captions DataGrid::defaultCaptions() { return {"Row", "Dose", "Responses", "Tested", "Comments"}; }

DataGrid::DataGrid() : m_captions(defaultCaptions()) {
    setRowCount(kInitialRowCount);
    showColumnCaptions();
    renumberRows();
}

bool DataGrid::inGrid(int row, int column) const {
    return row >= 0 && row <= m_rowCount && column >= 0 && column <= kLastColumn;
}

void DataGrid::notifyCells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    if (m_listener != nullptr && m_quiet == 0 && firstRow <= lastRow && firstColumn <= lastColumn)
        m_listener->cellsChanged(firstRow, lastRow, firstColumn, lastColumn);
}

void DataGrid::notifyPosition() {
    if (m_listener != nullptr) m_listener->positionChanged();
}

void DataGrid::setRowCount(int rowCount) {
    rowCount = std::max(rowCount, 0);
    if (rowCount == m_rowCount && !m_rows.empty()) return;
    const int oldCount = m_rowCount;
    const bool growing = rowCount > oldCount;
    const bool report = m_listener != nullptr && !m_rows.empty();  // not while the grid is being made
    if (report) {
        if (growing)
            m_listener->rowsAboutToBeInserted(oldCount + 1, rowCount);
        else
            m_listener->rowsAboutToBeRemoved(rowCount + 1, oldCount);
    }
    if (rowCount < m_rowCount) m_dataRows.erase(m_dataRows.upper_bound(rowCount), m_dataRows.end());
    m_rows.resize(static_cast<std::size_t>(rowCount) + 1);
    m_rowHasData.resize(static_cast<std::size_t>(rowCount) + 1, 0);
    m_rowCount = rowCount;
    if (report) {
        if (growing)
            m_listener->rowsInserted();
        else
            m_listener->rowsRemoved();
    }
    keepPositionsInGrid();
}

const std::string& DataGrid::cellText(int row, int column) const {
    if (!inGrid(row, column)) return kNoText;
    return m_rows[row][column];
}

void DataGrid::setCellText(int row, int column, std::string text) {
    if (!inGrid(row, column)) return;
    m_rows[row][column] = std::move(text);
    if (column >= kFirstDataColumn) updateDataState(row);
    notifyCells(row, row, column, column);
}

void DataGrid::updateDataState(int row) {
    if (row == 0) return;  // the caption row is never data
    const Row& cells = m_rows[row];
    const bool hasData = std::any_of(cells.begin() + kFirstDataColumn, cells.end(),
                                     [](const std::string& text) { return !text.empty(); });
    if (hasData == static_cast<bool>(m_rowHasData[row])) return;
    m_rowHasData[row] = hasData ? 1 : 0;
    if (hasData)
        m_dataRows.emplace_hint(m_dataRows.end(), row);  // rows mostly fill downwards
    else
        m_dataRows.erase(row);
}

void DataGrid::rebuildDataRows() {
    m_dataRows.clear();
    for (int row = 1; row <= m_rowCount; ++row)
        if (m_rowHasData[row]) m_dataRows.emplace_hint(m_dataRows.end(), row);
}

void DataGrid::clearBlock(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rowCount);
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, kLastColumn);
    {
        const QuietScope quiet(m_quiet);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) setCellText(row, column, {});
    }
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

void DataGrid::pasteText(std::string_view text, int startRow, int startColumn) {
    if (text.empty()) return;
    if (text.ends_with("\r\n")) text.remove_suffix(2);

    // Grow once for the whole paste: a large file must not resize per line.
    long long lines = 1;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
    const long long lastRow = startRow + lines - 1;
    if (lastRow > m_rowCount) setRowCount(static_cast<int>(lastRow));

    int row = startRow;
    int lastColumnWritten = startColumn;
    {
        const QuietScope quiet(m_quiet);
        std::size_t lineStart = 0;
        for (;;) {
            const std::size_t lineEnd = std::min(text.find("\r\n", lineStart), text.size());
            const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
            int column = startColumn;
            std::size_t fieldStart = 0;
            while (column <= kLastColumn) {
                const std::size_t fieldEnd = std::min(line.find('\t', fieldStart), line.size());
                setCellText(row, column, std::string(line.substr(fieldStart, fieldEnd - fieldStart)));
                lastColumnWritten = std::max(lastColumnWritten, column);
                if (fieldEnd == line.size()) break;
                fieldStart = fieldEnd + 1;
                ++column;
            }
            if (lineEnd == text.size()) break;
            lineStart = lineEnd + 2;
            ++row;
        }
    }
    notifyCells(startRow, row, startColumn, lastColumnWritten);
}

void DataGrid::insertRows(int row, int count) {
    if (count <= 0) return;
    row = std::clamp(row, 1, m_rowCount + 1);
    if (m_listener != nullptr) m_listener->rowsAboutToBeInserted(row, row + count - 1);
    m_rows.insert(m_rows.begin() + row, static_cast<std::size_t>(count), Row{});
    m_rowHasData.insert(m_rowHasData.begin() + row, static_cast<std::size_t>(count), 0);
    m_rowCount += count;
    rebuildDataRows();
    if (m_listener != nullptr) m_listener->rowsInserted();
}

void DataGrid::deleteRows(int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_rowCount);
    if (firstRow > lastRow) return;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);
    if (m_listener != nullptr) m_listener->rowsAboutToBeRemoved(firstRow, lastRow);
    m_rows.erase(m_rows.begin() + firstRow, m_rows.begin() + lastRow + 1);
    m_rowHasData.erase(m_rowHasData.begin() + firstRow, m_rowHasData.begin() + lastRow + 1);
    m_rowCount -= static_cast<int>(count);
    if (m_listener != nullptr) {
        m_listener->rowsRemoved();
        m_listener->rowsAboutToBeInserted(m_rowCount + 1, m_rowCount + static_cast<int>(count));
    }
    m_rows.resize(m_rows.size() + count);
    m_rowHasData.resize(m_rowHasData.size() + count, 0);
    m_rowCount += static_cast<int>(count);
    rebuildDataRows();
    if (m_listener != nullptr) m_listener->rowsInserted();
    keepPositionsInGrid();
}

void DataGrid::renumberRows() {
    for (int row = 1; row <= m_rowCount; ++row) m_rows[row][0] = std::to_string(row);
    notifyCells(1, m_rowCount, 0, 0);
}

void DataGrid::setColumnCaptions(Captions captions) {
    m_captions = std::move(captions);
    showColumnCaptions();
}

void DataGrid::showColumnCaptions() {
    for (int column = 0; column <= kLastColumn; ++column) m_rows[0][column] = m_captions[column];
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

void DataGrid::selectCell(int row, int column) {
    m_selection.reset();
    setCurrentCell(row, column);
}

void DataGrid::keepPositionsInGrid() {
    const int lastRow = std::max(m_rowCount, 1);
    m_currentRow = std::clamp(m_currentRow, 1, lastRow);
    m_currentColumn = std::clamp(m_currentColumn, 0, kLastColumn);
    m_topRow = std::clamp(m_topRow, 1, lastRow);
    if (m_selection) {
        GridBlock& block = *m_selection;
        block.firstRow = std::clamp(block.firstRow, 1, lastRow);
        block.lastRow = std::clamp(block.lastRow, block.firstRow, lastRow);
        block.firstColumn = std::clamp(block.firstColumn, 0, kLastColumn);
        block.lastColumn = std::clamp(block.lastColumn, block.firstColumn, kLastColumn);
    }
}

}  // namespace titrex
