#pragma once

#include <cstdint>
#include <optional>

#include "statistics/figure_budget.h"
#include "statistics/outcome_tables.h"
#include "statistics/pooled_assay.h"

namespace titrex {

// The exact goodness-of-fit probability (Myers, McQuay and Hollinger 1994,
// "PGOF"): at the proportion f, the total probability of every outcome
// whose probability is at most that of the observed one (ties to within
// kTieTolerance included). Low values flag data the model hardly explains.
//
// Only the outcomes more likely than the observed one are visited: a branch
// and bound over the doses, each dose's probabilities in decreasing order,
// adds every partial outcome whose completions are all at most as likely at
// once (its own probability, the completions' summing to 1) and drops those
// whose completions are all more likely; the last doses (up to 2^14
// outcomes of them) are one sorted list, searched by bisection. Nothing
// where more than `nodeLimit` partial outcomes would be visited, or a dose
// holds more than kLawLimit wells.

std::optional<double> exactGoodnessOfFitP(const PooledAssay& assay, double f, FigureBudget& budget);

// The same probability estimated from `samples` outcomes drawn at f by a
// fixed stream of random numbers: the share at most as likely as the
// observed one, with its standard error sqrt(p (1 - p) / n). Nothing where
// the budget runs out first.
struct SampledProbability {
    double p = 0;
    double standardError = 0;
};

std::optional<SampledProbability> sampledGoodnessOfFitP(const PooledAssay& assay, double f, int samples,
                                                        std::uint64_t seed, FigureBudget& budget);

}  // namespace titrex
