#pragma once

#include <span>

#include "engine/likelihood_maximum.h"

namespace titrex {

// The maximum of the single-hit log-likelihood over a = ln f <= 0, where
// the engine's safeguarded search puts it (Newton step below 1e-10), with
// the likelihood and its derivatives there. The rows must hold responding
// and non-responding wells.
Likelihood singleHitMaximum(std::span<const WeightedRow> rows, std::span<const double> starts);

}  // namespace titrex
