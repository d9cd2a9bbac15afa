#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/chart.h"
#include "statistics/beyond_report.h"
#include "statistics/unit_slope.h"

namespace titrex {

// The model checks of one charted analysis, a figure a line with a plain
// sentence where a figure needs reading: for a report the exact p-values
// of both fit tests, the profile-likelihood 95% interval and the test of a
// unit slope; for rows where no well or every well responded the exact
// one-sided 95% bound; and for a small assay the bias-corrected estimate,
// the exact goodness-of-fit probability and the exact interval. The figures
// are those of computeBeyondReport of the rows `pooled` by dose, as --json
// gives them; `result` is the analysis's (null where it has none).
std::vector<PanelLine> modelCheckLines(const DilutionSet& pooled, const AnalysisResult* result,
                                       const BeyondReportStatistics& figures);

// Why the unit-slope test says nothing, where it does not: one dose,
// responses separated by dose, no convergence, or figures that are no
// numbers (doses hundreds of powers of ten apart).
std::optional<std::string> unitSlopeNotTestable(const UnitSlopeTest& test);

// A p-value to three significant digits, in powers of ten below 0.001:
// "0.983", "0.0411", "3.61 × 10⁻⁷".
std::string panelP(double p);

}  // namespace titrex
