#include "statistics/beyond_report.h"

#include <cmath>
#include <span>
#include <vector>

#include "statistics/dose_totals.h"
#include "statistics/estimate_at_bound.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/one_sided_bound.h"
#include "statistics/profile_interval.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

bool isSmallAssay(const DilutionSet& rows) { return !rows.rows.empty() && wellCounts(rows).tested < kSmallAssayWells; }

WellCounts wellCounts(const DilutionSet& rows) {
    WellCounts wells;
    for (const DilutionRow& row : rows.rows) {
        wells.responding += row.responses;
        wells.tested += row.tested;
    }
    return wells;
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

// Rows where no well or every well responded, which the analysis refuses
// but which can still be bounded.
void addRefusedFigures(const DilutionSet& rows, bool none, BeyondReportStatistics& figures) {
    const std::vector<WeightedRow> doses = totalsByDose(rows);
    figures.oneSidedBound95 =
        OneSidedBound{none, none ? upperProportionWithoutResponses(doses) : lowerProportionAllResponding(doses)};
}

}  // namespace

BeyondReportStatistics computeBeyondReport(const DilutionSet& checkedRows, const AnalysisResult* result,
                                           bool withSmallAssay) {
    BeyondReportStatistics figures;
    const WellCounts wells = wellCounts(checkedRows);
    const bool anyRows = !checkedRows.rows.empty();
    figures.smallAssay = anyRows && wells.tested < kSmallAssayWells;
    const bool noOrOnlyResponses = anyRows && (wells.responding == 0 || wells.responding == wells.tested);
    if (result)
        addReportFigures(checkedRows, *result, figures);
    else if (noOrOnlyResponses)
        addRefusedFigures(checkedRows, wells.responding == 0, figures);
    if (withSmallAssay && (result || noOrOnlyResponses)) {
        figures.smallAssayFigures = computeSmallAssayFigures(checkedRows);
        // Said where every analysis's notes are read, whatever its size.
        if (result && estimateAtProportionOne(*result))
            figures.smallAssayFigures->notes.push_back(kEstimateAtProportionOneNote);
    }
    return figures;
}

}  // namespace titrex
