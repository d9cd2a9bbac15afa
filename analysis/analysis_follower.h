#pragma once

#include <optional>
#include <string>

#include "engine/dilution_data.h"

namespace titrex {

// A window that follows the analysis window's analysis (the chart): told
// of every analysis, and of every change after which the last one no
// longer stands for the window's data.
class AnalysisFollower {
public:
    virtual ~AnalysisFollower() = default;

    // An analysis ran. `checkedRows` are its rows once every one of them
    // passed the checks (none where a row was refused); `result` is there
    // where it gave a report.
    virtual void analyzed(const std::string& name, const DilutionSet& checkedRows,
                          const std::optional<AnalysisResult>& result) = 0;
    // The rows or the name changed since: the last analysis is out of date.
    virtual void analysisOutdated() = 0;
    // New, or Open replacing the data: another analysis altogether.
    virtual void analysisReplaced() = 0;
};

}  // namespace titrex
