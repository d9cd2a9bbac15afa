#include "statistics/common_proportion.h"

#include <gtest/gtest.h>

#include <vector>

#include "reference_data.h"
#include "statistics/dose_totals.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::relativelyNear;

struct CommonCase {
    const char* name;
    std::vector<testing::Rows> analyses;
    double chiSquare;
    int degreesOfFreedom;
    double p;
    double statmodChiSquare, statmodP;
};

// R 4.2.2 (tools/statistics-reference.R): twice the difference of the
// single-hit log-likelihoods at the maxima (over every f) of each analysis
// and of all rows together, checked against the deviances of glm(... ~ group, offset =
// log(dose)) and glm(... ~ 1, offset = log(dose)); p from pchisq. statmod
// 1.5.0, elda(response, dose, tested, group)$test.difference.
// clang-format off
const CommonCase kCases[] = {
    {"three alike",
     {{{1000, 500, 250, 125}, {20, 14, 8, 4}, {24, 24, 24, 24}},
      {{1000, 500, 250, 125}, {18, 13, 9, 3}, {24, 24, 24, 24}},
      {{1000, 500, 250, 125}, {22, 15, 7, 5}, {24, 24, 24, 24}}},
     1.5082020920024775, 2, 0.47043332262111792, 1.5082020920024504, 0.47043332262112436},
    {"two far apart",
     {{{1000, 500, 250, 125}, {20, 14, 8, 4}, {24, 24, 24, 24}},
      {{300000, 1000000, 3000000, 10000000}, {6, 15, 23, 24}, {24, 24, 24, 24}}},
     531.35488467407117, 1, 1.4328047936215016e-117, 531.35488462104672, 1.4328048316795691e-117},
    {"one row and near 0%",
     {{{100}, {12}, {24}},
      {{10, 30, 100}, {1, 0, 1}, {48, 48, 48}}},
     27.059166222334383, 1, 1.9732233513158267e-07, 27.059166222334394, 1.9732233513158161e-07},
    // Its own fit needs more than 20 of the report's passes.
    {"one separated by dose",
     {{{0.02, 0.20000000000000001, 2, 20, 200, 2000, 20000}, {96, 0, 0, 0, 0, 0, 0}, {96, 96, 96, 96, 96, 96, 96}},
      {{10, 100, 1000}, {1, 8, 20}, {24, 24, 24}}},
     155.88382386672356, 1, 8.9754160455392314e-36, 155.88382386672401, 8.975416045537176e-36},
    // The first analysis's maximum lies above f = 1, where the test takes it.
    {"one above a proportion of one",
     {{{0.5, 1}, {20, 23}, {24, 24}},
      {{1000, 500, 250, 125}, {20, 14, 8, 4}, {24, 24, 24, 24}}},
     509.33197293819876, 1, 8.8625441220453925e-113, 509.33197293819887, 8.862544122044887e-113},
};
// clang-format on

class CommonProportion : public ::testing::TestWithParam<CommonCase> {};

TEST_P(CommonProportion, AgreesWithRAndStatmod) {
    const CommonCase& c = GetParam();
    std::vector<std::vector<WeightedRow>> analyses;
    for (const testing::Rows& rows : c.analyses) analyses.push_back(totalsByDose(testing::dilutionSet(rows)));
    const CommonProportionTest test = testCommonProportion(analyses);
    EXPECT_EQ(test.degreesOfFreedom, c.degreesOfFreedom);
    EXPECT_TRUE(relativelyNear(test.chiSquare, c.chiSquare, 1e-9));
    EXPECT_TRUE(relativelyNear(test.p, c.p, 1e-8));
    EXPECT_TRUE(relativelyNear(test.chiSquare, c.statmodChiSquare, 1e-9));
    // statmod stops its Newton iteration at steps below 1e-8 in f, which
    // leaves its chi-square off by 1e-10 and a p of 1e-117 by 3e-8.
    EXPECT_TRUE(relativelyNear(test.p, c.statmodP, 1e-7));
}

INSTANTIATE_TEST_SUITE_P(R, CommonProportion, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

}  // namespace
}  // namespace titrex
