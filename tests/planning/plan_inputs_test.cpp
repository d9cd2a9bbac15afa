/*
 * Tests the functions that turn the typed text of a plan's fields into numbers, frequencies and
 * ranges. Each returns an empty optional for text it refuses, so a refusal cannot be mistaken for
 * a number.
 */
#include "planning/plan_inputs.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace titrex {
namespace {

struct NumberCase {
    const char* what;
    const char* text;
    std::optional<double> number;
};

class PlanNumber : public ::testing::TestWithParam<NumberCase> {};

// Compares the optionals whole, so a refused text and a wrong number both fail.
TEST_P(PlanNumber, ReadsWhatAPersonTypes) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(parsePlanNumber(c.text), c.number) << c.text;
}

// Commas are accepted only between groups of three digits before the point. "10,00,000" fails on
// its middle group of two, and "1e999" is well formed but too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanNumber,
    ::testing::Values(NumberCase{"plain", "96", 96.0}, NumberCase{"blanks around", "  1.5\t", 1.5},
                      NumberCase{"groups of three", "100,000", 100000.0},
                      NumberCase{"groups with a fraction", "1,234.5", 1234.5},
                      NumberCase{"exponent", "2e3", 2000.0},
                      // A decimal comma must not pass for a grouping one.
                      NumberCase{"a decimal comma", "1,5", std::nullopt},
                      NumberCase{"a short inner group", "10,00,000", std::nullopt},
                      NumberCase{"a comma after the point", "1.000,5", std::nullopt},
                      NumberCase{"empty", "", std::nullopt}, NumberCase{"words", "many", std::nullopt},
                      NumberCase{"beyond a double", "1e999", std::nullopt}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// The result is the second number divided by the first, so 3:6 gives 2. A bare "1000" is refused
// although it is a number.
TEST(PlanFrequency, ReadsCellsAmongCells) {
    EXPECT_EQ(parseFrequency("1:1000"), 1000);
    EXPECT_EQ(parseFrequency("1:100,000"), 100000);
    EXPECT_EQ(parseFrequency("1 in 250"), 250);
    EXPECT_EQ(parseFrequency("3:6"), 2);
    EXPECT_EQ(parseFrequency("1000"), std::nullopt);
    EXPECT_EQ(parseFrequency("1:"), std::nullopt);
}

// A backwards range is returned as typed; refusing it is left to the caller.
TEST(PlanFrequency, ReadsARangeAsTwoFrequenciesInTheOrderGiven) {
    EXPECT_EQ(parseFrequencyRange("1:1000,1:100000"), (std::pair{1000.0, 100000.0}));
    EXPECT_EQ(parseFrequencyRange("1:100000,1:1000"), (std::pair{100000.0, 1000.0}));
    // The comma between the two leaves none for grouping.
    EXPECT_EQ(parseFrequencyRange("1:1,000,1:2,000"), std::nullopt);
    EXPECT_EQ(parseFrequencyRange("1:1000"), std::nullopt);
}

// 1e10 is whole but exceeds a 32-bit int, whose largest value is 2,147,483,647.
TEST(PlanWholeNumber, TakesOnlyWholeNumbersThatFitAnInt) {
    EXPECT_EQ(parsePlanWholeNumber("96"), 96);
    EXPECT_EQ(parsePlanWholeNumber("9.5"), std::nullopt);
    EXPECT_EQ(parsePlanWholeNumber("1e10"), std::nullopt);
}

}  // namespace
}  // namespace titrex
