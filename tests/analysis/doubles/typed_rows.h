#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_controller.h"

namespace titrex::testing {

// The rows' texts from column 1 (Dose) on.
using TypedRows = std::vector<std::vector<std::string>>;

// The worked example: doses 1000, 500, 250 and 125 with 20, 14, 8 and 4 of
// 24 wells responding.
inline const TypedRows kWorkedExampleRows = {{"1000", "20", "24"},
                                             {"500", "14", "24"},
                                             {"250", "8", "24"},
                                             {"125", "4", "24"}};

// Types the rows into the analysis window's grid from row 1, a cell at a
// time, as the user does.
inline void typeRows(AnalysisController& controller, const TypedRows& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            controller.cellChangedByUser(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
}

}  // namespace titrex::testing
