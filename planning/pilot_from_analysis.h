#pragma once

#include <optional>
#include <string>

#include "engine/dilution_data.h"
#include "statistics/assay_plan.h"

namespace titrex {

// An analysis as the first stage of a plan: its rows pooled by dose, the
// report's estimate and 95% interval. Nothing where it holds more wells
// than a plan can count (an int).
std::optional<PilotAssay> pilotFromAnalysis(const DilutionSet& checkedRows, const AnalysisResult& result);

}  // namespace titrex
