/*
 * Checks how text becomes numbers: strict parsing of a whole string, lenient reading of a leading
 * number, and rounding to a 32-bit integer. Fixed tables pin the accepted forms and the edges,
 * while two seeded random tests compare parseDecimal with std::from_chars, one on short texts and
 * one on long or extreme ones. Range failures arrive as RunTimeError, which errorOf reduces to its
 * number.
 */
#include "engine/number_reading.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/run_time_error.h"
#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

// Takes a plain function pointer, so only lambdas without captures fit. A result of 0 means that f
// returned normally; exceptions other than RunTimeError pass through to the test framework.
int errorOf(void (*f)()) {
    try {
        f();
    } catch (const RunTimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(ParseDecimal, AcceptsPlainDecimalNumbersOnly) {
    // Underflow is not an error: 1e-400 reads as 0. A zero mantissa stays 0 under any exponent, so
    // 0e999 must not overflow.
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
    // The exponent alone would fit, but 20 mantissa digits bring the magnitude to about 1.2e319.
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
        // A position equal to the length leaves the text without a point; position 0 gives a form
        // such as .123.
        const std::size_t point = random() % (text.size() + 1);
        if (point < text.size()) text.insert(point, ".");
        // A third of the texts get an exponent from -25 to 24, so none leaves the double range and
        // from_chars needs no error check.
        if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 50) - 25);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto parsed = parseDecimal(text);
        ASSERT_TRUE(parsed) << text;
        ASSERT_EQ(*parsed, expected) << text;
    }
}

// Long mantissas and the ends of the double range take the full conversion:
// it must round as the library's from_chars does, a number past the
// largest double be an overflow and one below the smallest read as 0.
TEST(ParseDecimal, LongNumbersAndTheRangesEndsReadAsTheLibraryReadsThem) {
    std::mt19937_64 random(28);
    // The first two lie on either side of half the smallest subnormal, so they read as 0 and as
    // that subnormal. 1.7976931348623158e308 still rounds to the largest double, while the same
    // number ending in 9 overflows.
    std::vector<std::string> texts = {"2.4703282292062327e-324", "2.4703282292062328e-324",
                                      "4.9406564584124654e-324", "1.7976931348623157e308",
                                      "1.7976931348623158e308",  "1.7976931348623159e308",
                                      "-9.99e-400",              "0.000000000000000000000000000000000001"};
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 16 + static_cast<int>(random() % 30);
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        // Inserting at 1 or later keeps the point behind a minus sign.
        text.insert(1 + random() % (text.size() - 1), ".");
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 360);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // A mantissa of 45 digits at most: past the range with a positive exponent is past the largest.
        const bool overflow = ec == std::errc::result_out_of_range && text.find("e-") == std::string::npos;
        if (overflow) {
            // Written out because the call needs text, which a lambda for errorOf could not
            // capture.
            try {
                parseDecimal(text);
                FAIL() << "no overflow for " << text;
            } catch (const RunTimeError& e) {
                ASSERT_EQ(e.number(), kErrOverflow) << text;
            }
            continue;
        }
        if (ec == std::errc::result_out_of_range) expected = 0;  // below the smallest double
        const auto parsed = parseDecimal(text);
        ASSERT_TRUE(parsed) << text;
        // Comparing bits tells 0 from -0, so a negative number below the range, such as
        // -9.99e-400, must read as positive zero.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*parsed), std::bit_cast<std::uint64_t>(expected)) << text;
    }
}

TITREX_GCC12_FALSE_RESTRICT_END

TEST(LeadingNumber, TakesTheLongestLeadingNumber) {
    // Leading spaces and tabs are skipped and an unfinished exponent is dropped, so 1e gives 1
    // where parseDecimal refuses it. Text without a number gives 0.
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
    EXPECT_EQ(errorOf([] { roundToInt32(2147483648.0); }), kErrOverflow);
    EXPECT_EQ(errorOf([] { roundToInt32(-1e10); }), kErrOverflow);
}

}  // namespace
}  // namespace titrex
