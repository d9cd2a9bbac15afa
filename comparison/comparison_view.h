#pragma once

#include <optional>
#include <string>

#include "comparison/groups_table.h"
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
    // The Groups view: the table of the analyses compared as groups, and
    // the line above it that says which they are (or why there is none).
    virtual void showGroups(const GroupsTable& table, const std::string& caption) = 0;
};

}  // namespace titrex
