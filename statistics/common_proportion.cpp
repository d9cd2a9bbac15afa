/*
 * Fits every analysis alone, then all rows pooled, and turns twice the loss in log-likelihood into
 * a chi-square tail; the separate maxima also start the pooled search.
 */
#include "statistics/common_proportion.h"

#include <algorithm>

#include "statistics/dose_totals.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

namespace {

Likelihood maximumOf(std::span<const WeightedRow> rows, std::span<const double> starts) {
    return unboundedSingleHitMaximum(rows, singleHitMaximum(rows, starts));
}

}  // namespace

CommonProportionTest testCommonProportion(std::span<const std::vector<WeightedRow>> analyses) {
    double separate = 0;
    std::vector<double> maxima;
    std::vector<WeightedRow> pooled;
    for (const std::vector<WeightedRow>& rows : analyses) {
        const Likelihood own = maximumOf(rows, {});
        separate += own.value;
        // A maximum past f = 1 is capped at ln f = 0 before it serves as a start.
        maxima.push_back(std::min(own.a, 0.0));
        pooled.insert(pooled.end(), rows.begin(), rows.end());
    }
    pooled = totalsByDose(pooled);
    const Likelihood common = maximumOf(pooled, maxima);

    CommonProportionTest test;
    test.degreesOfFreedom = static_cast<int>(analyses.size()) - 1;
    // Separate -20 against common -22 gives 4; rounding below 0 becomes 0, hence p = 1.
    test.chiSquare = std::max(0.0, 2 * (separate - common.value));
    test.p = exactChiSquareP(test.chiSquare, test.degreesOfFreedom);
    return test;
}

}  // namespace titrex
