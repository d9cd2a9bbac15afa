#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/dilution_data.h"
#include "statistics/small_assay.h"
#include "statistics/unit_slope.h"

namespace titrex {

// Every statistic of one analysis that the fixed report does not show, from
// one computation: computeBeyondReport gives a BeyondReportStatistics, which
// `titrex analyze --json` writes and the chart's model-check panel shows, so
// the two never differ.

// An assay is small under 200 wells in all: there the single-hit estimate's
// bias and the chi-square approximations of the report matter most.
inline constexpr double kSmallAssayWells = 200;

bool isSmallAssay(const DilutionSet& rows);

// The rows' wells: those that responded, and all of them.
struct WellCounts {
    double responding = 0, tested = 0;
};
WellCounts wellCounts(const DilutionSet& rows);

// A 95% interval for the proportion f.
struct ProportionInterval {
    double lowerProportion = 0;
    double upperProportion = 0;
    bool upperAtProportionOne = false;  // the interval reaches f = 1, where upperProportion is 1
};

// The exact one-sided 95% bound for data the fit refuses: an upper bound
// where no well responded, a lower one where every well did.
struct OneSidedBound {
    bool upper = true;
    double proportion = 0;
};

struct BeyondReportStatistics {
    bool smallAssay = false;  // isSmallAssay of the rows

    // Of an analysis with a report. The exact tails exist where the report
    // forms the p-value, the interval where the likelihood has a value at
    // its maximum; the slope test says itself whether it could be made.
    std::optional<double> exactPearsonP, exactDevianceP;
    std::optional<ProportionInterval> profileLikelihood95;
    std::optional<UnitSlopeTest> unitSlope;

    // Of rows refused because no well or every well responded.
    std::optional<OneSidedBound> oneSidedBound95;

    // For every analysis with a report and rows with no or only responses
    // (beside the report whatever the assay's size; a chart shows them
    // where smallAssay is true).
    std::optional<SmallAssayFigures> smallAssayFigures;

    // A block of the figures above that could not be made (out of memory)
    // is left out, the others kept, and a note says which and why.
    bool reportFiguresFailed = false;   // the exact tails, the profile interval and the slope test
    bool refusedFiguresFailed = false;  // the one-sided bound
    bool smallAssayFailed = false;
    std::vector<std::string> notes;

    // A stop was asked for: the small-assay figures are missing or
    // incomplete (their own `stopped`), to be made again if still wanted.
    bool stopped = false;
};

// `checkedRows` are the rows the analysis checked; `result` is its result,
// or null where it gave none (then only the figures of refused data are
// formed, for rows with no or only responses). withSmallAssay false leaves
// out the small-assay figures, the one part whose time grows with the
// assay (within a budget of about two seconds and 400 MB). It throws
// nothing, and keeps no state: it may run on any thread, several at once;
// `stop` ends it early from another.
BeyondReportStatistics computeBeyondReport(const DilutionSet& checkedRows, const AnalysisResult* result,
                                           bool withSmallAssay = true, std::stop_token stop = {});

}  // namespace titrex
