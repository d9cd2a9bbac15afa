#include "analysis/data_grid.h"

#include <algorithm>

namespace titrex {

namespace {

const std::string kNoText;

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

void DataGrid::setRowCount(int rowCount) {
    rowCount = std::max(rowCount, 0);
    if (rowCount < m_rowCount) m_dataRows.erase(m_dataRows.upper_bound(rowCount), m_dataRows.end());
    m_rows.resize(static_cast<std::size_t>(rowCount) + 1);
    m_rowHasData.resize(static_cast<std::size_t>(rowCount) + 1, 0);
    m_rowCount = rowCount;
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
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) setCellText(row, column, {});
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
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t lineEnd = std::min(text.find("\r\n", lineStart), text.size());
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        int column = startColumn;
        std::size_t fieldStart = 0;
        while (column <= kLastColumn) {
            const std::size_t fieldEnd = std::min(line.find('\t', fieldStart), line.size());
            setCellText(row, column, std::string(line.substr(fieldStart, fieldEnd - fieldStart)));
            if (fieldEnd == line.size()) break;
            fieldStart = fieldEnd + 1;
            ++column;
        }
        if (lineEnd == text.size()) break;
        lineStart = lineEnd + 2;
        ++row;
    }
}

void DataGrid::insertRows(int row, int count) {
    if (count <= 0) return;
    row = std::clamp(row, 1, m_rowCount + 1);
    m_rows.insert(m_rows.begin() + row, static_cast<std::size_t>(count), Row{});
    m_rowHasData.insert(m_rowHasData.begin() + row, static_cast<std::size_t>(count), 0);
    m_rowCount += count;
    rebuildDataRows();
}

void DataGrid::deleteRows(int firstRow, int lastRow) {
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_rowCount);
    if (firstRow > lastRow) return;
    const auto count = static_cast<std::size_t>(lastRow - firstRow + 1);
    m_rows.erase(m_rows.begin() + firstRow, m_rows.begin() + lastRow + 1);
    m_rowHasData.erase(m_rowHasData.begin() + firstRow, m_rowHasData.begin() + lastRow + 1);
    m_rows.resize(m_rows.size() + count);
    m_rowHasData.resize(m_rowHasData.size() + count, 0);
    rebuildDataRows();
}

void DataGrid::renumberRows() {
    for (int row = 1; row <= m_rowCount; ++row) m_rows[row][0] = std::to_string(row);
}

void DataGrid::setColumnCaptions(Captions captions) {
    m_captions = std::move(captions);
    showColumnCaptions();
}

void DataGrid::showColumnCaptions() {
    for (int column = 0; column <= kLastColumn; ++column) m_rows[0][column] = m_captions[column];
}

void DataGrid::setCurrentCell(int row, int column) {
    m_currentRow = row;
    m_currentColumn = column;
    keepPositionsInGrid();
}

void DataGrid::setTopRow(int row) {
    m_topRow = row;
    keepPositionsInGrid();
}

void DataGrid::keepPositionsInGrid() {
    const int lastRow = std::max(m_rowCount, 1);
    m_currentRow = std::clamp(m_currentRow, 1, lastRow);
    m_currentColumn = std::clamp(m_currentColumn, 0, kLastColumn);
    m_topRow = std::clamp(m_topRow, 1, lastRow);
}

}  // namespace titrex
