/*
 * Checks the ratio test of two log proportions with their standard errors, both as numbers and as
 * the texts made from them. A worked example fixes the arithmetic, and the other tests take it to
 * its edges: equal rows, z around 5, swapped rows, and exponentials that overflow or vanish. A
 * pair that cannot be tested comes back with tested false and empty texts, so the tests look at
 * that flag before the values.
 */
#include "comparison/ratio_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tail_probabilities.h"

namespace titrex {
namespace {

TEST(RatioTest, WorkedExampleGivesItsNumbersAndTexts) {
    // The expected numbers follow by hand: sqrt(0.1² + 0.15²) = 0.180278, -5.0 - (-5.5) = 0.5, and
    // 0.5 / 0.180278 = 2.77350. The interval is exp(0.5 ± 1.96 × 0.180278).
    const RatioTest test = fnRatioTest(-5.0, 0.1, -5.5, 0.15);
    ASSERT_TRUE(test.tested);
    EXPECT_NEAR(test.s, 0.180278, 5e-7);
    EXPECT_DOUBLE_EQ(test.d, 0.5);
    EXPECT_NEAR(test.z, 2.77350, 5e-6);
    EXPECT_NEAR(test.p, 0.0055458, 5e-8);
    EXPECT_EQ(test.differenceText, "0.50000");
    EXPECT_EQ(test.ratioText, "1.64872");
    EXPECT_EQ(test.intervalText, "1.15796 to 2.34748");
    // Rounded to nearest these would be 0.0028 and 0.0055: the added 0.00005 rounds up.
    EXPECT_EQ(test.oneTailedText, "0.0028");
    EXPECT_EQ(test.twoTailedText, "0.0056");
}

TEST(RatioTest, EqualRowsGiveRatioOneAndFullPValues) {
    const RatioTest test = fnRatioTest(-5.0, 0.1, -5.0, 0.1);
    ASSERT_TRUE(test.tested);
    EXPECT_EQ(test.differenceText, "0.00000");
    EXPECT_EQ(test.ratioText, "1.00000");
    EXPECT_EQ(test.intervalText, "0.75791 to 1.31941");
    // The added 0.00005 must not lift these to 0.5001 and 1.0001.
    EXPECT_EQ(test.oneTailedText, "0.5000");
    EXPECT_EQ(test.twoTailedText, "1.0000");
}

TEST(RatioTest, TailRoutineIsUsedUpToZOfFiveAndPIsZeroAbove) {
    // d = 0.5 and s = 0.1 exactly in doubles, so z is exactly 5.
    const RatioTest atFive = fnRatioTest(-5.0, 0.1, -5.5, 0.0);
    ASSERT_TRUE(atFive.tested);
    EXPECT_EQ(atFive.z, 5.0);
    EXPECT_EQ(atFive.p, fnTwoTailNormalP(5.0));
    EXPECT_GT(atFive.p, 0.0);

    const RatioTest aboveFive = fnRatioTest(-5.0, 0.1, -5.50001, 0.0);
    ASSERT_TRUE(aboveFive.tested);
    EXPECT_GT(aboveFive.z, 5.0);
    EXPECT_EQ(aboveFive.p, 0.0);
    // With a P value of 0, the added 0.00005 alone rounds up to 0.0001, so the text never reads
    // 0.0000.
    EXPECT_EQ(aboveFive.oneTailedText, "0.0001");
    EXPECT_EQ(aboveFive.twoTailedText, "0.0001");
}

TEST(RatioTest, LargeZShowsTheSmallestPValueInBothColumns) {
    const RatioTest test = fnRatioTest(-4.60517, 0.1203, -6.90776, 0.2500);
    ASSERT_TRUE(test.tested);
    EXPECT_GT(test.z, 5.0);
    EXPECT_EQ(test.oneTailedText, "0.0001");
    EXPECT_EQ(test.twoTailedText, "0.0001");
}

TEST(RatioTest, SwappingTheRowsInvertsTheRatioAndKeepsThePValues) {
    const RatioTest forward = fnRatioTest(-5.0, 0.1, -5.5, 0.15);
    const RatioTest back = fnRatioTest(-5.5, 0.15, -5.0, 0.1);
    ASSERT_TRUE(back.tested);
    EXPECT_DOUBLE_EQ(back.d, -forward.d);
    EXPECT_DOUBLE_EQ(back.ratio, 1 / forward.ratio);
    // The limits change places as well as being inverted: 1 / 2.34748 = 0.42599 becomes the lower
    // one.
    EXPECT_DOUBLE_EQ(back.lower, 1 / forward.upper);
    EXPECT_DOUBLE_EQ(back.upper, 1 / forward.lower);
    EXPECT_EQ(back.p, forward.p);
    EXPECT_EQ(back.differenceText, "-0.50000");
    EXPECT_EQ(back.intervalText, "0.42599 to 0.86359");
    EXPECT_EQ(back.oneTailedText, forward.oneTailedText);
    EXPECT_EQ(back.twoTailedText, forward.twoTailedText);
}

struct UntestedCase {
    const char* what;
    // As the case labels show, the first pair belongs to the comparison row and the second to the
    // row compared with it.
    double logR, seR, logI, seI;
};

TEST(RatioTest, PairsWithoutAUsableValueAreNotTested) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The squares of 1e-200 underflow to 0, the same as two zero S.E.s. In the last case
    // exp(709.5) still fits a double, but the upper limit, near exp(710.9), does not.
    const UntestedCase cases[] = {
        {"both S.E.s 0", -5.0, 0.0, -5.5, 0.0},
        {"row's log proportion 0", -5.0, 0.1, 0.0, 0.15},
        {"comparison row's log proportion 0", 0.0, 0.1, -5.5, 0.15},
        {"not a number", nan, 0.1, -5.5, 0.15},
        {"infinite S.E.", -5.0, inf, -5.5, 0.15},
        {"S.E.s whose squares vanish", -5.0, 1e-200, -5.5, 1e-200},
        {"ratio overflows", 800.0, 0.1, -5.5, 0.15},
        {"upper limit overflows", 709.0, 0.5, -0.5, 0.5},
    };
    for (const auto& c : cases) {
        const RatioTest test = fnRatioTest(c.logR, c.seR, c.logI, c.seI);
        EXPECT_FALSE(test.tested) << c.what;
        // Joining the five texts checks in one step that each is empty.
        EXPECT_EQ(test.differenceText + test.ratioText + test.intervalText + test.oneTailedText + test.twoTailedText,
                  "")
            << c.what;
    }
}

TEST(RatioTest, OneZeroStandardErrorIsEnough) {
    EXPECT_TRUE(fnRatioTest(-5.0, 0.0, -5.5, 0.15).tested);
    EXPECT_TRUE(fnRatioTest(-5.0, 0.1, -5.5, 0.0).tested);
}

TEST(RatioTest, AVanishingRatioIsShownAsZero) {
    // exp(-799.5) underflows to 0. Unlike an overflow, this still counts as a tested pair.
    const RatioTest test = fnRatioTest(-800.0, 0.1, -0.5, 0.1);
    ASSERT_TRUE(test.tested);
    EXPECT_EQ(test.ratioText, "0.00000");
    EXPECT_EQ(test.intervalText, "0.00000 to 0.00000");
}

}  // namespace
}  // namespace titrex
