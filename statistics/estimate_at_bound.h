#pragma once

#include "engine/dilution_data.h"

namespace titrex {

// The estimate of a report stops at its bound, a proportion of 1 ("1 in 1"),
// when even one cell a well would make more wells respond than did: almost
// always doses entered in another unit than the cells in each well.
inline bool estimateAtProportionOne(const AnalysisResult& result) { return result.logProportion >= 0; }

// What the chart's panel and analyze --json say of such an estimate.
inline constexpr const char* kEstimateAtProportionOneNote =
    "The estimate stops at its bound, a proportion of 1 (1 in 1): the doses seem to be below one cell a well. "
    "The dose counts the cells (or units of the material) put in each well, not a dilution factor or a volume.";

}  // namespace titrex
