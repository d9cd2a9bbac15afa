#include "engine/decimal_expansion.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

TITREX_GCC12_FALSE_RESTRICT_BEGIN

// The native library's own conversions are the reference: the texts must
// be theirs exactly, so that reports stay as they were where the page's
// library has no such conversion.
std::string libraryFixed(double value, int decimals) {
    std::vector<char> buffer(400);
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
    return std::string(buffer.data(), end);
}

std::string libraryGeneral(double value, int significant) {
    std::vector<char> buffer(64);
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, significant).ptr;
    return std::string(buffer.data(), end);
}

std::string libraryScientific(double value, int decimals) {
    std::vector<char> buffer(64);
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, decimals).ptr;
    return std::string(buffer.data(), end);
}

std::string libraryShortest(double value) {
    std::vector<char> buffer(64);
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

TITREX_GCC12_FALSE_RESTRICT_END

// Doubles of every magnitude, and those whose digits end in an exact half
// at a few places: the rounding of ties is where two writers differ.
std::vector<double> sampleValues() {
    std::mt19937_64 random(20260104);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.375,
                                  1e15,
                                  1000000000000005.0,
                                  1000000000000015.0,
                                  9999999999999995.0,
                                  0.1 + 0.2,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon()};
    for (int i = 0; i < 4000; ++i) {
        double any = 0;
        do any = std::bit_cast<double>(random());
        while (!std::isfinite(any));
        values.push_back(any);
        values.push_back(std::ldexp(static_cast<double>(random() % 100000000), -static_cast<int>(random() % 12)));
        values.push_back(static_cast<double>(random() % 10000000000000000) + 0.5);
        values.push_back(std::pow(10.0, static_cast<double>(random() % 60) - 30.0) * (i % 2 ? 1 : -1));
    }
    return values;
}

TEST(ExactFixedText, WritesWhatTheLibrarysFixedFormWrites) {
    for (const double value : sampleValues())
        for (const int decimals : {0, 1, 2, 3, 5, 7, 8, 16, 21})
            ASSERT_EQ(exactFixedText(value, decimals), libraryFixed(value, decimals))
                << std::hexfloat << value << " " << decimals;
}

TEST(ExactGeneralText, WritesWhatTheLibrarysGeneralFormWrites) {
    for (const double value : sampleValues())
        for (const int significant : {1, 2, 6, 15, 16, 17})
            ASSERT_EQ(exactGeneralText(value, significant), libraryGeneral(value, significant))
                << std::hexfloat << value << " " << significant;
}

TEST(ExactScientificText, WritesWhatTheLibrarysScientificFormWrites) {
    for (const double value : sampleValues())
        for (const int decimals : {0, 1, 3, 8, 16})
            ASSERT_EQ(exactScientificText(value, decimals), libraryScientific(value, decimals))
                << std::hexfloat << value << " " << decimals;
}

TEST(ShortestRoundTripText, WritesWhatTheLibrarysShortestFormWrites) {
    std::vector<double> values = sampleValues();
    for (const double round : {100.0, 1e20, 1.5e20, 123456789012345680000.0, 1e21, 1e-5, 0.0001, 1e16, 12345678.0})
        values.push_back(round);
    for (const double value : values)
        ASSERT_EQ(shortestRoundTripText(value), libraryShortest(value)) << std::hexfloat << value;
}

TEST(ExactGeneralText, RoundsAnExactHalfToTheEvenDigit) {
    EXPECT_EQ(exactGeneralText(1000000000000005.0, 15), "1e+15");
    EXPECT_EQ(exactGeneralText(1000000000000015.0, 15), "1.00000000000002e+15");
    EXPECT_EQ(exactGeneralText(0.00001, 15), "1e-05");
    EXPECT_EQ(exactGeneralText(-2.5, 15), "-2.5");
    EXPECT_EQ(exactGeneralText(-0.0, 15), "-0");
}

TEST(ExactFixedText, RoundsAnExactHalfAsAsked) {
    struct Case {
        double value;
        int decimals;
        const char* toEven;
        const char* awayFromZero;
    };
    const Case cases[] = {
        {0.125, 2, "0.12", "0.13"}, {-0.375, 2, "-0.38", "-0.38"},          {2.5, 0, "2", "3"}, {-2.5, 0, "-2", "-3"},
        {0.5, 0, "0", "1"},         {0.0078125, 6, "0.007812", "0.007813"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exactFixedText(c.value, c.decimals, DecimalTie::ToEven), c.toEven) << c.value;
        EXPECT_EQ(exactFixedText(c.value, c.decimals, DecimalTie::AwayFromZero), c.awayFromZero) << c.value;
    }
    EXPECT_EQ(exactFixedText(0.0049999999999999, 2, DecimalTie::AwayFromZero), "0.00");  // below the half
}

}  // namespace
}  // namespace titrex
