#pragma once

#include <optional>

#include "platform/grid_block.h"

class QItemSelectionModel;

namespace titrex {

// A table view's selection as the windows' logic takes it: no block for
// nothing or a single cell, otherwise the block around everything selected
// (rows and columns from 1), marked as whole rows or whole columns when it
// spans them all.
std::optional<GridBlock> selectedBlock(const QItemSelectionModel& selection);

}  // namespace titrex
