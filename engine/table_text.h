#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/grid_texts.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"

namespace titrex {

// The text of a grid block from row 0 to `lastRow` over columns 0 to 4:
// cells joined by one TAB, lines by CR LF, no line end after the last line.
std::string gridTableText(int lastRow, const std::function<std::string(int row, int column)>& cellText);

// A table as it is written and shown: every TAB doubled, then the pairs
// after long cells narrowed, so the columns line up at 8-character stops.
std::string writtenTableText(std::string tableText);

// `before`, then writtenTableText of the gridTableText of rows 0 to
// lastRow, in one pass, from `rowTexts(row)`, the row's five texts, which
// need only last until the next row is asked for. With cells holding no
// tab or line break, narrowing comes down to a rule per cell: the pair
// after a cell loses a tab when the cell has at least 8 characters (10 for
// a line's first cell); after an empty cell a pair never does. Other cells
// take the long way.
// `room`, where known, is the size of the table at most.
template <class RowTextsOf>
std::string writtenGridRowsText(int lastRow, RowTextsOf&& rowTexts, std::string before = {}, std::size_t room = 0) {
    // Written byte by byte into room made ahead: most cells are a few
    // characters, and an append or a memcpy call per cell would cost more
    // than the cell.
    std::string text = std::move(before);
    const std::size_t start = text.size();
    text.resize(start + (room > 0 ? room : static_cast<std::size_t>(lastRow + 1) * 40 + 64), '\0');
    char* out = text.data() + start;
    bool breaks = false;  // a cell holds a tab or a line break
    for (int row = 0; row <= lastRow; ++row) {
        const RowTexts cells = rowTexts(row);
        std::size_t rowSize = 2;
        for (const std::string_view cell : cells) rowSize += cell.size() + 2;
        // room for this row with its separators
        if (static_cast<std::size_t>(text.data() + text.size() - out) < rowSize) {
            const std::size_t used = static_cast<std::size_t>(out - text.data());
            text.resize(2 * text.size() + rowSize);
            out = text.data() + used;
        }
        if (row > 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const std::string_view cell = cells[column];
            if (column > 0) {
                const std::string_view previous = cells[column - 1];
                const std::size_t longCell = column == 1 ? 10 : 8;
                *out++ = '\t';
                if (previous.size() < longCell || characterCount(previous) < longCell) *out++ = '\t';
            }
            for (const char c : cell) {
                breaks |= c == '\t' || c == '\r' || c == '\n';
                *out++ = c;
            }
        }
        if (breaks) {  // the rule per cell does not hold: the long way
            text.resize(start);
            return text + writtenTableText(gridTableText(lastRow, [&](int r, int k) {
                       return std::string(rowTexts(r)[static_cast<std::size_t>(k)]);
                   }));
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

}  // namespace titrex
