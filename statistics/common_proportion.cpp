#include "statistics/common_proportion.h"

#include <algorithm>

#include "statistics/dose_totals.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

CommonProportionTest testCommonProportion(std::span<const std::vector<WeightedRow>> analyses) {
    double separate = 0;
    std::vector<double> maxima;
    std::vector<WeightedRow> pooled;
    for (const std::vector<WeightedRow>& rows : analyses) {
        const Likelihood own = singleHitMaximum(rows, {});
        separate += own.value;
        maxima.push_back(own.a);
        pooled.insert(pooled.end(), rows.begin(), rows.end());
    }
    pooled = totalsByDose(pooled);
    const Likelihood common = singleHitMaximum(pooled, maxima);

    CommonProportionTest test;
    test.degreesOfFreedom = static_cast<int>(analyses.size()) - 1;
    test.chiSquare = std::max(0.0, 2 * (separate - common.value));
    test.p = exactChiSquareP(test.chiSquare, test.degreesOfFreedom);
    return test;
}

}  // namespace titrex
