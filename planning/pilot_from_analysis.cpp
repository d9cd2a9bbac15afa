/*
 * Makes a pilot for planning from an analysis: the wells tested at each dose, with the estimated
 * proportion and its 95% interval.
 */
#include "planning/pilot_from_analysis.h"

#include <limits>

#include "statistics/dose_totals.h"

namespace titrex {

std::optional<PilotAssay> pilotFromAnalysis(const DilutionSet& checkedRows, const AnalysisResult& result) {
    PilotAssay pilot;
    double wells = 0;
    for (const WeightedRow& total : totalsByDose(checkedRows)) {
        wells += total.tested;
        // Checked before the cast, which is undefined beyond int's range; too many wells give no
        // pilot.
        if (wells > std::numeric_limits<int>::max()) return std::nullopt;
        pilot.doses.push_back({total.dose, static_cast<int>(total.tested)});
    }
    pilot.proportion = result.proportion;
    pilot.lowerProportion95 = result.lowerProportion95;
    pilot.upperProportion95 = result.upperProportion95;
    return pilot;
}

}  // namespace titrex
