#include "engine/tail_probabilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace titrex {
namespace {

TEST(TwoTailNormalP, AgreesWithTheErrorFunctionWithinThePublishedBound) {
    for (double z = 0; z <= 8; z += 0.05) {
        const double exact = std::erfc(z / std::numbers::sqrt2);
        EXPECT_NEAR(fnTwoTailNormalP(z), exact, 1.5e-7) << z;
    }
}

TEST(TwoTailNormalP, KnownPoints) {
    EXPECT_LE(fnTwoTailNormalP(0), 1.0);
    EXPECT_GT(fnTwoTailNormalP(0), 1.0 - 1.1e-9);
    EXPECT_NEAR(fnTwoTailNormalP(1.96), 0.0500, 5e-5);
    EXPECT_NEAR(fnTwoTailNormalP(3), 0.0027, 5e-5);
}

TEST(ChiSquareP, ReferencePoints) {
    // Values of the chi-square upper tail from standard tables.
    struct Case {
        double x;
        int n;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        {3.84, 1, 0.0500, 5e-5}, {5.99, 2, 0.0500, 5e-5},  {7.81, 3, 0.0501, 5e-5}, {124.3, 100, 0.0503, 5e-5},
        {0.5, 3, 0.9189, 5e-5},  {0.165, 3, 0.9831, 5e-4}, {55, 3, 7e-12, 1e-12},
    };
    for (const auto& c : cases) EXPECT_NEAR(fnChiSquareP(c.x, c.n), c.expected, c.tolerance) << c.x << " " << c.n;
}

TEST(ChiSquareP, ClosedFormsForSmallEvenDegrees) {
    for (double x : {0.1, 1.0, 7.5, 30.0, 49.9}) {
        EXPECT_DOUBLE_EQ(fnChiSquareP(x, 2), std::exp(-x / 2)) << x;
        EXPECT_NEAR(fnChiSquareP(x, 4), std::exp(-x / 2) * (1 + x / 2), 1e-15) << x;
    }
}

TEST(ChiSquareP, BothSeriesFollowTheExactTailForThreeDegrees) {
    // P(chi2_3 > x) = erfc(sqrt(x/2)) + sqrt(2x/pi) exp(-x/2). The direct
    // series inherits the normal tail's absolute error; in the logarithmic
    // series the tiny normal part no longer matters.
    for (double x : {0.5, 4.0, 20.0, 49.0, 50.0, 60.0, 80.0}) {
        const double exact = std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / std::numbers::pi) * std::exp(-x / 2);
        const double tolerance = x < 50 ? 2e-7 : 2e-2 * exact;
        EXPECT_NEAR(fnChiSquareP(x, 3), exact, tolerance) << x;
    }
}

// Far out in the tail the two branches part: from 100 degrees of freedom
// the Wilson-Hilferty normal approximation, below them the series. R 4.2.2:
// pnorm of the approximation's z for 200 on 100 degrees is 1.341946e-8 (and
// the normal tail of 26.2.17 is within 1e-10 of it there), pchisq(200, 100,
// lower.tail = FALSE) is 1.178450e-8 and pchisq(200, 99, ...) 8.193912e-9.
TEST(ChiSquareP, TheApproximationTakesOverAtOneHundredDegrees) {
    EXPECT_NEAR(fnChiSquareP(200, 100), 1.341946e-8, 1e-10);
    EXPECT_NEAR(fnChiSquareP(200, 99), 8.193912e-9, 1e-14);
}

TEST(ChiSquareP, IsOneForZeroAndNegativeStatistics) {
    for (int n : {1, 2, 3, 50, 150}) {
        EXPECT_EQ(fnChiSquareP(0, n), 1.0);
        EXPECT_EQ(fnChiSquareP(-3, n), 1.0);
    }
}

TEST(ChiSquareP, StaysWithinZeroAndOne) {
    for (int n : {1, 2, 5, 99, 100, 500})
        for (double x : {1e-9, 0.01, 1.0, 10.0, 100.0, 1000.0, 1e6}) {
            const double p = fnChiSquareP(x, n);
            EXPECT_GE(p, 0.0);
            EXPECT_LE(p, 1.0);
        }
}

}  // namespace
}  // namespace titrex
