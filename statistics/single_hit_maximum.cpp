#include "statistics/single_hit_maximum.h"

namespace titrex {

namespace {

// The search stops within a few dozen passes on any data; this only bounds
// a run that rounding could keep from stopping.
constexpr int kPassLimit = 500;

}  // namespace

Likelihood singleHitMaximum(std::span<const WeightedRow> rows, std::span<const double> starts) {
    MaximumSearch search(rows, starts);
    for (int pass = 0; pass < kPassLimit && !search.done(); ++pass) search.pass();
    return search.current();
}

}  // namespace titrex
