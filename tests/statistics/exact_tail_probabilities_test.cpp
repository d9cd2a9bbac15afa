/*
 * Compares the chi-square upper tail and the two-tailed normal probability with tabulated R
 * values, from the middle of each distribution down to the edge of the double range, and then pins
 * the exact results at the ends of the chi-square domain. The tables are looped over inside single
 * tests, so each failure message carries its arguments to identify the row.
 */
#include "statistics/exact_tail_probabilities.h"

#include <gtest/gtest.h>

#include "reference_data.h"

namespace titrex {
namespace {

using testing::relativelyNear;

// R 4.2.2, pchisq(x, df, lower.tail = FALSE); tools/statistics-reference.R.
// The report's series gives 0 at 70 on 1 df and Wilson-Hilferty is 46% off
// at 240 on 100 df.
struct ChiSquareCase {
    double x, df, p;
};
constexpr ChiSquareCase kChiSquare[] = {
    {3.8399999999999999, 1, 0.050043521248705224},
    {0.5, 3, 0.91889141165467592},
    {55, 3, 6.8661697289876619e-12},
    {70, 1, 5.930445850082488e-17},
    {75, 3, 3.6233193554446623e-16},
    {80, 3, 3.0692774861724176e-17},
    {124.3, 100, 0.050266398300158395},
    {240, 100, 1.6008226793344824e-13},
    {1372, 1, 2.5523043092362209e-300},
    {1400, 3, 2.9456193610163185e-303},
    {2000, 500, 5.2244521350503883e-178},
    {1e-08, 1, 0.99992021154405275},
    {3000, 1499, 1.1555649027210889e-102},
    {3600, 1499, 9.4447970333139433e-174},
    {1400, 2, 9.8596765437597708e-305},
};

// The tolerance is relative because an absolute one would accept a result of 0 for a tail such as
// 2.6e-300.
TEST(ExactChiSquareP, AgreesWithRToTwelveDigitsDownTo1e300) {
    for (const ChiSquareCase& c : kChiSquare)
        EXPECT_TRUE(relativelyNear(exactChiSquareP(c.x, c.df), c.p, 1e-12)) << "x " << c.x << ", df " << c.df;
}

// R 4.2.2, 2 * pnorm(z, lower.tail = FALSE). The report's formula gives 0
// from z = 8.3 and is 7% off at 8.
struct NormalCase {
    double z, p;
};
constexpr NormalCase kNormal[] = {
    {0, 1},
    {1.96, 0.049995790296440856},
    {3, 0.0026997960632601892},
    {5, 5.7330314375838782e-07},
    {8.3000000000000007, 1.041113948978051e-16},
    {12, 3.5529642241553581e-33},
    {20, 5.5072482372124675e-89},
    {30, 9.8134278542963744e-198},
    {37.5, 9.2107060191639104e-308},
};

TEST(ExactTwoTailNormalP, AgreesWithRToTwelveDigitsDownTo1e300) {
    for (const NormalCase& c : kNormal) {
        EXPECT_TRUE(relativelyNear(exactTwoTailNormalP(c.z), c.p, 1e-12)) << "z " << c.z;
        // Both tails are counted, so the sign of z must not change even the last bit; the first
        // row passes -0.0.
        EXPECT_EQ(exactTwoTailNormalP(-c.z), exactTwoTailNormalP(c.z)) << "z " << c.z;
    }
}

// These are limits, not approximations, so they are compared exactly: the whole distribution lies
// above any x <= 0, and nothing lies above infinity.
TEST(ExactChiSquareP, IsOneAtAndBelowZeroAndZeroAtInfinity) {
    for (double df : {1.0, 2.0, 1499.0}) {
        EXPECT_EQ(exactChiSquareP(0, df), 1);
        EXPECT_EQ(exactChiSquareP(-3, df), 1);
        EXPECT_EQ(exactChiSquareP(INFINITY, df), 0);
    }
}

}  // namespace
}  // namespace titrex
