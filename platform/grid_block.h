#pragma once

namespace titrex {

// A block of selected cells. A block that spans all columns is a selection
// of whole rows, one that spans all rows a selection of whole columns; its
// rows and columns are then those the grid reports for it.
struct GridBlock {
    int firstRow = 1, lastRow = 1;
    int firstColumn = 1, lastColumn = 1;
    bool allColumns = false;
    bool allRows = false;
    bool operator==(const GridBlock&) const = default;
};

}  // namespace titrex
