#pragma once

#include <span>

#include "engine/likelihood_maximum.h"

namespace titrex {

// The maximum of the single-hit log-likelihood over a = ln f <= 0, where
// the engine's safeguarded search puts it (Newton step below 1e-10), with
// the likelihood and its derivatives there. The rows must hold responding
// and non-responding wells. Every reported estimate is bounded so: a
// proportion is at most 1.
Likelihood singleHitMaximum(std::span<const WeightedRow> rows, std::span<const double> starts);

// The maximum over every a, for the tests that compare maxima of the
// likelihood (as R's glm and statmod's elda fit): beyond a = 0 where the
// data put it there, `bounded` (singleHitMaximum of the same rows)
// otherwise. Found to 1e-13 in a.
Likelihood unboundedSingleHitMaximum(std::span<const WeightedRow> rows, const Likelihood& bounded);

}  // namespace titrex
