/*
 * Pins down the text the number formatters produce, from fixed and grouped forms to general
 * numbers and dates. Tables of chosen values cover rounding, signs and non-finite input, and one
 * test repeats some of them under a locale with a decimal comma. A randomised test then compares
 * formatFixed with a slow reference that rounds the full decimal expansion as text.
 */
#include "engine/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, RoundsTheExactDecimalValueHalvesAwayFromZero) {
    // The stored double decides, not the literal as written. 2.5 is held exactly and goes to 3,
    // where rounding halves to even would give 2.
    const FixedCase cases[] = {
        {0.5, 0, "1"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},    // exact binary tie
        {-0.375, 2, "-0.38"},  // exact binary tie, negative
        {1.0005, 3, "1.000"},  // really 1.000499999..., scaling by 1000 and adding 0.5 gives 1.001
        {2.675, 2, "2.67"},    // really 2.67499999...
        {0.0069314718055994, 7, "0.0069315"},
        {-4.971682, 5, "-4.97168"},
        {9.99995, 4, "10.0000"},  // carry into a new digit
        {-99.9999999, 3, "-100.000"},
        {0.0, 4, "0.0000"},
        {1e20, 2, "100000000000000000000.00"},
        {123.0, 0, "123"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value;
}

// The sign has to be settled after rounding: -0.000001 at five decimals leaves only zeros and so
// loses its minus.
TEST(FormatFixed, NeverWritesANegativeZero) {
    EXPECT_EQ(formatFixed(-0.0, 5), "0.00000");
    EXPECT_EQ(formatFixed(-0.000001, 5), "0.00000");
    EXPECT_EQ(formatFixed(-0.4, 0), "0");
}

TEST(FormatFixed, RefusesNonFiniteValuesWithOverflow) {
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        // The check sits in the handler, so without FAIL a call that returned normally would pass
        // unnoticed.
        try {
            formatFixed(v, 3);
            FAIL() << "no error for " << v;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), kErrOverflow);
        }
    }
}

// Rounding comes before both grouping and the zero test: 999.5 becomes 1000 and gains a comma,
// while 0.4 becomes 0 and gives empty text.
TEST(FormatGrouped, GroupsByThreeAndIsEmptyForZero) {
    // clang-format off
    const std::pair<double, const char*> cases[] = {
        {144.269504, "144"}, {1234567.5, "1,234,568"}, {999.5, "1,000"}, {0.4, ""},
        {0.0, ""},           {-1234.0, "-1,234"},      {100000.0, "100,000"},
    };
    // clang-format on
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatGrouped(value), expected) << value;
}

TEST(FormatNumber, ChoosesTheFormFromThePattern) {
    EXPECT_EQ(formatNumber(0.0017060, kPattern7), "0.0017060");
    EXPECT_EQ(formatNumber(-6.373634, kPattern5), "-6.37363");
    EXPECT_EQ(formatNumber(0.15567, kPattern4), "0.1557");
    EXPECT_EQ(formatNumber(0.1, kPattern4Wide), "0.1000");
    EXPECT_EQ(formatNumber(12.5, kPattern3), "12.500");
    EXPECT_EQ(formatNumber(0.98312, kPatternP), "0.9831");
    EXPECT_EQ(formatNumber(586.17, kPatternGrouped), "586");
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is stored as about 0.30000000000000004
// but prints as 0.3. The cases also fix where the exponent form begins, with 0.0001 still plain
// and 0.00001 not.
TEST(FormatGeneral, ShortestFormWithFifteenDigits) {
    // clang-format off
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},          {-0.0, "0"},
        {-5.0, "-5"},        {2.5, "2.5"},
        {0.00001, "1E-05"},  {0.0001, "0.0001"},
        {1e15, "1E+15"},     {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.3"},  {1.0 / 3.0, "0.333333333333333"},
        {-1.5e-7, "-1.5E-07"},
    };
    // clang-format on
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatGeneral(value), expected) << value;
}

TEST(FormatLongDate, EnglishMonthAndTwoDigitDay) {
    EXPECT_EQ(formatLongDate(2001, 12, 20), "December 20, 2001");
    EXPECT_EQ(formatLongDate(2026, 3, 5), "March 05, 2026");
}

