#pragma once

#include <span>
#include <vector>

#include "engine/likelihood_maximum.h"

namespace titrex {

// Whether several analyses share one proportion: the likelihood-ratio
// chi-square of one common f for all their rows against an f of their own
// for each, on k - 1 degrees of freedom.
struct CommonProportionTest {
    double chiSquare = 0;
    int degreesOfFreedom = 0;
    double p = 1;
};

// Each analysis as its rows (totalsByDose), holding responding and
// non-responding wells; at least two analyses. The maxima are over every f,
// f > 1 too, as a test of maxima needs (the fits of R's glm and elda).
CommonProportionTest testCommonProportion(std::span<const std::vector<WeightedRow>> analyses);

}  // namespace titrex
