#include "statistics/dose_totals.h"

#include <algorithm>
#include <cmath>

namespace titrex {

namespace {

// The distinct doses in increasing order, then every row added to its own:
// sorting plain doubles and looking each row up is several times quicker
// than sorting the rows themselves.
template <typename Rows, typename Dose, typename Add>
std::vector<WeightedRow> totals(const Rows& rows, Dose dose, Add add) {
    std::vector<double> doses;
    doses.reserve(rows.size());
    for (const auto& row : rows) doses.push_back(dose(row));
    std::sort(doses.begin(), doses.end());
    doses.erase(std::unique(doses.begin(), doses.end()), doses.end());
    std::vector<WeightedRow> result;
    result.reserve(doses.size());
    for (const double d : doses) result.push_back({d, std::log(d), 0, 0, 1});
    for (const auto& row : rows) {
        const auto at = std::lower_bound(doses.begin(), doses.end(), dose(row));
        add(result[static_cast<std::size_t>(at - doses.begin())], row);
    }
    return result;
}

}  // namespace

std::vector<WeightedRow> totalsByDose(const DilutionSet& set) {
    return totals(
        set.rows, [](const DilutionRow& row) { return row.dose; },
        [](WeightedRow& total, const DilutionRow& row) {
            total.responses += row.responses;
            total.tested += row.tested;
        });
}

std::vector<WeightedRow> totalsByDose(const std::vector<WeightedRow>& rows) {
    return totals(
        rows, [](const WeightedRow& row) { return row.dose; },
        [](WeightedRow& total, const WeightedRow& row) {
            total.responses += row.multiplicity * row.responses;
            total.tested += row.multiplicity * row.tested;
        });
}

}  // namespace titrex