// tools/test.sh builds the locale and names it in TITREX_GERMAN_LOCALE; the
// test then fails rather than skips when it cannot set it.
TEST(FormatNumber, IgnoresTheProcessLocale) {
    const char* required = std::getenv("TITREX_GERMAN_LOCALE");
    const char* name = required != nullptr ? required : "de_DE.UTF-8";
    // A null return means the locale was not changed. That is a failure when the environment
    // variable named the locale, and a skip when the default name was tried.
    if (std::setlocale(LC_ALL, name) == nullptr) {
        const char* folder = std::getenv("LOCPATH");
        if (required != nullptr)
            FAIL() << "cannot set the locale " << name << " from " << (folder ? folder : "the system");
        GTEST_SKIP() << "no German locale on this machine; tools/test.sh builds one";
    }
    // Under a locale that writes a decimal point the checks below would prove nothing, so the
    // comma is confirmed first.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << name << " is not a locale with a decimal comma";
    EXPECT_EQ(formatFixed(1234.5, 1), "1234.5");
    EXPECT_EQ(formatGrouped(1234567), "1,234,567");
    EXPECT_EQ(formatGeneral(2.5), "2.5");
    EXPECT_EQ(formatFixed(0.1234567890123, 9), "0.123456789");  // beyond the short path
    EXPECT_EQ(parseDecimal("2.5"), 2.5);
    EXPECT_EQ(parseDecimal("0.12345678901234567"), 0.12345678901234567);
    // The comma is refused even while the process locale uses it as its decimal sign.
    EXPECT_FALSE(parseDecimal("2,5"));
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

TITREX_GCC12_FALSE_RESTRICT_BEGIN

// The exact decimal expansion of the double, rounded half away from zero
// by hand: slow, but independent of the formatter's shortcuts.
std::string referenceFixed(double value, int decimals) {
    std::vector<char> buffer(1600);  // 309 integer digits and 1100 decimals
    // No double needs more than 1074 decimals, so 1100 give the exact value and to_chars has
    // nothing to round.
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1100).ptr;
    std::string digits(buffer.data(), end);
    const bool negative = digits[0] == '-';
    if (negative) digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    // The expansion is exact, so the first dropped digit settles the rounding: 5 or more means at
    // least half a unit. It must exist, which holds while decimals is below 1100.
    const bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    // The point is left out so that a carry can run across it. 9.99995 at four decimals keeps
    // 99999, which turns to 00000, gains a leading 1 and is split again as 10.0000.
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
    if (up) {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
        if (i == 0)
            kept.insert(0, "1");
        else
            ++kept[i - 1];
    }
    std::string text = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) text += "." + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    // The minus returns only if a nonzero digit is left, the same rule formatFixed is held to.
    if (negative && text.find_first_not_of("0.") != std::string::npos) text.insert(0, "-");
    return text;
}

TITREX_GCC12_FALSE_RESTRICT_END

// Next to rounding ties the double's product could mislead a shortcut.
TEST(FormatFixed, AgreesWithTheExactExpansionEverywhere) {
    // The fixed seed repeats the same values on each run with a given standard library, so a
    // mismatch can be reproduced.
    std::mt19937_64 random(20011220);
    std::uniform_real_distribution<double> moderate(-1000.0, 1000.0);
    std::uniform_real_distribution<double> exponent(-12.0, 16.0);
    std::uniform_int_distribution<int> units(-99999999, 99999999);
    std::vector<double> values = {0.0,     -0.0,         0.5,       1.0,      -1.0,     1e-300,
                                  -1e-300, 9.999995,     -9.999995, 0.000005, 0.015625, -0.015625,
                                  2.5e-5,  99999.999995, 1e15,      -1e16,    1e300};
    for (int i = 0; i < 5000; ++i) {
        values.push_back(moderate(random));
        // Drawing the exponent evenly gives small and large magnitudes equal weight, from 1e-12 to
        // 1e16, with alternating signs.
        values.push_back(std::pow(10.0, exponent(random)) * (i % 2 ? 1 : -1));
        for (double scale : {1e7, 1e5, 1e4, 1e3, 1.0}) {
            // Adding 0.5 before dividing lands halfway between two printable values: 12 units at
            // scale 1e3 give 0.0125, a tie at three decimals. The five scales match the five
            // decimal counts tested below.
            const double tie = (units(random) + 0.5) / scale;  // decimal ties and their neighbours
            values.push_back(tie);
            values.push_back(std::nextafter(tie, 0.0));
            // Aiming at twice the value steps away from zero for either sign, so both neighbours
            // of the tie are covered.
            values.push_back(std::nextafter(tie, 2 * tie));
        }
        // Dividing by 128 is exact, so some of these are true ties: 2 units give 0.015625, halfway
        // at five decimals.
        values.push_back(std::ldexp(static_cast<double>(units(random)), -7));  // exact binary ties
    }
    // About 90,000 values are tried at five decimal counts each, so ASSERT stops at the first
    // mismatch, and hexfloat shows exactly which double it was.
    for (double value : values)
        for (int decimals : {0, 3, 4, 5, 7})
            ASSERT_EQ(formatFixed(value, decimals), referenceFixed(value, decimals))
                << std::hexfloat << value << " " << decimals;
}

}  // namespace
}  // namespace titrex
