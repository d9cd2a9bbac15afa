/*
 * Joins grid cells into tab-separated lines, and turns such text into its aligned, written form.
 */
#include "engine/table_text.h"

#include "engine/text_helpers.h"

namespace titrex {

std::string gridTableText(int lastRow, const std::function<std::string(int row, int column)>& cellText) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lastRow + 1) * 32);
    for (int row = 0; row <= lastRow; ++row) {
        if (row > 0) text += "\r\n";
        for (int column = 0; column <= 4; ++column) {
            if (column > 0) text += '\t';
            text += cellText(row, column);
        }
    }
    return text;
}

std::string writtenTableText(std::string tableText) {
    // Doubling must come first: the narrowing takes a tab only from a pair and leaves single tabs
    // alone.
    fnReplaceAll(tableText, "\t", "\t\t");
    return fnNarrowTabPairs(tableText);
}

}  // namespace titrex
