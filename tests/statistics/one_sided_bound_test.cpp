#include "statistics/one_sided_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reference_data.h"
#include "statistics/dose_totals.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::relativelyNear;

struct BoundCase {
    const char* name;
    std::vector<double> doses, tested;
    double proportion;  // R: the bound
    double frequency;   // statmod's elda: the bound as a frequency; NaN where it gives none
};

std::vector<WeightedRow> rowsOf(const BoundCase& c, bool responding) {
    testing::Rows rows{c.doses, responding ? c.tested : std::vector<double>(c.doses.size(), 0), c.tested};
    return totalsByDose(testing::dilutionSet(rows));
}

// R 4.2.2 (tools/statistics-reference.R): -log(0.05) / sum(T d); statmod
// 1.5.0, elda(0, dose, tested)$CI[, "Upper"].
const BoundCase kWithoutResponses[] = {
    {"one row", {100}, {24}, 0.0012482217806474962, 801.13968166880204},
    {"three rows", {10, 100, 1000}, {24, 12, 6}, 0.00040265218730564396, 2483.5330131732862},
    {"rare cells 1 in 10^6", {1000000, 3000000}, {96, 48}, 1.2482217806474962e-08, 80113968.166880205},
    {"2 x 10^26 wells", {1001}, {2.0000000000000001e+26}, 1.4963697670099854e-29, 6.6828401779205908e+28},
};

// R 4.2.2: uniroot of sum(T log(1 - exp(-f d))) - log(0.05) in ln f;
// statmod 1.5.0, elda(tested, dose, tested)$CI[, "Lower"].
const BoundCase kAllResponding[] = {
    {"one row", {100}, {24}, 0.021426271126118702, 46.671676752050246},
    {"three rows", {10, 100, 1000}, {24, 12, 6}, 0.21426271144738737, 4.6671676711491275},
    {"rare cells 1 in 10^6", {1000000, 3000000}, {96, 48}, 3.4831786483181113e-06, 287094.0976521725},
    {"2 x 10^26 wells", {1001}, {2.0000000000000001e+26}, 0.059403767130909273, NAN},
    // statmod gives no interval here
    {"a row of almost no wells at the smallest dose", {5, 2}, {2500, 5.5e-25}, 1.3454912794233287, NAN},
};

class WithoutResponses : public ::testing::TestWithParam<BoundCase> {};

TEST_P(WithoutResponses, UpperBoundAgreesWithRAndStatmod) {
    const double bound = upperProportionWithoutResponses(rowsOf(GetParam(), false));
    EXPECT_TRUE(relativelyNear(bound, GetParam().proportion, 1e-14));
    EXPECT_TRUE(relativelyNear(1 / bound, GetParam().frequency, 1e-14));
}

INSTANTIATE_TEST_SUITE_P(R, WithoutResponses, ::testing::ValuesIn(kWithoutResponses),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

class AllResponding : public ::testing::TestWithParam<BoundCase> {};

TEST_P(AllResponding, LowerBoundAgreesWithRAndStatmod) {
    const double bound = lowerProportionAllResponding(rowsOf(GetParam(), true));
    EXPECT_TRUE(relativelyNear(bound, GetParam().proportion, 1e-10));
    // statmod's Newton iteration stops once a step is below 1e-6 in f: 3e-8
    // relative at a proportion of 3e-6. With 2e26 wells its start,
    // 0.05^(1 / T), rounds to 1 and it gives NaN.
    if (!std::isnan(GetParam().frequency)) {
        EXPECT_TRUE(relativelyNear(1 / bound, GetParam().frequency, 1e-7));
    }
}

INSTANTIATE_TEST_SUITE_P(R, AllResponding, ::testing::ValuesIn(kAllResponding),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

}  // namespace
}  // namespace titrex
