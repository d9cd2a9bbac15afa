#pragma once

#include <functional>
#include <optional>

#include "engine/dilution_data.h"

namespace titrex {

inline constexpr int kDefaultPasses = 20;

// Asked when the passes granted so far are spent without convergence, with
// the number of passes made: how many more to run. 0 abandons the analysis;
// a negative number ends it unconverged.
using MorePassesQuestion = std::function<int(int passesSoFar)>;

// Fits the single-hit Poisson model (binomial, complementary log-log link,
// offset ln dose, intercept ln f) by Fisher scoring. Fills the estimate and
// the statistics of the last pass; nothing when the user abandons it.
// Arithmetic that overflows or has no value raises RunTimeError. The set is
// taken by value, so that a caller done with it can move it in and its rows
// go as soon as they are grouped.
std::optional<AnalysisResult> fitSingleHit(DilutionSet set, const MorePassesQuestion& askForMorePasses);

}  // namespace titrex
