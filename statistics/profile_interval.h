#pragma once

#include <span>

#include "engine/likelihood_maximum.h"

namespace titrex {

// The chi-square 95% point on 1 degree of freedom, qchisq(0.95, 1) in R.
inline constexpr double kChiSquare95OneDf = 3.841458820694124;

// The likelihood-ratio 95% interval of a = ln f: the a <= 0 whose
// statistic 2 (l(maximum) - l(a)) is below kChiSquare95OneDf. Its ends are
// found to within 1e-11 in a, so f = exp(a) to 1e-10 relative. Where the
// statistic stays below the point up to a = 0 (a proportion of 1), the
// interval ends there.
struct ProfileInterval {
    double lowerLogProportion = 0;
    double upperLogProportion = 0;
    bool upperAtProportionOne = false;
};

// `maximum` is singleHitMaximum of the same rows.
ProfileInterval profileLikelihoodInterval(std::span<const WeightedRow> rows, const Likelihood& maximum);

}  // namespace titrex
