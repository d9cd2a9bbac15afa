/*
 * Checks the figures computed in addition to an analysis. With a fitted result these are exact
 * tails, a likelihood interval and a slope test; with a null result, at most a one-sided bound.
 * Expected figures are compared with a relative tolerance.
 */
#include "statistics/beyond_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/estimator.h"
#include "reference_data.h"

namespace titrex {
namespace {

using testing::relativelyNear;

// The result is dereferenced unchecked, so the rows must be ones that can be fitted.
AnalysisResult fitOf(const DilutionSet& rows) {
    return *fitSingleHit(rows, [](int) { return 0; });
}

// The four rows of tools/statistics-reference.R ("four rows"): R 4.2.2's
// figures, which the JSON shows from this same computation.
TEST(BeyondReport, AnAnalysisWithAReportGetsItsTailsIntervalAndSlopeTest) {
    const DilutionSet rows = testing::dilutionSet({{1000, 500, 250, 125}, {20, 14, 8, 4}, {24, 24, 24, 24}});
    const AnalysisResult result = fitOf(rows);
    const BeyondReportStatistics figures = computeBeyondReport(rows, &result);
    // This has to be an ASSERT, since the lines below dereference these optionals.
    ASSERT_TRUE(figures.exactPearsonP && figures.exactDevianceP && figures.profileLikelihood95 && figures.unitSlope);
    EXPECT_TRUE(relativelyNear(*figures.exactPearsonP, 0.98306357658072152, 1e-9));
    EXPECT_TRUE(relativelyNear(*figures.exactDevianceP, 0.98238064013589887, 1e-9));
    // The reference limits are natural logarithms, hence the exp().
    EXPECT_TRUE(relativelyNear(figures.profileLikelihood95->lowerProportion, std::exp(-6.6932596424993607), 1e-9));
    EXPECT_TRUE(relativelyNear(figures.profileLikelihood95->upperProportion, std::exp(-6.0784038140001799), 1e-9));
    EXPECT_FALSE(figures.profileLikelihood95->upperAtProportionOne);
    EXPECT_TRUE(relativelyNear(figures.unitSlope->slope, 1.0885971146404445, 1e-9));
    EXPECT_FALSE(figures.oneSidedBound95);
    EXPECT_TRUE(figures.smallAssay);  // 96 wells
}

// One row: no fit tests, so no exact tails, but an interval.
TEST(BeyondReport, OneRowHasNoExactTails) {
    const DilutionSet rows = testing::dilutionSet({{100}, {12}, {24}});
    const AnalysisResult result = fitOf(rows);
    const BeyondReportStatistics figures = computeBeyondReport(rows, &result);
    EXPECT_FALSE(figures.exactPearsonP);
    EXPECT_FALSE(figures.exactDevianceP);
    EXPECT_TRUE(figures.profileLikelihood95);
}

// Refused rows: the bound where no or every well responded, nothing else.
TEST(BeyondReport, RefusedRowsGetTheOneSidedBoundOnly) {
    // With no response in 24 wells at dose 100, the upper bound solves exp(-100 * 24 * p) = 0.05,
    // so p = 2.9957 / 2400 = 0.001248.
    const BeyondReportStatistics none = computeBeyondReport(testing::dilutionSet({{100}, {0}, {24}}), nullptr);
    ASSERT_TRUE(none.oneSidedBound95);
    EXPECT_TRUE(none.oneSidedBound95->upper);
    EXPECT_TRUE(relativelyNear(none.oneSidedBound95->proportion, 0.0012482217806474962, 1e-12));
    EXPECT_FALSE(none.profileLikelihood95 || none.unitSlope || none.exactPearsonP);

    // With every well responding the bound is a lower one: the chance of 24 out of 24 at both
    // doses is 0.05 at p = 0.2143, where dose 10 decides nearly alone.
    const BeyondReportStatistics all =
        computeBeyondReport(testing::dilutionSet({{10, 100}, {24, 24}, {24, 24}}), nullptr);
    ASSERT_TRUE(all.oneSidedBound95);
    EXPECT_FALSE(all.oneSidedBound95->upper);
    EXPECT_TRUE(relativelyNear(all.oneSidedBound95->proportion, 0.21426271163358751, 1e-10));

    // Three of 24 responding is neither none nor all, so there is no bound; nor is there one
    // without rows.
    EXPECT_FALSE(computeBeyondReport(testing::dilutionSet({{10, 100}, {3, 24}, {24, 24}}), nullptr).oneSidedBound95);
    EXPECT_FALSE(computeBeyondReport(DilutionSet{}, nullptr).oneSidedBound95);
}

TEST(BeyondReport, AnAssayIsSmallUnderTwoHundredWells) {
    // The wells tested are summed over the rows: 99 + 100 = 199 is small, 100 + 100 = 200 is not.
    // No rows at all does not count as small.
    EXPECT_TRUE(isSmallAssay(testing::dilutionSet({{10, 100}, {1, 50}, {99, 100}})));
    EXPECT_FALSE(isSmallAssay(testing::dilutionSet({{10, 100}, {1, 50}, {100, 100}})));
    EXPECT_FALSE(isSmallAssay(DilutionSet{}));
}

}  // namespace
}  // namespace titrex
