/*
 * Reduces a selection, which may be several separate ranges, to the one rectangle that encloses
 * them.
 */
#include "gui/selected_block.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <algorithm>

namespace titrex {

std::optional<GridBlock> selectedBlock(const QItemSelectionModel& selectionModel) {
    const QItemSelection selection = selectionModel.selection();
    if (selection.isEmpty()) return std::nullopt;
    int top = selection.first().top(), bottom = selection.first().bottom();
    int left = selection.first().left(), right = selection.first().right();
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    if (top == bottom && left == right) return std::nullopt;  // one cell is no block
    const QAbstractItemModel* model = selectionModel.model();
    GridBlock block;
    // Qt counts from 0, the block from 1. Rows 0 to 1 in column 2 together with row 4 in column 0
    // give rows 1 to 5 and columns 1 to 3, unselected cells between them included.
    block.firstRow = top + 1;
    block.lastRow = bottom + 1;
    block.firstColumn = left + 1;
    block.lastColumn = right + 1;
    // Judged by the enclosing rectangle: two opposite corner cells of the table set both flags.
    block.allColumns = left == 0 && right == model->columnCount() - 1;
    block.allRows = top == 0 && bottom == model->rowCount() - 1;
    return block;
}

}  // namespace titrex
