#pragma once

#include <optional>
#include <string>

#include "platform/grid_block.h"

namespace titrex {

// The rows a Delete Row(s) command acts on and the question it asks first.
struct DeleteRowsQuestion {
    int firstRow = 0, lastRow = 0;
    std::string text, title;
};

// The rows of the selected block (every row when the block spans all rows),
// as "Delete n rows?" whatever n; the current row alone without a block.
inline DeleteRowsQuestion deleteRowsQuestion(const std::optional<GridBlock>& block, int currentRow, int rowCount) {
    if (!block) return {currentRow, currentRow, "Delete the current row?", "DELETE ROW?"};
    const int first = block->allRows ? 1 : block->firstRow;
    const int last = block->allRows ? rowCount : block->lastRow;
    return {first, last, "Delete " + std::to_string(last - first + 1) + " rows?", "DELETE ROWS?"};
}

}  // namespace titrex
