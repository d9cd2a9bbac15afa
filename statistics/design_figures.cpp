/*
 * Turns a planned design into the figures expected of it at one frequency. expectedFigures gives
 * the large-sample and no-or-all-respond figures, plannedAssay pools both stages into one assay,
 * and addCoverage then fills the coverage fields at the proportion expectedFigures stored.
 */
#include "statistics/design_figures.h"

#include <algorithm>
#include <cmath>

#include "engine/well_chances.h"
#include "statistics/assay_design.h"

namespace titrex {

ExpectedFigures expectedFigures(const std::vector<PlannedDose>& design, const std::vector<PlannedDose>& earlierStage,
                                double frequency) {
    ExpectedFigures figures;
    const double f = 1 / frequency;
    figures.frequency = frequency;
    figures.proportion = f;
    const double information = designInformation(design, f) + designInformation(earlierStage, f);
    // Zero information gives an infinite S.E., hence an interval from 0 to infinity.
    figures.seLogProportion = 1 / std::sqrt(information);
    figures.lowerProportion95 = f * std::exp(-kReportZ * figures.seLogProportion);
    figures.upperProportion95 = f * std::exp(kReportZ * figures.seLogProportion);
    double exposure = 0, logAll = 0;
    for (const PlannedDose& dose : design) {
        exposure += dose.wells * dose.dose;
        // Summing logs avoids underflow in a long product of chances. Only the design's wells
        // enter here, not the earlier stage's.
        logAll += dose.wells * wellChances(f * dose.dose).logResponds();
    }
    // At f = 0.01, ten wells of 100 cells have exposure 1000, so the chance is e^-10, about
    // 4.5e-5.
    figures.probabilityNoResponse = std::exp(-f * exposure);
    figures.probabilityAllRespond = std::exp(logAll);
    return figures;
}

PooledAssay plannedAssay(const std::vector<PlannedDose>& design, const std::vector<PlannedDose>& earlierStage) {
    std::vector<PlannedDose> all = earlierStage;
    all.insert(all.end(), design.begin(), design.end());
    // Sorting brings equal doses together, which the merge below relies on: it compares each dose
    // only with the last one kept. 8 pilot wells and 12 new ones at dose 100 become one dose of
    // 20.
    std::sort(all.begin(), all.end(), [](const PlannedDose& x, const PlannedDose& y) { return x.dose < y.dose; });
    PooledAssay assay;
    for (const PlannedDose& dose : all) {
        if (dose.wells <= 0) continue;
        if (!assay.dose.empty() && assay.dose.back() == dose.dose) {
            assay.tested.back() += dose.wells;
            continue;
        }
        assay.dose.push_back(dose.dose);
        assay.tested.push_back(dose.wells);
        assay.responding.push_back(0);
    }
    return assay;
}

CoverageOutcome addCoverage(ExpectedFigures& figures, const PooledAssay& assay, StopToken stop) {
    // Checked first, so that an empty result below can only mean a stop or too much work. The
    // coverage fields are left untouched unless kFound is returned.
    if (!coverageEnumerable(assay)) return CoverageOutcome::kBeyondLimits;
    const std::optional<DesignCoverage> coverage = designCoverage(assay, figures.proportion, stop);
    if (!coverage) return stop.stop_requested() ? CoverageOutcome::kStopped : CoverageOutcome::kTooMuchWork;
    figures.coverage95Report = coverage->report;
    figures.coverage95Exact = coverage->exact;
    return CoverageOutcome::kFound;
}

}  // namespace titrex
