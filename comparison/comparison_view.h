#pragma once

#include <optional>

#include "platform/grid_block.h"

namespace titrex {

// What the comparison window's logic needs of its widget beyond the
// table's content, colours and current row, which the widget follows from
// the ComparisonGrid itself. Lengths are in twips.
class ComparisonView {
public:
    virtual ~ComparisonView() = default;

    virtual void showMaximized() = 0;
    // Column 0 is the row-number column, 1 to 9 the table's columns.
    virtual void setColumnWidth(int column, int twips) = 0;
    virtual void suspendRedraw(bool suspended) = 0;
    virtual void refresh() = 0;
    // The selected block of cells; nothing when the current cell stands
    // alone. Whole rows span all columns, whole columns all rows.
    virtual std::optional<GridBlock> selectedBlock() = 0;
};

}  // namespace titrex
