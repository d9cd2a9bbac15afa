#pragma once

#include "statistics/pooled_assay.h"

namespace titrex {

// An upper bound on ln S, S the sum over every outcome y of its own
// maximum probability max over f <= 1 of P(y; f): where an outcome's
// likelihood ratio is below r, its probability is below r times its own
// maximum, so outcomes that all lie below r have at most r S in all.
// (0, 1] is cut into pieces J: S <= sum_J prod_i sum_y max over f in J of
// P_i(y; f), each dose's binomial largest at the proportion nearest y / T.
// The pieces are halved while that lowers the sum; each adds at least 1,
// so the bound stays within a small factor of S (about 90 for six doses
// of 24 wells, where the product of the doses' own sums is 1e5).
double logMaximumLikelihoodSumBound(const PooledAssay& assay);

}  // namespace titrex
