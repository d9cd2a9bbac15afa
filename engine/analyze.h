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

}  // namespace titrex
