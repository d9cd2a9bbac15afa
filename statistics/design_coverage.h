#pragma once

#include <optional>

#include "statistics/pooled_assay.h"
#include "statistics/stop_request.h"

namespace titrex {

// The exact coverage at a proportion f of an assay's two 95% intervals,
// by enumeration of its outcomes under the single-hit model:
// - `report`: the chance that the report's interval, exp(ln f^ -/+ 1.96
//   S.E.) with f^ the estimate over f <= 1 and the S.E. from the expected
//   information at f^, holds f; outcomes with no response or every well
//   responding get no report, so count as missing f;
// - `exact`: the chance that the exact test by likelihood-ratio ordering
//   (Myers, McQuay and Hollinger 1994; statistics/ordering_interval.h)
//   accepts f, p(f) > 0.05, so that the exact 95% set holds f. Its
//   interval, through the set's outermost ends, holds f at least as often
//   (more only where a set comes in pieces).
// Outcomes of probability below 1e-11 at f are left out (the likeliest
// first, doses in decreasing probability of their own outcomes, the
// completions of a partial outcome dropped once they can only fall below
// it); `leftOut` is the probability they hold, which either figure can be
// off by at most (under 1e-5 for the 8 doses of 12 wells of a 2-fold
// series, whose outcomes spread most).
struct DesignCoverage {
    double report = 0;
    double exact = 0;
    double leftOut = 0;
};

// Which assays are enumerated: those of at most kFigureWellLimit wells and
// kExactOutcomeLimit outcomes, as the small-assay figures are.
bool coverageEnumerable(const PooledAssay& assay);

// Nothing beyond those limits, past kCoverageWorkLimit outcomes visited,
// or once `stop` is asked for.
inline constexpr double kCoverageWorkLimit = 2e7;
std::optional<DesignCoverage> designCoverage(const PooledAssay& assay, double f, StopToken stop = {});

}  // namespace titrex
