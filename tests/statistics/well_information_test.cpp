/*
 * Checks how much one well tells about ln f as a function of x = f d, and what a whole plate
 * design tells. The single-well tests pin the peak, the extremes of x, the tabulated form and the
 * slopes, comparing them with known limits or finite differences. The design tests run over named
 * cases and compare the program's information and expected figures with the curvature of a
 * log-likelihood computed here, so an error in the program's formulas cannot cancel out.
 */
#include "statistics/well_information.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "statistics/design_figures.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// A well at x = f d responds with chance 1 - e^-x; its log-likelihood in
// a = ln f, averaged over that response, written out apart from the program.
double expectedLogLikelihood(const std::vector<PlannedDose>& doses, double trueF, double a) {
    double sum = 0;
    for (const PlannedDose& dose : doses) {
        // p stays at the true f while only u moves with a; the curvature at a = ln f is then the
        // expected information.
        const double p = 1 - std::exp(-trueF * dose.dose), u = std::exp(a) * dose.dose;
        sum += dose.wells * (p * std::log(1 - std::exp(-u)) - (1 - p) * u);
    }
    return sum;
}

TEST(WellInformation, IsLargestAtTheRootOf2TimesOneMinusEToTheMinusXEqualsX) {
    // The figures, to six digits.
    EXPECT_NEAR(mostInformativeX(), 1.593624, 5e-7);
    EXPECT_NEAR(largestWellInformation(), 0.647610, 5e-7);
    EXPECT_NEAR(wellInformation(mostInformativeX()), largestWellInformation(), 1e-15);
    // About 20% of the wells do not respond there.
    EXPECT_NEAR(std::exp(-mostInformativeX()), 0.2032, 5e-5);
    const double x = mostInformativeX(), h = 1e-4;
    EXPECT_NEAR((wellInformation(x + h) - wellInformation(x - h)) / (2 * h), 0, 1e-8);
    EXPECT_LT(wellInformation(x * 1.01), wellInformation(x));
    EXPECT_LT(wellInformation(x / 1.01), wellInformation(x));
}

TEST(WellInformation, KeepsItsDigitsForTinyAndHugeDoses) {
    // Computing e^x - 1 directly at 1e-12 would keep only about four digits.
    EXPECT_NEAR(logWellInformation(1e-12) / std::log(1e-12), 1, 1e-12);  // x^2 / (e^x - 1) -> x
    // e^1000 overflows a double, so the logarithm must be formed without it; the value is about
    // -986.2.
    EXPECT_NEAR(logWellInformation(1000), 2 * std::log(1000.0) - 1000, 1e-9);
    // The relative part of the tolerance matters at logX = 8, where the logarithm is near -2965.
    for (const double logX : {-29.9, -5.0, -0.3, 0.0, 0.4661, 1.7, 6.49, 8.0, -35.0})
        EXPECT_NEAR(tabulatedLogWellInformation(logX), logWellInformation(std::exp(logX)),
                    1e-10 + 1e-11 * std::fabs(logWellInformation(std::exp(logX))))
            << logX;
}

TEST(WellInformation, SlopesAreTheDerivativesOfItsLogarithmInLnX) {
    for (const double x : {1e-6, 0.01, 0.049, 0.051, 0.5, 1.5936, 4.0, 30.0}) {
        const double h = 1e-4, s = std::log(x);
        const auto at = [](double logX) { return logWellInformation(std::exp(logX)); };
        const double first = (at(s + h) - at(s - h)) / (2 * h);
        // Dividing by h * h = 1e-8 magnifies rounding, hence the looser tolerance for the second
        // slope.
        const double second = (at(s + h) - 2 * at(s) + at(s - h)) / (h * h);
        const WellInformationSlopes slopes = wellInformationSlopes(x);
        EXPECT_NEAR(slopes.first, first, 1e-7) << x;
        // phi'' / phi = (ln phi)'' + ((ln phi)')^2
        EXPECT_NEAR(slopes.second, second + first * first, 1e-5) << x;
    }
}

struct DesignCase {
    const char* what;
    std::vector<PlannedDose> doses;
    double f;
};

class DesignInformation : public ::testing::TestWithParam<DesignCase> {};

TEST_P(DesignInformation, IsMinusTheSecondDerivativeOfTheExpectedLogLikelihood) {
    const DesignCase& c = GetParam();
    const double a = std::log(c.f), h = 1e-3;
    const double second = (expectedLogLikelihood(c.doses, c.f, a + h) - 2 * expectedLogLikelihood(c.doses, c.f, a) +
                           expectedLogLikelihood(c.doses, c.f, a - h)) /
                          (h * h);
    const double information = designInformation(c.doses, c.f);
    // The log-likelihood peaks at a = ln f, so second is negative. For 96 wells at x = 1.5936 the
    // information is about 96 * 0.6476 = 62.2, giving a standard error near 0.127.
    EXPECT_NEAR(information / -second, 1, 1e-5);
    const ExpectedFigures figures = expectedFigures(c.doses, {}, 1 / c.f);
    EXPECT_NEAR(figures.seLogProportion, 1 / std::sqrt(-second), 1e-5 / std::sqrt(-second));
    EXPECT_NEAR(figures.lowerProportion95, c.f * std::exp(-1.96 * figures.seLogProportion), 1e-15);
}

// In the last case the wells at x = 20000 add nothing; the 30 at x = 1 carry all the information.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignInformation,
    ::testing::Values(DesignCase{"one dose at its best", {{1593.6, 96}}, 1e-3},
                      DesignCase{"a 2-fold series", {{200, 12}, {400, 12}, {800, 12}, {1600, 12}, {3200, 12}}, 1e-3},
                      DesignCase{"a 10-fold series far from f", {{10, 24}, {100, 24}, {1000, 24}, {1e4, 24}}, 1e-5},
                      DesignCase{"doses where every well responds", {{1e6, 10}, {50, 30}}, 0.02}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

}  // namespace
}  // namespace titrex
