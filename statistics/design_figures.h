#pragma once

#include <optional>
#include <vector>

#include "statistics/design_coverage.h"
#include "statistics/stop_request.h"
#include "statistics/well_information.h"

namespace titrex {

// What a design promises at one proportion f, in large samples from the
// information I about ln f (of the earlier stage's wells and the design's,
// analysed as one assay): the S.E. of ln f, I^-1/2, and the report's 95%
// interval about f, f exp(-/+ 1.96 S.E.); and exactly, for the design's
// own wells: the chance that no well responds, exp(-f sum T d), and that
// every well does, prod (1 - e^-fd)^T. The coverage figures are filled in
// apart (addCoverage), as they take longer.
struct ExpectedFigures {
    double frequency = 0;  // 1 in N: N
    double proportion = 0;  // 1 / N
    double seLogProportion = 0;
    double lowerProportion95 = 0, upperProportion95 = 0;
    double probabilityNoResponse = 0, probabilityAllRespond = 0;
    std::optional<double> coverage95Report, coverage95Exact;
};

ExpectedFigures expectedFigures(const std::vector<PlannedDose>& design, const std::vector<PlannedDose>& earlierStage,
                                double frequency);

// The doses of both stages pooled, as their outcomes see them.
PooledAssay plannedAssay(const std::vector<PlannedDose>& design, const std::vector<PlannedDose>& earlierStage);

// Fills the coverage figures where the pooled assay can be enumerated.
enum class CoverageOutcome {
    kFound,
    kBeyondLimits,  // more wells or outcomes than coverageEnumerable takes
    kTooMuchWork,   // more likely outcomes than kCoverageWorkLimit
    kStopped,
};
CoverageOutcome addCoverage(ExpectedFigures& figures, const PooledAssay& assay, StopToken stop);

}  // namespace titrex
