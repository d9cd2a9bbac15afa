#include "statistics/single_hit_maximum.h"

#include <algorithm>
#include <cmath>

#include "statistics/bracketed_root.h"

namespace titrex {

namespace {

// The search stops within a few dozen passes on any data; this only bounds
// a run that rounding could keep from stopping.
constexpr int kPassLimit = 500;

constexpr double kUnboundedTolerance = 1e-13;

}  // namespace

Likelihood singleHitMaximum(std::span<const WeightedRow> rows, std::span<const double> starts) {
    MaximumSearch search(rows, starts);
    for (int pass = 0; pass < kPassLimit && !search.done(); ++pass) search.pass();
    return search.current();
}

Likelihood unboundedSingleHitMaximum(std::span<const WeightedRow> rows, const Likelihood& bounded) {
    // The likelihood is concave in a: a maximum inside a <= 0 is the maximum.
    if (bounded.a < 0 || !(bounded.score > 0)) return bounded;
    // With h = u / (e^u - 1) <= 1 the score is below sum R - e^a sum (T - R) d,
    // negative beyond a = ln(sum R / sum (T - R) d); the sums are scaled by
    // the largest dose so that none overflows.
    double largest = 0;
    for (const WeightedRow& row : rows) largest = std::max(largest, row.dose);
    double responses = 0, failureDose = 0;
    for (const WeightedRow& row : rows) {
        responses += row.multiplicity * row.responses;
        failureDose += row.multiplicity * (row.tested - row.responses) * (row.dose / largest);
    }
    const double beyond = std::log(responses) - std::log(failureDose) - std::log(largest) + 1;
    if (!(beyond > 0) || !std::isfinite(beyond)) return bounded;
    const auto score = [&](double a) {
        const Likelihood at = evaluateLikelihood(rows, a, false);
        return RootProbe{at.score, -at.observed};
    };
    // Newton's step from a = 0 starts it; the bracket keeps it safe.
    const double a = bracketedRoot(score, 0, beyond, false, bounded.score / bounded.observed, kUnboundedTolerance);
    return evaluateLikelihood(rows, a, true);
}

}  // namespace titrex
