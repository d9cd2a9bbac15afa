#pragma once

#include <optional>
#include <vector>

#include "statistics/design_criterion.h"

namespace titrex {

// Where the doses of a design may lie, in ln dose.
struct DesignSpace {
    double lowestLogDose = 0;
    double highestLogDose = 0;  // also the highest dose a well can take
    // A dilution series: the doses are t - j ln K for one t, j = 0, 1, ...
    std::optional<double> logDilution;
    std::optional<int> mostDoses;
};

// The design of `wells` wells, split as real numbers, that maximises the
// criterion over the space: the Bayesian D-optimal design of the
// approximate theory. Without a series, from one dose at the middle of the
// prior, Newton's steps on every dose and split, each followed by a new
// dose where Chaloner and Larntz's equivalence theorem says the design is
// not yet optimal (the largest gain of a well over its mean on the
// design's own wells), until no dose gains more than 1e-7 of it; in a
// series, the same on the series' doses, for 24 offsets t across one step
// and then a golden-section search around the best. With at most N doses,
// the dose of fewest wells is merged into its neighbour (or, in a series,
// dropped) until N are left, and the rest optimised again. In increasing
// dose.
std::vector<DesignPoint> bayesianOptimalDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                               double wells);

// Newton's steps from `points` on their ln doses (where `movePositions`,
// held below the space's highest dose) and on the split of their wells
// (where `moveWells`, the total kept); doses left without wells are
// dropped, and doses that meet are merged.
void climbDesign(const DesignCriterion& criterion, std::vector<DesignPoint>& points, double highestLogDose,
                 bool movePositions, bool moveWells);

}  // namespace titrex
