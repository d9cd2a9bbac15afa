#pragma once

#include <algorithm>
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
    std::string text;
    text.reserve(static_cast<std::size_t>(lastRow + 1) * 32);
    for (int row = 0; row <= lastRow; ++row) {
        if (row > 0) text += "\r\n";
        std::string_view previous;
        for (int column = 0; column <= 4; ++column) {
            const auto& held = cellText(row, column);
            const std::string_view cell(held);
            if (std::any_of(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }))
                return writtenTableText(gridTableText(lastRow, [&](int r, int c) { return std::string(cellText(r, c)); }));
            if (column > 0) {
                const std::size_t longCell = column == 1 ? 10 : 8;
                const bool narrow = !previous.empty() && previous.size() >= longCell &&
                                    characterCount(previous) >= longCell;
                text += narrow ? "\t" : "\t\t";
            }
            text += cell;
            previous = std::string_view(text).substr(text.size() - cell.size());
        }
    }
    return text;
}

}  // namespace titrex
