#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/table_analysis.h"
#include "statistics/group_comparison.h"

namespace titrex {

// Rows of the comparison table compared as groups, from the data tables of
// their files: the figures of the Groups view, of `titrex compare --json`
// (its overall test and pairs) and of `titrex compare --csv`.

// One row of the table (from 1) and the analysis of its file's table.
struct GroupSource {
    int row = 0;
    const TableAnalysis* analysis = nullptr;
};

struct LeftOutGroup {
    int row = 0;
    std::string reason;
};

struct ComparedGroups {
    std::vector<int> rows;  // the rows taken, in the order given
    std::vector<LeftOutGroup> leftOut;
    GroupComparison figures;  // figures.analyses[i] is that of rows[i]
};

// A row whose table gives no rows a fit can use is left out with its reason.
ComparedGroups compareAsGroups(std::span<const GroupSource> sources);

}  // namespace titrex
