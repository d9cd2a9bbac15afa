/*
 * Checks how computeFitTests turns the row count and statistics held in an AnalysisResult into
 * degrees of freedom, p-values and two warnings. Each test fills a result by hand, passes it in
 * and reads the answers from the same object, so no fit runs and a statistic can be put on either
 * side of a limit.
 */
#include "engine/fit_tests.h"

#include <gtest/gtest.h>

#include "engine/tail_probabilities.h"

namespace titrex {
namespace {

// A standard error of 0.2 against a log proportion of -6.0 stays clear of the precision warning;
// the tests of that warning overwrite both fields before the call.
AnalysisResult statistics(int rows, double pearson, double deviance) {
    AnalysisResult r;
    r.rows = rows;
    r.logProportion = -6.0;
    r.seLog = 0.2;
    r.pearsonChiSquare = pearson;
    r.devianceChiSquare = deviance;
    return r;
}

// On 3 degrees of freedom the 5% point is 7.815: 8.0 lies beyond it
// (p 0.046), 7.0 inside (p 0.072).
TEST(ComputeFitTests, ThePearsonPValueAloneDecidesTheFitWarning) {
    AnalysisResult pearsonBeyond = statistics(4, 8.0, 7.0);
    computeFitTests(pearsonBeyond);
    EXPECT_LT(pearsonBeyond.pearsonP, 0.05);
    EXPECT_GT(pearsonBeyond.devianceP, 0.05);
    EXPECT_TRUE(pearsonBeyond.fitWarning);

    AnalysisResult devianceBeyond = statistics(4, 7.0, 8.0);
    computeFitTests(devianceBeyond);
    EXPECT_GT(devianceBeyond.pearsonP, 0.05);
    EXPECT_LT(devianceBeyond.devianceP, 0.05);
    EXPECT_FALSE(devianceBeyond.fitWarning);
}

TEST(ComputeFitTests, PValuesOnRowsLessOneDegreesOfFreedom) {
    AnalysisResult r = statistics(4, 7.0, 8.0);
    computeFitTests(r);
    EXPECT_TRUE(r.hasFitTests);
    EXPECT_EQ(r.degreesOfFreedom, 3);
    EXPECT_TRUE(r.hasPearsonP && r.hasDevianceP);
    // Compared exactly, so the p-value must be the tail function's own result on 4 - 1 = 3 degrees
    // of freedom, with no rounding added.
    EXPECT_EQ(r.pearsonP, fnChiSquareP(7.0, 3));
    EXPECT_EQ(r.devianceP, fnChiSquareP(8.0, 3));
}

TEST(ComputeFitTests, AStatisticOfExactlyZeroHasNoPValueAndNoWarning) {
    AnalysisResult r = statistics(3, 0.0, 0.0);
    computeFitTests(r);
    EXPECT_TRUE(r.hasFitTests);
    EXPECT_FALSE(r.hasPearsonP);
    EXPECT_FALSE(r.hasDevianceP);
    EXPECT_FALSE(r.fitWarning);
}

TEST(ComputeFitTests, OneRowHasNoFitTestsButThePrecisionWarning) {
    // Statistics of 50 would lie far beyond a 5% point, so the missing fit warning comes from the
    // single row, which leaves no degrees of freedom.
    AnalysisResult r = statistics(1, 50.0, 50.0);
    r.logProportion = -0.1;
    r.seLog = 0.3;
    computeFitTests(r);
    EXPECT_FALSE(r.hasFitTests);
    EXPECT_FALSE(r.fitWarning);
    EXPECT_TRUE(r.precisionWarning);
}

TEST(ComputeFitTests, PrecisionWarningWhenTheStandardErrorExceedsTheLogProportion) {
    // The comparison is strict and uses the magnitude: 0.3 exceeds 0.29 with either sign, but not
    // 0.3 itself.
    const std::pair<double, bool> cases[] = {{-0.29, true}, {0.29, true}, {-0.3, false}, {-0.31, false}, {0.0, true}};
    for (const auto& [logProportion, warns] : cases) {
        AnalysisResult r = statistics(2, 1.0, 1.0);
        r.logProportion = logProportion;
        r.seLog = 0.3;
        computeFitTests(r);
        EXPECT_EQ(r.precisionWarning, warns) << logProportion;
    }
}

}  // namespace
}  // namespace titrex
