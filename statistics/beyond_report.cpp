#include "statistics/beyond_report.h"

#include <cmath>
#include <span>
#include <vector>

#include "statistics/dose_totals.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/one_sided_bound.h"
#include "statistics/profile_interval.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

bool isSmallAssay(const DilutionSet& rows) {
    double wells = 0;
    for (const DilutionRow& row : rows.rows) wells += row.tested;
    return !rows.rows.empty() && wells < kSmallAssayWells;
}

namespace {

void addReportFigures(const DilutionSet& rows, const AnalysisResult& result, BeyondReportStatistics& figures) {
    if (result.hasFitTests && result.hasPearsonP)
        figures.exactPearsonP = exactChiSquareP(result.pearsonChiSquare, result.degreesOfFreedom);
    if (result.hasFitTests && result.hasDevianceP)
        figures.exactDevianceP = exactChiSquareP(result.devianceChiSquare, result.degreesOfFreedom);

    const std::vector<WeightedRow> doses = totalsByDose(rows);
    const Likelihood maximum = singleHitMaximum(doses, std::span(&result.logProportion, 1));
    if (std::isfinite(maximum.value)) {
        const ProfileInterval interval = profileLikelihoodInterval(doses, maximum);
        figures.profileLikelihood95 = ProportionInterval{std::exp(interval.lowerLogProportion),
                                                         std::exp(interval.upperLogProportion),
                                                         interval.upperAtProportionOne};
    }
    figures.unitSlope = testUnitSlope(doses, maximum);
}

// No or only responses: the data the analysis refuses but can still bound.
bool noOrOnlyResponses(const DilutionSet& rows) {
    double responses = 0, tested = 0;
    for (const DilutionRow& row : rows.rows) {
        responses += row.responses;
        tested += row.tested;
    }
    return !rows.rows.empty() && (responses == 0 || responses == tested);
}

void addRefusedFigures(const DilutionSet& rows, BeyondReportStatistics& figures) {
    if (!noOrOnlyResponses(rows)) return;
    double responses = 0;
    for (const DilutionRow& row : rows.rows) responses += row.responses;
    const std::vector<WeightedRow> doses = totalsByDose(rows);
    const bool none = responses == 0;
    figures.oneSidedBound95 =
        OneSidedBound{none, none ? upperProportionWithoutResponses(doses) : lowerProportionAllResponding(doses)};
}

}  // namespace

BeyondReportStatistics computeBeyondReport(const DilutionSet& checkedRows, const AnalysisResult* result,
                                           bool withSmallAssay) {
    BeyondReportStatistics figures;
    figures.smallAssay = isSmallAssay(checkedRows);
    if (result)
        addReportFigures(checkedRows, *result, figures);
    else
        addRefusedFigures(checkedRows, figures);
    if (withSmallAssay && (result || noOrOnlyResponses(checkedRows)))
        figures.smallAssayFigures = computeSmallAssayFigures(checkedRows);
    return figures;
}

}  // namespace titrex
