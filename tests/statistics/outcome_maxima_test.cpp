#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plain_enumeration.h"
#include "statistics/likelihood_sum_bound.h"
#include "statistics/pooled_assay.h"
#include "statistics/tabulated_maxima.h"

namespace titrex {
namespace {

PooledAssay pooled(const plain::Assay& s) {
    PooledAssay assay;
    assay.dose = s.dose;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        assay.tested.push_back(s.tested[i]);
        assay.responding.push_back(s.responding[i]);
    }
    return assay;
}

struct MaximaCase {
    std::string name;
    plain::Assay assay;
};

// Each with every outcome: maxima inside, at f = 1 (large doses) and for
// no responses; a 2-fold series of six doses, the interval's hardest kind.
const MaximaCase kMaximaCases[] = {
    {"TwoFoldSixDoses", {{40000, 20000, 10000, 5000, 2500, 1250}, {3, 3, 3, 3, 3, 3}, {3, 2, 1, 1, 0, 0}}},
    {"MyersDesign", {{2500000, 500000, 100000, 25000}, {6, 6, 3, 3}, {5, 2, 1, 0}}},
    {"DosesNearOne", {{2, 1, 0.5}, {5, 5, 5}, {4, 3, 1}}},
    {"EveryMaximumAtTheBound", {{1e-3, 1e-4}, {4, 4}, {1, 0}}},
    {"OneDoseManyWells", {{3e5}, {60}, {20}}},
};

class TabulatedMaximaCases : public testing::TestWithParam<MaximaCase> {};

// Against the plain enumeration's maxima by bisection, from starts near
// and far: the interval's decisions need the value to far below its tie
// tolerance of 1e-9.
TEST_P(TabulatedMaximaCases, AgreeWithBisectionOnEveryOutcome) {
    const plain::Assay& s = GetParam().assay;
    const PooledAssay assay = pooled(s);
    TabulatedMaxima maxima(assay);
    plain::forEachOutcome(s, [&](const std::vector<int>& y) {
        double at = 0;
        const double expected = plain::ownMaximum(s, y, &at);
        const std::vector<double> outcome(y.begin(), y.end());
        for (const double start : {-25.0, -9.0, 0.0}) {
            const OutcomeMaximum found = maxima.find(outcome, start);
            ASSERT_NEAR(found.value, expected, 1e-12 * (1 + std::fabs(expected))) << "start " << start;
            if (at > 0) {
                ASSERT_NEAR(found.a, std::log(at), 1e-7) << "start " << start;
            } else {
                ASSERT_EQ(found.a, -std::numeric_limits<double>::infinity());
            }
        }
    });
}

TEST_P(TabulatedMaximaCases, LogOddsAgreeWithTheirFormula) {
    const PooledAssay assay = pooled(GetParam().assay);
    TabulatedMaxima maxima(assay);
    for (std::size_t i = 0; i < assay.size(); ++i)
        for (const double a : {-14.3, -9.87, -3.21, -0.0004}) {
            const double u = std::exp(a) * assay.dose[i];
            EXPECT_NEAR(maxima.logOdds(i, a), std::log(std::expm1(u)), 1e-9 * (1 + std::fabs(std::log(std::expm1(u)))));
        }
}

// The bound on the sum of every outcome's own maximum probability holds
// it, and stays near it: the interval's search starts where the bound
// puts p under 0.05.
TEST_P(TabulatedMaximaCases, LikelihoodSumBoundHoldsTheSumClosely) {
    const plain::Assay& s = GetParam().assay;
    const plain::Outcomes all = plain::outcomesOf(s);
    double sum = 0;
    for (std::size_t j = 0; j < all.y.size(); ++j) sum += std::exp(all.maximum[j] + all.lnChooses[j]);
    const double bound = logMaximumLikelihoodSumBound(pooled(s));
    EXPECT_GE(bound, std::log(sum) - 1e-12);
    EXPECT_LE(bound, std::log(sum) + std::log(8.0));
}

// Doses near the largest double, whose total sum T d overflows: the maxima
// are those of the same doses 1e300 times smaller, 1e300 times lower in f
// (f d is all that counts while f stays under 1).
TEST(TabulatedMaxima, DosesNearTheLargestDoubleHaveTheMaximaOfSmallerOnesScaled) {
    const plain::Assay huge{{1.5e308, 4e307}, {3, 2}, {2, 1}};
    const plain::Assay scaled{{1.5e8, 4e7}, {3, 2}, {2, 1}};
    const PooledAssay hugeAssay = pooled(huge), scaledAssay = pooled(scaled);
    TabulatedMaxima hugeMaxima(hugeAssay), scaledMaxima(scaledAssay);
    ASSERT_TRUE(hugeMaxima.usable());
    plain::forEachOutcome(scaled, [&](const std::vector<int>& y) {
        const std::vector<double> outcome(y.begin(), y.end());
        const OutcomeMaximum expected = scaledMaxima.find(outcome, -15);
        const OutcomeMaximum found = hugeMaxima.find(outcome, -700);
        ASSERT_NEAR(found.value, expected.value, 1e-9 * (1 + std::fabs(expected.value)));
        // Every well responding, or none: at the bound f = 1, or as f -> 0.
        if (std::isfinite(expected.a) && expected.a < 0) {
            ASSERT_NEAR(found.a, expected.a - 300 * std::log(10.0), 1e-7);
        } else {
            ASSERT_EQ(found.a, expected.a);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Assays, TabulatedMaximaCases, testing::ValuesIn(kMaximaCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace titrex
