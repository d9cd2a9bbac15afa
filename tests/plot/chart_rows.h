#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/estimator.h"
#include "plot/chart.h"

namespace titrex::testing {

struct Row {
    double dose, responses, tested;
};

// The rows as the chart gets them, with the report's own fit: the chart
// must show the figures the report shows.
inline ChartAnalysis analysisOf(const std::vector<Row>& rows, const std::string& name = "") {
    ChartAnalysis analysis;
    analysis.name = name;
    analysis.rows.name = name;
    for (const Row& r : rows) analysis.rows.rows.push_back({r.dose, r.responses, r.tested});
    const bool refused = std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.responses == 0; }) ||
                         std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.responses == r.tested; });
    if (!refused) analysis.result = fitSingleHit(analysis.rows, [](int) { return 0; });
    return analysis;
}

inline const std::vector<Row> kWorkedExample = {{1000, 20, 24}, {500, 14, 24}, {250, 8, 24}, {125, 4, 24}};

}  // namespace titrex::testing
