#include "statistics/pooled_assay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace titrex {
namespace {

// Five doses of 39 wells: started from its own maximum (as exp and ln of
// it give it back), Newton's first step is 0 and must still give the
// likelihood there, not nothing.
TEST(OutcomeMaximum, StartedAtTheMaximumGivesItsLikelihood) {
    PooledAssay assay;
    assay.dose = {100, 200, 400, 800, 1600};
    assay.tested = {39, 39, 39, 39, 39};
    assay.responding = {4, 9, 13, 25, 33};
    const OutcomeMaximum found = outcomeMaximum(assay, assay.responding, -5, 1e-14);
    const double value = outcomeLikelihood(assay, assay.responding, found.a, true).value;
    EXPECT_NEAR(found.value, value, 1e-12 * std::fabs(value));
    for (const double start : {found.a, std::log(std::exp(found.a))}) {
        const OutcomeMaximum again = outcomeMaximum(assay, assay.responding, start, 1e-14);
        EXPECT_NEAR(again.a, found.a, 1e-12);
        EXPECT_NEAR(again.value, value, 1e-12 * std::fabs(value));
    }
}

// The maximum over f <= 1: beyond it the likelihood is still rising, and the
// maximum is taken at f = 1; without responses the supremum 0 as f -> 0.
TEST(OutcomeMaximum, IsHeldAtAProportionOfOneAndIsZeroWithoutResponses) {
    PooledAssay assay;
    assay.dose = {0.5, 1};
    assay.tested = {24, 24};
    assay.responding = {20, 23};
    const OutcomeMaximum bounded = outcomeMaximum(assay, assay.responding, -3, 1e-14);
    EXPECT_EQ(bounded.a, 0);
    EXPECT_DOUBLE_EQ(bounded.value, outcomeLikelihood(assay, assay.responding, 0, true).value);
    const std::vector<double> none = {0, 0};
    const OutcomeMaximum nothing = outcomeMaximum(assay, none, -3, 1e-14);
    EXPECT_EQ(nothing.value, 0);
    EXPECT_TRUE(std::isinf(nothing.a) && nothing.a < 0);
}

}  // namespace
}  // namespace titrex
