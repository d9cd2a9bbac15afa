#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/text_helpers.h"
#include "engine/utf8.h"

namespace titrex {

// The text of a grid block from row 0 to `lastRow` over columns 0 to 4:
// cells joined by one TAB, lines by CR LF, no line end after the last line.
std::string gridTableText(int lastRow, const std::function<std::string(int row, int column)>& cellText);

// A table as it is written and shown: every TAB doubled, then the pairs
// after long cells narrowed, so the columns line up at 8-character stops.
std::string writtenTableText(std::string tableText);

// `before`, then writtenTableText(gridTableText(lastRow, cellText)), in one
// pass. With cells holding no tab or line break, narrowing comes down to a
// rule per cell: the pair after a cell loses a tab when the cell has at
// least 8 characters (10 for a line's first cell); after an empty cell a
// pair never does. Other cells take the long way. A cell's text need only
// last until the next cell is asked for.
template <class CellText>
std::string writtenGridTableText(int lastRow, CellText&& cellText, std::string before = {}) {
    // Written byte by byte into room made ahead: most cells are a few
    // characters, and an append or a memcpy call per cell would cost more
    // than the cell.
    std::string text = std::move(before);
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(lastRow + 1) * 40 + 64, '\0');
    char* out = text.data() + start;
    for (int row = 0; row <= lastRow; ++row) {
        if (row > 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
        std::size_t previousSize = 0;
        const char* previous = nullptr;
        for (int column = 0; column <= 4; ++column) {
            if (column > 0) {
                const std::size_t longCell = column == 1 ? 10 : 8;
                *out++ = '\t';
                if (previousSize < longCell || characterCount(std::string_view(previous, previousSize)) < longCell)
                    *out++ = '\t';
            }
            const std::string_view cell(cellText(row, column));
            // room for this cell and the separators after it
            if (static_cast<std::size_t>(text.data() + text.size() - out) < cell.size() + 16) {
                const std::size_t used = static_cast<std::size_t>(out - text.data());
                text.resize(2 * text.size() + cell.size() + 16);
                out = text.data() + used;
            }
            previous = out;
            previousSize = cell.size();
            for (const char c : cell) {
                if (c == '\t' || c == '\r' || c == '\n') {  // the rule per cell does not hold: the long way
                    text.resize(start);
                    return text + writtenTableText(
                                      gridTableText(lastRow, [&](int r, int k) { return std::string(cellText(r, k)); }));
                }
                *out++ = c;
            }
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

}  // namespace titrex
