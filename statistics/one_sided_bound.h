#pragma once

#include <span>

#include "engine/likelihood_maximum.h"

namespace titrex {

// The level of the exact one-sided bounds for data the fit refuses.
inline constexpr double kOneSidedLevel = 0.05;

// Both take the rows from totalsByDose.

// No well responded: the upper bound on f at which seeing no response in any
// well has probability 0.05, exp(-f sum T d) = 0.05. Needs the rows' doses
// and tested counts only.
double upperProportionWithoutResponses(std::span<const WeightedRow> doses);

// Every well responded: the lower bound on f at which that has probability
// 0.05, prod (1 - exp(-f d))^T = 0.05, found to 1e-10 relative by a
// bracketed root search.
double lowerProportionAllResponding(std::span<const WeightedRow> doses);

}  // namespace titrex
