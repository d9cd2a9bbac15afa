#pragma once

#include <cstdint>
#include <optional>

#include "statistics/figure_budget.h"
#include "statistics/pooled_assay.h"

namespace titrex {

// The exact 95% interval by likelihood-ratio ordering (Myers, McQuay and
// Hollinger 1994). For a candidate f, p(f) is the total probability at f of
// every outcome y whose likelihood ratio L(f; y) / L(f^(y); y) is at most
// that of the observed outcome (ties to within kTieTolerance included),
// f^(y) being y's own maximum over f <= 1. The interval is the set of f in
// (0, 1] with p(f) > 0.05. p is piecewise smooth in f, with a jump where
// an outcome starts or stops counting, so the set can come in pieces: the
// interval is its outermost ends, which keep the coverage, and inPieces
// says where the set is not one interval.
//
// The ends are searched from outside in: below (and above) the proportions
// where L(f; observed) / L(f^; observed) falls under 0.05 / S, with S a
// bound on the sum over every outcome of its own maximum probability
// (logMaximumLikelihoodSumBound), p(f) is at most 0.05, so no part of the
// set lies there; from there steps of 1/16 of the standard error of ln f
// reach the first f with
// p(f) > 0.05, checking between steps the high side of the jump of every
// outcome of probability 0.001 or more that changes sides there (a narrow
// piece mostly starts or ends with one outcome's jump), and the last step
// is narrowed to 1e-13 in ln f. The steps between the ends are then
// checked for p(f) <= 0.05 (as is the step past a jump that starts the
// outermost piece). A piece narrower than a step that no single outcome's
// jump starts or ends can be missed (an end then lies too far in), and so
// can a gap narrower than a step (the ends are right, inPieces false).
inline constexpr double kIntervalLevel = 0.05;

struct OrderingInterval {
    double lowerProportion = 0;
    double upperProportion = 1;
    bool upperUnbounded = false;  // p stays above 0.05 up to f = 1, where the interval ends
    bool inPieces = false;
    // An estimate from samples (then "about" these ends), with each end's
    // standard error, where the samples show p's slope there (none for an
    // end at 0 or at the bound 1).
    bool sampled = false;
    std::optional<double> lowerStandardError, upperStandardError;
};

// Exactly: p is summed over partial outcomes (every dose but the last) of
// probability down to a floor, finer as p nears 0.05 (to 1e-15, leaving out
// about 1e-10 of p), and with all of the last dose's values at once: an
// outcome's log ratio is concave in y (the likelihood is linear in y, its
// maximum convex), so those that do not count form one run of the last
// dose's values, found from its ends alone. The mass left out is carried
// as p's uncertainty, and decides no side it could change. A sum that
// ends once its side is known visits the likeliest partial outcomes first
// (in passes to floors 10 times apart). Each partial outcome keeps, across
// the sums, the outcome maxima found for it (from TabulatedMaxima) and its
// run at the last proportion summed, where the next sum, mostly at a
// proportion near, looks first; one never summed before starts at the y
// whose own maximum lies at the proportion, the run's ends placed from
// the curvature of the maxima there. Nothing where the outcomes number
// more than kExactOutcomeLimit, or the search would spend more than the
// budget: its work (partial outcomes visited, maxima found, cells and
// branches made) or its memory (rows and branches as they are made, past
// at most 256 MB of rows and 64 MB of branches, and the tabulated maxima).
// `proportion` is the observed outcome's own maximum over f <= 1 (0
// without responses).
inline constexpr double kExactOutcomeLimit = 1e9;

std::optional<OrderingInterval> exactOrderingInterval(const PooledAssay& assay, double proportion,
                                                      FigureBudget& budget);

// The same search on p(f) estimated from `samples` outcomes drawn at each f
// by one fixed stream of random numbers (the same at every f, so the
// estimate is a step function of f, each sample's outcome moving with f as
// its quantiles do), in steps of a quarter of the standard error of ln f,
// striding farther where under a tenth of the level's samples count; its
// ends are found to 1e-6 in ln f, each with its standard error: that of p
// at the level, sqrt(0.05 * 0.95 / samples), over the slope of the
// estimate across the end. Nothing where the budget runs out.
std::optional<OrderingInterval> sampledOrderingInterval(const PooledAssay& assay, double proportion, int samples,
                                                        std::uint64_t seed, FigureBudget& budget);

}  // namespace titrex
