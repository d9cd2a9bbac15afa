#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/estimator.h"
#include "statistics/design_figures.h"
#include "statistics/outcome_sampling.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// Where the large-sample figure holds (48 wells or more, no response and
// every well responding both unlikely, some 20 responses or more
// expected), the S.E. of ln f a design promises is the spread of ln f^
// over assays simulated under the single-hit model and fitted by the
// report's own estimator: within 5% for a fixed seed and 4,000 assays,
// whose own sampling error is about 1%. (With 13 responses expected, as at
// the rarer end of a 100-fold range's 96 wells, the spread is 8% wider;
// with 48 wells at one dose, some 4%.)
constexpr int kAssays = 4000;

struct SimulationCase {
    const char* what;
    std::vector<PlannedDose> doses;
    double frequency;
};

class PromisedSpread : public ::testing::TestWithParam<SimulationCase> {};

TEST_P(PromisedSpread, IsTheSpreadOfTheReportsEstimates) {
    const SimulationCase& c = GetParam();
    const double f = 1 / c.frequency;
    const ExpectedFigures figures = expectedFigures(c.doses, {}, c.frequency);
    ASSERT_LT(figures.probabilityNoResponse + figures.probabilityAllRespond, 1e-3);
    UniformStream stream(20240530);
    double sum = 0, sumOfSquares = 0;
    int fitted = 0;
    for (int assay = 0; assay < kAssays; ++assay) {
        DilutionSet rows;
        for (const PlannedDose& dose : c.doses) {
            const double p = 1 - std::exp(-f * dose.dose);
            int responding = 0;
            for (int well = 0; well < dose.wells; ++well) responding += stream.next() < p;
            rows.rows.push_back({dose.dose, static_cast<double>(responding), static_cast<double>(dose.wells)});
        }
        double responses = 0, wells = 0;
        for (const DilutionRow& row : rows.rows) {
            responses += row.responses;
            wells += row.tested;
        }
        if (responses == 0 || responses == wells) continue;  // the report refuses these
        const std::optional<AnalysisResult> result = fitSingleHit(rows, [](int) { return 20; });
        ASSERT_TRUE(result);
        sum += result->logProportion;
        sumOfSquares += result->logProportion * result->logProportion;
        ++fitted;
    }
    const double mean = sum / fitted;
    const double spread = std::sqrt((sumOfSquares - fitted * mean * mean) / (fitted - 1));
    EXPECT_NEAR(spread / figures.seLogProportion, 1, 0.05) << spread << " against " << figures.seLogProportion;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromisedSpread,
    ::testing::Values(SimulationCase{"96 wells at the best dose", {{1594, 96}}, 1000},
                      SimulationCase{"a 2-fold series of 48 wells", {{200, 12}, {400, 12}, {800, 12}, {1600, 12}}, 700},
                      SimulationCase{"a 2-fold series of 96 wells",
                                     {{125, 12}, {250, 12}, {500, 12}, {1000, 12}, {2000, 12}, {4000, 12}, {8000, 12}, {16000, 12}},
                                     3000},
                      SimulationCase{"a 10-fold series", {{30, 24}, {300, 24}, {3000, 24}, {30000, 24}}, 2000},
                      SimulationCase{"two doses of a range's design", {{4580, 59}, {32400, 37}}, 10000},
                      SimulationCase{"a 3-fold series of 96 wells",
                                     {{100, 16}, {300, 16}, {900, 16}, {2700, 16}, {8100, 16}, {24300, 16}},
                                     2000}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

}  // namespace
}  // namespace titrex
