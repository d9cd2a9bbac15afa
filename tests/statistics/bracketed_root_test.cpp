/*
 * Runs the same bracketed root search on a shifted arctangent twice, once rising and once negated,
 * so both directions must reach the root at 1.
 */
#include "statistics/bracketed_root.h"

#include <gtest/gtest.h>

#include <cmath>

namespace titrex {
namespace {

TEST(BracketedRoot, StaysInsideTheBracketWhereNewtonRunsAway) {
    // Newton on atan from 3 units out overshoots further every step.
    int evaluations = 0;
    const auto f = [&](double x) {
        ++evaluations;
        return RootProbe{std::atan(x - 1), 1 / (1 + (x - 1) * (x - 1))};
    };
    EXPECT_NEAR(bracketedRoot(f, -20, 20, true, 4, 1e-12), 1, 1e-12);
    EXPECT_LT(evaluations, 100);
    // Negating value and slope makes the function fall, so the flag turns false; -2 again starts 3
    // units from the root.
    EXPECT_NEAR(bracketedRoot(
                    [&](double x) {
                        return RootProbe{-f(x).value, -f(x).slope};
                    },
                    -20, 20, false, -2, 1e-12),
                1, 1e-12);
}

}  // namespace
}  // namespace titrex
