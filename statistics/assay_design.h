#pragma once

#include <optional>
#include <vector>

#include "statistics/bayesian_design.h"
#include "statistics/design_criterion.h"
#include "statistics/well_information.h"

namespace titrex {

// What the lab can do.
struct DesignLimits {
    std::optional<double> dilutionFactor;  // doses in a series with this factor between neighbours
    std::optional<int> mostDoses;
    std::optional<double> highestDose;  // the most cells a well can take
    int rowWells = 1;                   // a dose's wells come in whole rows of this many (8 or 12)
};

// The most wells a plan takes, and the precision search's bound.
inline constexpr int kMostPlannedWells = 100000;

// The lowest dose that can be of use: there even kMostPlannedWells wells
// give an S.E. of ln f of 1 at the prior's highest proportion.
double lowestUsefulDose(const DesignPrior& prior);

// Where doses are sought: from x = 1/20 at the prior's highest proportion
// (or 1/20 of the highest dose, if lower) to x = 12 at its lowest (or the
// highest dose), beyond which a well carries under 1/200 of the most
// information.
DesignSpace designSpace(const DesignPrior& prior, const DesignLimits& limits);

// The Bayesian D-optimal design of `wells` wells (a whole number of rows),
// rounded: the approximate design's split apportioned to whole rows by
// efficient rounding (Pukelsheim and Rieder 1992), the doses then moved to
// their best for those wells (outside a series), rounded to three
// significant digits (in a series, its top dose, the others following by
// the factor), and single rows moved between doses while that raises the
// criterion. In increasing dose.
std::vector<PlannedDose> optimalAssayDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                            const DesignLimits& limits, int wells);

// The same rounding from a design already found (`points`), or from whole
// wells (`start`, as another design gives them).
std::vector<PlannedDose> roundedDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                       const DesignLimits& limits, const std::vector<DesignPoint>& points,
                                       int wells);
std::vector<PlannedDose> improvedDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                        const DesignLimits& limits, std::vector<PlannedDose> start);

// The smallest information about ln f over the prior's range, of the
// earlier stage's wells and the design's together: where the S.E. of
// ln f is largest. On 257 proportions evenly spaced in ln f, then refined
// by golden section about the smallest.
// `scale` multiplies the design's wells.
double smallestInformation(const DesignPrior& prior, const std::vector<PlannedDose>& design, double scale = 1);

// The fewest wells (whole rows) whose design brings the 95% interval
// within a factor `precision` of the estimate, exp(1.96 S.E.) <= F, at
// every proportion of the range; nothing where kMostPlannedWells do not.
std::optional<std::vector<PlannedDose>> fewestWellsDesign(const DesignPrior& prior, const DesignCriterion& criterion,
                                                          const DesignSpace& space, const DesignLimits& limits,
                                                          double precision);

// x rounded to `digits` significant digits, halves away from zero; down
// instead where `down`.
double roundToSignificant(double x, int digits, bool down = false);

// The S.E. of ln f the report's 95% interval needs to lie within a factor
// F of the estimate: ln F / 1.96.
double seForPrecision(double precision);
inline constexpr double kReportZ = 1.96;

}  // namespace titrex
