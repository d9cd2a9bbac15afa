/*
 * Tests whether several analyses share one proportion by comparing the sum of their separate
 * log-likelihood maxima with the maximum of one proportion for the pooled rows. Rows are first
 * classed by outcome, because without both responding and silent wells the maximum lies at an
 * infinite a and no search is made. The separate maxima then serve as starts for the pooled
 * search.
 */
#include "statistics/common_proportion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/dose_totals.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

// Without wells both sums are 0 and the answer is kNoResponses, as that test comes first.
WellOutcomes wellOutcomes(std::span<const WeightedRow> rows) {
    double responses = 0, failures = 0;
    for (const WeightedRow& row : rows) {
        responses += row.multiplicity * row.responses;
        failures += row.multiplicity * (row.tested - row.responses);
    }
    if (responses == 0) return WellOutcomes::kNoResponses;
    if (failures == 0) return WellOutcomes::kAllResponding;
    return WellOutcomes::kMixed;
}

GroupMaximum groupMaximum(std::span<const WeightedRow> rows) {
    GroupMaximum maximum;
    maximum.outcomes = wellOutcomes(rows);
    switch (maximum.outcomes) {
    case WellOutcomes::kNoResponses: maximum.a = -std::numeric_limits<double>::infinity(); break;
    case WellOutcomes::kAllResponding: maximum.a = std::numeric_limits<double>::infinity(); break;
    case WellOutcomes::kMixed: {
        const Likelihood at = unboundedSingleHitMaximum(rows, singleHitMaximum(rows, {}));
        maximum.a = at.a;
        maximum.value = at.value;
        maximum.fisher = at.fisher;
        break;
    }
    }
    return maximum;
}

Likelihood commonMaximum(std::span<const WeightedRow> rows, std::span<const double> starts) {
    std::vector<double> held;
    // Infinite maxima, from analyses with one kind of outcome, cannot be starts, and those above 0
    // are held to f = 1; the search may still end beyond it.
    for (const double a : starts)
        if (std::isfinite(a)) held.push_back(std::min(a, 0.0));
    return unboundedSingleHitMaximum(rows, singleHitMaximum(rows, held));
}

CommonProportionTest testCommonProportion(std::span<const std::vector<WeightedRow>> analyses) {
    CommonProportionTest test;
    test.degreesOfFreedom = static_cast<int>(analyses.size()) - 1;
    if (analyses.size() < 2) return test;
    double separate = 0;
    std::vector<double> maxima;
    std::vector<WeightedRow> pooled;
    for (const std::vector<WeightedRow>& rows : analyses) {
        const GroupMaximum own = groupMaximum(rows);
        // An analysis with one kind of outcome adds its supremum, 0.
        separate += own.value;
        maxima.push_back(own.a);
        pooled.insert(pooled.end(), rows.begin(), rows.end());
    }
    pooled = totalsByDose(pooled);
    // Pooled rows can be mixed where no single analysis is: 0 of 10 and 10 of 10 at one dose pool
    // to 10 of 20, giving 0 - 20 ln 0.5 = 13.86 and a chi-square of 27.7.
    if (wellOutcomes(pooled) != WellOutcomes::kMixed) return test;
    const Likelihood common = commonMaximum(pooled, maxima);

    test.testable = true;
    // Separate maxima cannot sum to less than the common one, so a negative difference is rounding
    // and becomes 0.
    test.chiSquare = std::max(0.0, 2 * (separate - common.value));
    test.p = exactChiSquareP(test.chiSquare, test.degreesOfFreedom);
    return test;
}

}  // namespace titrex
