#include "statistics/dose_totals.h"

#include <algorithm>
#include <cmath>

namespace titrex {

std::vector<WeightedRow> totalsByDose(const DilutionSet& set) {
    std::vector<WeightedRow> rows;
    rows.reserve(set.rows.size());
    for (const DilutionRow& row : set.rows) rows.push_back({row.dose, 0, row.responses, row.tested, 1});
    return totalsByDose(std::move(rows));
}

std::vector<WeightedRow> totalsByDose(std::vector<WeightedRow> rows) {
    std::sort(rows.begin(), rows.end(), [](const WeightedRow& a, const WeightedRow& b) { return a.dose < b.dose; });
    std::vector<WeightedRow> totals;
    for (const WeightedRow& row : rows) {
        const double responses = row.multiplicity * row.responses, tested = row.multiplicity * row.tested;
        if (!totals.empty() && totals.back().dose == row.dose) {
            totals.back().responses += responses;
            totals.back().tested += tested;
        } else {
            totals.push_back({row.dose, std::log(row.dose), responses, tested, 1});
        }
    }
    return totals;
}

}  // namespace titrex
