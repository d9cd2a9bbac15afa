#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/text_helpers.h"

namespace titrex {

// The text of a grid block from row 0 to `lastRow` over columns 0 to 4:
// cells joined by one TAB, lines by CR LF, no line end after the last line.
std::string gridTableText(int lastRow, const std::function<std::string(int row, int column)>& cellText);

// A table as it is written and shown: every TAB doubled, then the pairs
// after long cells narrowed, so the columns line up at 8-character stops.
std::string writtenTableText(std::string tableText);

// writtenTableText(gridTableText(lastRow, cellText)) in one pass. With
// cells holding no tab or line break, narrowing comes down to a rule per
// cell: the pair after a cell loses a tab when the cell has at least 8
// characters (10 for a line's first cell); after an empty cell a pair
// never does. Other cells take the long way.
template <class CellText>
std::string writtenGridTableText(int lastRow, CellText&& cellText) {
    // Sized first, then written through a pointer: most cells are a few
    // characters, and an append per cell would cost more than the cell.
    std::size_t size = 0;
    for (int row = 0; row <= lastRow; ++row) {
        size += 2 + 4 * 2;
        for (int column = 0; column <= 4; ++column) {
            const std::string_view cell(cellText(row, column));
            if (std::any_of(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }))
                return writtenTableText(
                    gridTableText(lastRow, [&](int r, int c) { return std::string(cellText(r, c)); }));
            size += cell.size();
        }
    }
    std::string text(size, '\0');
    char* out = text.data();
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
            std::memcpy(out, cell.data(), cell.size());
            previous = out;
            previousSize = cell.size();
            out += cell.size();
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

}  // namespace titrex
