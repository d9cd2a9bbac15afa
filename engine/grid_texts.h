#pragma once

#include <array>
#include <string_view>

namespace titrex {

// A grid row's five texts: the row label, Dose, Responses, Tested, Comments.
using RowTexts = std::array<std::string_view, 5>;

// The analysis window's grid as the analysis reads it, in place: row 0
// holds the captions, rows 1 to lastDataRow the data. A row's texts stay
// valid while the grid is not changed.
class GridTexts {
public:
    virtual int lastDataRow() const = 0;
    virtual RowTexts rowTexts(int row) const = 0;

protected:
    ~GridTexts() = default;
};

}  // namespace titrex
