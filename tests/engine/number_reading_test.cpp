/*
 * These tests turn text and doubles into numbers in three ways: parseDecimal accepts a text whole
 * or gives no value, leadingNumber reads as far as it can and falls back to 0, and roundToInt32
 * narrows a double. Values out of range arrive as a thrown RunTimeError, which errorOf converts to
 * its number for comparison with kErrOverflow.
 */
#include "engine/number_reading.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

#include "engine/run_time_error.h"
#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

// Gives 0 when nothing is thrown, so a missing error shows as a mismatch. Being a plain function
// pointer, f takes only lambdas without captures.
int errorOf(void (*f)()) {
    try {
        f();
    } catch (const RunTimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(ParseDecimal, AcceptsPlainDecimalNumbersOnly) {
    const std::pair<const char*, double> accepted[] = {
        {"0", 0},      {"100", 100},    {"-3", -3},      {"+2.5", 2.5}, {"0.5", 0.5}, {".5", 0.5},   {"5.", 5},
        {"1e3", 1000}, {"1E-05", 1e-5}, {"2.5e+2", 250}, {"00", 0},     {"-0", 0},    {"1e-400", 0}, {"0e999", 0},
    };
    for (const auto& [text, value] : accepted) {
        const auto parsed = parseDecimal(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
    for (const char* text :
         {"", "-", ".", "e5", "1e", "1e+", "abc", "12x", "inf", "nan", "1,5", "0x10", " 1", "1 ", "--1", "1..2"})
        EXPECT_FALSE(parseDecimal(text)) << text;
}

TEST(ParseDecimal, BeyondTheDoubleRangeIsAnOverflow) {
    EXPECT_EQ(errorOf([] { parseDecimal("1e400"); }), kErrOverflow);
    // The mantissa adds to the exponent: twenty digits with e300 make about -1.2e319, past the
    // double limit of about 1.8e308.
    EXPECT_EQ(errorOf([] { parseDecimal("-12345678901234567890e300"); }), kErrOverflow);
}

TITREX_GCC12_FALSE_RESTRICT_BEGIN

TEST(ParseDecimal, ShortNumbersRoundExactlyAsAFullConversion) {
    // The quick path for short numbers must give the correctly rounded double.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text =
            std::to_string(random() % 1000000000000000000ull).substr(0, static_cast<std::size_t>(digits));
        // A point equal to the text's size inserts none, and 0 gives forms such as ".5".
        const std::size_t point = random() % (text.size() + 1);
        if (point < text.size()) text.insert(point, ".");
        // Exponents run from -25 to 24, on about a third of the texts.
        if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 50) - 25);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto parsed = parseDecimal(text);
        ASSERT_TRUE(parsed) << text;
        ASSERT_EQ(*parsed, expected) << text;
    }
}

TITREX_GCC12_FALSE_RESTRICT_END

TEST(LeadingNumber, TakesTheLongestLeadingNumber) {
    const std::pair<const char*, double> cases[] = {
        {"20", 20}, {"  5", 5}, {"5 more", 5}, {"2.5x", 2.5}, {"-1", -1}, {"1e2x", 100},
        {"1e", 1},  {"", 0},    {"abc", 0},    {"  ", 0},     {"+7.", 7}, {"\t3", 3},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(leadingNumber(text), value) << text;
}

TEST(RoundToInt32, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.4, 2}, {-0.6, -1}, {2147483647.0, 2147483647}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(roundToInt32(value), expected) << value;
    // One past the largest 32-bit value, which the table above still accepts.
    EXPECT_EQ(errorOf([] { roundToInt32(2147483648.0); }), kErrOverflow);
    EXPECT_EQ(errorOf([] { roundToInt32(-1e10); }), kErrOverflow);
}

}  // namespace
}  // namespace titrex
