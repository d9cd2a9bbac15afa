#pragma once

#include <string>
#include <vector>

#include "plot/chart.h"

namespace titrex {

// The model checks of one charted analysis, a figure a line with a plain
// sentence where a figure needs reading: for a report the exact p-values
// of both fit tests, the profile-likelihood 95% interval and the test of a
// unit slope; for rows where no well or every well responded the exact
// one-sided 95% bound. `rows` are pooled by dose.
std::vector<PanelLine> modelCheckLines(const ChartAnalysis& pooled, ChartedFit fit, double oneSidedBound);

// A p-value to three significant digits, in powers of ten below 0.001:
// "0.983", "0.0411", "3.61 × 10⁻⁷".
std::string panelP(double p);

}  // namespace titrex
