#pragma once

#include <cmath>

#include "engine/dilution_data.h"

namespace titrex {

// Stand-in for an infinite deviance term: a row with responses whose fitted
// probability is 0, or with non-responders whose fitted probability is 1.
inline constexpr double kInfiniteDevianceTerm = 9999;

// One row's share of the deviance total (half of D) at fitted probability mu.
inline double devianceTerm(double responses, double tested, double p, double mu) {
    double term = 0;
    if (responses != 0) term += mu == 0 ? kInfiniteDevianceTerm : responses * std::log(p / mu);
    if (responses != tested) {
        const double failures = tested - responses;
        term += mu == 1 ? kInfiniteDevianceTerm : failures * std::log(failures / ((1 - mu) * tested));
    }
    return term;
}

// One row's share of the Pearson statistic; nothing where mu is 0 or 1.
inline double pearsonTerm(double tested, double p, double mu) {
    if (!(mu > 0 && mu < 1)) return 0;
    const double residual = p - mu;
    return tested * residual * residual / (mu * (1 - mu));
}

// Fills the p-values, degrees of freedom and both warnings from the
// statistics of the last pass and the estimate.
void computeFitTests(AnalysisResult& result);

}  // namespace titrex
