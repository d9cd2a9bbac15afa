/*
 * Checks two conversions from double to integer: integerIn cuts off the fraction and comes back
 * empty where the result has no place in the target type, while nearestWithin rounds and then
 * holds the result between two limits.
 */
#include "statistics/checked_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace titrex {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The edges of int's range and what lies beyond, whose cast is undefined.
TEST(CheckedInteger, ADoubleBecomesAnIntegerOnlyWithinItsRange) {
    EXPECT_EQ(integerIn<int>(2.7), 2);
    EXPECT_EQ(integerIn<int>(-2.7), -2);
    EXPECT_EQ(integerIn<int>(2147483647.0), 2147483647);
    EXPECT_EQ(integerIn<int>(-2147483648.0), std::numeric_limits<int>::min());
    // 2^31, one past the largest int; a double holds both exactly, so these lines meet the very
    // edge.
    EXPECT_FALSE(integerIn<int>(2147483648.0));
    EXPECT_FALSE(integerIn<int>(-2147483649.0));
    EXPECT_FALSE(integerIn<std::ptrdiff_t>(std::ceil(kInf)));
    EXPECT_FALSE(integerIn<std::ptrdiff_t>(-kInf));
    EXPECT_FALSE(integerIn<std::ptrdiff_t>(std::nan("")));
    EXPECT_FALSE(integerIn<std::ptrdiff_t>(9.3e18));
    EXPECT_EQ(integerIn<std::uint32_t>(4294967295.0), 4294967295u);
    EXPECT_FALSE(integerIn<std::uint32_t>(4294967296.0));
    EXPECT_FALSE(integerIn<std::uint32_t>(-1.0));
}

TEST(CheckedInteger, TheNearestIntegerIsHeldWithinItsLimits) {
    EXPECT_EQ(nearestWithin<std::ptrdiff_t>(2.5, 0, 10), 3);
    EXPECT_EQ(nearestWithin<std::ptrdiff_t>(-0.4, -5, 5), 0);
    EXPECT_EQ(nearestWithin<std::ptrdiff_t>(1e300, 0, 10), 10);
    EXPECT_EQ(nearestWithin<std::ptrdiff_t>(-kInf, -7, 10), -7);
    // NaN compares false with every number, so clamping by comparisons alone would not settle it;
    // the lower limit is expected.
    EXPECT_EQ(nearestWithin<std::ptrdiff_t>(std::nan(""), -7, 10), -7);
}

}  // namespace
}  // namespace titrex
