/*
 * Sorts the given rows into usable and left out, then compares the usable ones by dose totals.
 */
#include "comparison/compared_groups.h"

#include "statistics/dose_totals.h"

namespace titrex {

ComparedGroups compareAsGroups(std::span<const GroupSource> sources) {
    ComparedGroups groups;
    std::vector<std::vector<WeightedRow>> analyses;
    for (const GroupSource& source : sources) {
        if (source.analysis->ok()) {
            // Both lists grow together, so their indexes match in the figures.
            groups.rows.push_back(source.row);
            analyses.push_back(totalsByDose(source.analysis->rows));
        } else {
            groups.leftOut.push_back({source.row, source.analysis->whyNot});
        }
    }
    groups.figures = compareGroups(analyses);
    return groups;
}

}  // namespace titrex
