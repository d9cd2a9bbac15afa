#include "analysis/leading_number.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_name.h"

namespace titrex {
namespace {

struct LeadingCase {
    std::string text;
    bool zero;
};

class StartsWithZero : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(StartsWithZero, ReadsTheLeadingNumber) {
    EXPECT_EQ(startsWithZero(GetParam().text), GetParam().zero) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartsWithZero,
                         ::testing::Values(
                             // captions and empty texts
                             LeadingCase{"Row\tDose\tResponses\tTested\tComments", true}, LeadingCase{"", true},
                             LeadingCase{"   ", true}, LeadingCase{"E5", true}, LeadingCase{"-", true},
                             LeadingCase{".", true},
                             // TABs, blanks and line feeds are skipped, so fields run together
                             LeadingCase{"100\t3\t24", false}, LeadingCase{"0\t5\t24", false},
                             LeadingCase{"0\t0\t0", true}, LeadingCase{"0 5", false}, LeadingCase{"0\n5", false},
                             LeadingCase{"- 1", false}, LeadingCase{"\t\t7", false},
                             // a CR or any other character ends the number
                             LeadingCase{"0\r\n5", true}, LeadingCase{"0,5", true}, LeadingCase{"0x5", true},
                             LeadingCase{"0.0.5", true}, LeadingCase{"1.2.3", false},
                             // signs, points and exponents
                             LeadingCase{" 0.000 ", true}, LeadingCase{"-0", true}, LeadingCase{"+.0E5", true},
                             LeadingCase{".5", false}, LeadingCase{"00012", false}, LeadingCase{"5E", false},
                             LeadingCase{"0E5", true}, LeadingCase{"1e-5", false}, LeadingCase{"1E400", false},
                             // too small for a double reads as zero, blanks inside or not
                             LeadingCase{"1E-400", true}, LeadingCase{"1 E - 400", true},
                             LeadingCase{"0.001E-322", true}, LeadingCase{"1E-320", false}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.text); });

}  // namespace
}  // namespace titrex
