/*
 * Compares the number shortcuts of the comparison table with plain references on thousands of
 * generated texts: fiveDecimalText with reading and formatting again, readDisplayNumber with
 * std::from_chars. The generators have fixed seeds, so a failing text turns up again on the next
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "comparison/display_number.h"
#include "comparison/table_number_format.h"
#include "engine/number_format.h"
#include "engine/run_time_error.h"
#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

// What reading a cell and writing it again with five decimals gives.
std::string formattedAgain(std::string_view cell) {
    const std::optional<double> value = readDisplayNumber(cell);
    // A cell that does not read as a number is expected to stay as typed.
    return value ? formatNumber(*value, kPattern5) : std::string(cell);
}

TITREX_GCC12_FALSE_RESTRICT_BEGIN

TEST(FiveDecimalText, IsTheCellReadAndWrittenAgain) {
    std::mt19937_64 random(42);
    std::uniform_int_distribution<long long> mantissa(-99999999999999999LL, 99999999999999999LL);
    std::uniform_int_distribution<int> decimals(4, 5);
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 0 to 39 bits spreads the size from 17 digits down to 6 or fewer.
        const long long drawn = mantissa(random) >> (i % 40);
        std::string text = std::to_string(drawn < 0 ? -drawn : drawn);
        const auto places = static_cast<std::size_t>(decimals(random));
        // Pads to one digit before the point: 7 with five places becomes 000007, then 0.00007.
        if (text.size() <= places) text.insert(0, places + 1 - text.size(), '0');
        text.insert(text.size() - places, ".");
        if (drawn < 0) text.insert(0, "-");
        ASSERT_EQ(fiveDecimalText(text), formattedAgain(text)) << text;
    }
    // Adds shapes the loop above does not aim at, such as negative zero, a plus sign and six
    // decimals.
    for (const char* cell : {"-0.00000", "-0.0000", "00.50000", "+1.00000", " 1.0000", "1.000000", "-5", "", "n/a",
                             "1234567890.12345", "-999999999.99999"})
        EXPECT_EQ(fiveDecimalText(cell), formattedAgain(cell)) << cell;
}

TEST(ReadDisplayNumber, PlainDecimalsReadExactlyAsFromChars) {
    std::mt19937_64 random(7);
    // Up to 15 digits take the exact path, more go to from_chars.
    std::uniform_int_distribution<long long> mantissa(-999999999999999999LL, 999999999999999999LL);
    std::uniform_int_distribution<int> length(1, 18);
    std::uniform_int_distribution<int> places(0, 18);
    for (int i = 0; i < 40000; ++i) {
        const long long drawn = mantissa(random);
        std::string text = std::to_string(drawn < 0 ? -drawn : drawn);
        text.resize(std::min(text.size(), static_cast<std::size_t>(length(random))));
        const auto point = static_cast<std::size_t>(places(random));
        // Fewer places than digits keep a digit before the point, and 0 places leave a trailing
        // point, as in "123.".
        if (point < text.size()) text.insert(text.size() - point, ".");
        if (drawn < 0) text.insert(0, "-");
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> read = readDisplayNumber(text);
        ASSERT_TRUE(read.has_value()) << text;
        ASSERT_EQ(*read, expected) << text;
    }
}

TITREX_GCC12_FALSE_RESTRICT_END

}  // namespace
}  // namespace titrex
