#pragma once

#include "engine/dilution_data.h"

namespace titrex {

// The deviance of a pass is twice the sum over the rows of
// R ln(p / mu) + (T - R) ln((T - R) / ((1 - mu) T)).
// Stand-in for an infinite deviance term: a row with responses whose fitted
// probability is 0, or with non-responders whose fitted probability is 1.
inline constexpr double kInfiniteDevianceTerm = 9999;

// Fills the p-values, degrees of freedom and both warnings from the
// statistics of the last pass and the estimate.
void computeFitTests(AnalysisResult& result);

}  // namespace titrex
