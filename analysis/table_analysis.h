#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/dilution_data.h"

namespace titrex {

// The data table at the end of an analysis file's text, put into a grid as
// opening the file would, read and checked as the analysis reads it, and
// analysed as `titrex analyze` does with no further passes: for what the
// comparison takes beyond the report's own row (its groups and its chart).
struct TableAnalysis {
    std::string name;  // the analysis name, as opening the file gives it
    // Every row passed the checks: rows with no or only responses too,
    // which the analysis then refuses.
    DilutionSet rows;
    // Where the analysis gave a report (an analysis still short of
    // convergence after its first 20 passes gives none).
    std::optional<AnalysisResult> result;
    // Why the table gives no rows a fit can use; empty when it does.
    std::string whyNot;
    bool ok() const { return whyNot.empty(); }
};

TableAnalysis analyzeTable(std::string_view fileText);

}  // namespace titrex
