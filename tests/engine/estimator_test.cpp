#include "engine/estimator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace titrex {
namespace {

DilutionRow row(double dose, double responses, double tested) {
    DilutionRow r;
    r.dose = dose;
    r.responses = responses;
    r.tested = tested;
    return r;
}

// 300 rows, every dose different; reference values from R's glm (binomial,
// cloglog link, offset log dose, fitted to 1e-14).
TEST(FitSingleHit, ManyDistinctDoses) {
    DilutionSet set;
    for (int i = 0; i < 300; ++i) {
        const double dose = 50 + 3 * i;
        const double responses = std::nearbyint(24 * (1 - std::exp(-dose / 400)) + (i * 7) % 5 - 2);
        set.rows.push_back(row(dose, std::fmax(0, std::fmin(24, responses)), 24));
    }
    const auto result = fitSingleHit(set, [](int) { return 0; });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->converged);
    EXPECT_NEAR(result->logProportion, -5.990598598728, 1e-7);
    EXPECT_NEAR(result->seLog, 0.016113682088, 1e-8);
    EXPECT_NEAR(result->devianceChiSquare, 174.2454085281, 1e-4);
    EXPECT_NEAR(result->pearsonChiSquare, 163.4809225805, 1e-4);
    EXPECT_EQ(result->degreesOfFreedom, 299);
}

// Replicates change nothing but the weight of their row: ten copies of
// each of the four rows give the same estimate and ten times the
// information of the four rows once.
TEST(FitSingleHit, ReplicatedRowsCountEachTime) {
    const DilutionRow rows[] = {row(1000, 20, 24), row(500, 14, 24), row(250, 8, 24), row(125, 4, 24)};
    DilutionSet once, tenTimes;
    for (const DilutionRow& r : rows) once.rows.push_back(r);
    for (int copy = 0; copy < 10; ++copy)
        for (const DilutionRow& r : rows) tenTimes.rows.push_back(r);
    const auto a = fitSingleHit(once, [](int) { return 0; });
    const auto b = fitSingleHit(tenTimes, [](int) { return 0; });
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->logProportion, a->logProportion, 1e-7);
    EXPECT_NEAR(b->seLog, a->seLog / std::sqrt(10.0), 1e-7);
    EXPECT_NEAR(b->devianceChiSquare, 10 * a->devianceChiSquare, 1e-5);
    EXPECT_EQ(b->rows, 40);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// A proportion far below the normal doubles: the fit still finds it.
TEST(FitSingleHit, TinyProportionOfAHugeDose) {
    DilutionSet set;
    DilutionRow r;
    r.dose = 1e300;
    r.responses = 12;
    r.tested = 24;
    set.rows.push_back(r);
    const auto result = fitSingleHit(set, [](int) { return 0; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->passes, 1);
    EXPECT_NEAR(result->proportion * 1e300, std::log(2.0), 1e-9);
    EXPECT_NEAR(result->seLog, 0.2944888921, 1e-9);
}

}  // namespace
}  // namespace titrex
