#pragma once

#include <optional>

#include "engine/analysis_window.h"
#include "engine/dilution_data.h"

namespace titrex {

// Runs the analysis of the window's grid: reads and checks rows 1 to the
// last data row, fits the single-hit model, and shows the report in the
// results pane. Every refusal and failure is a message box on the window.
// Gives the result when a report was shown, for callers that want the
// numbers too.
std::optional<AnalysisResult> subAnalyze(AnalysisWindow& window);

// The same, also handing over the rows once every one of them has passed
// the checks: with the report, and also where the analysis then refuses the
// data (no responses, or 100%) or the user abandons it. The statistics
// beside the report work on them. Left as they were otherwise.
std::optional<AnalysisResult> subAnalyze(AnalysisWindow& window, DilutionSet& checkedRows);

}  // namespace titrex
