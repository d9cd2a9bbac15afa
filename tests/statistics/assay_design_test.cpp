/*
 * Checks the design of limiting dilution assays, the choice of doses and of wells at each, against
 * slow and simple calculations. The helpers recompute the criterion and the gain of a well by
 * plain numerical averages, and the tests compare the library's optimum with them and with a grid
 * of rival designs. Later tests take the designs rounded to whole wells and usable doses, the
 * search for the fewest wells that reach a precision, and the search for the smallest information
 * over a range.
 */
#include "statistics/assay_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/test_name.h"

namespace titrex {
namespace {

// The criterion and the equivalence theorem's gain the plain way: the mean
// over ln f uniform on the range by the midpoint rule on 2,000 points, and
// x^2 / (e^x - 1) written out.
constexpr int kMidpoints = 2000;

// expm1 keeps the digits that exp(x) - 1 would lose at small x. x must be above 0, since 0 gives
// 0/0.
double phi(double x) { return x * x / std::expm1(x); }

// Information on ln f adds up over wells, each giving phi at its mean number of responding cells,
// f times the dose. Points hold the logarithm of the dose, hence the exp.
double information(const std::vector<DesignPoint>& points, double f) {
    double sum = 0;
    for (const DesignPoint& point : points) sum += point.wells * phi(f * std::exp(point.logDose));
    return sum;
}

// The range comes as 1 in N, so the larger N is the lower frequency: 1000 and 100000 give f from
// 1e-5 to 1e-3. Steps are equal in ln f, and each is taken at its middle, so the two ends
// themselves are never evaluated.
template <class Integrand>
double meanOverRange(double commoner, double rarer, Integrand integrand) {
    const double low = std::log(1 / rarer), high = std::log(1 / commoner);
    double sum = 0;
    for (int i = 0; i < kMidpoints; ++i) sum += integrand(std::exp(low + (high - low) * (i + 0.5) / kMidpoints));
    return sum / kMidpoints;
}

double plainCriterion(const std::vector<DesignPoint>& points, double commoner, double rarer) {
    return meanOverRange(commoner, rarer, [&](double f) { return std::log(information(points, f)); });
}

// What one more well at this dose adds to the criterion, per unit of well. Summed over the
// design's own wells it gives 1, because the numerators then add up to the denominator.
double plainGain(const std::vector<DesignPoint>& points, double commoner, double rarer, double logDose) {
    return meanOverRange(commoner, rarer,
                         [&](double f) { return phi(f * std::exp(logDose)) / information(points, f); });
}

// The reciprocals swap the order: the rarer end comes first because it is the lower frequency.
DesignPrior rangePrior(double commoner, double rarer) { return {1 / rarer, 1 / commoner, {}}; }

struct RangeCase {
    const char* what;
    double commoner, rarer;
    std::size_t doses;  // of the optimum
};

class OptimalDesign : public ::testing::TestWithParam<RangeCase> {};

// Chaloner and Larntz's equivalence theorem: a design is Bayesian
// D-optimal exactly when no dose gains a well more than the design's own
// wells gain on average, and its doses gain just that.
TEST_P(OptimalDesign, MeetsTheEquivalenceTheoremOnAFineGrid) {
    const RangeCase& c = GetParam();
    const DesignPrior prior = rangePrior(c.commoner, c.rarer);
    const DesignCriterion criterion(prior);
    const DesignSpace space = designSpace(prior, {});
    const std::vector<DesignPoint> points = bayesianOptimalDesign(criterion, space, 96);
    // Stops the test here if the number of doses is wrong, so an empty design never reaches the
    // division by wells below.
    ASSERT_EQ(points.size(), c.doses);
    double wells = 0, mean = 0;
    for (const DesignPoint& point : points) {
        wells += point.wells;
        // Weighted by wells, so that after the division mean is the average gain of a well in the
        // design and not of a dose.
        mean += point.wells * plainGain(points, c.commoner, c.rarer, point.logDose);
    }
    EXPECT_NEAR(wells, 96, 1e-9);
    mean /= wells;
    for (const DesignPoint& point : points)
        EXPECT_NEAR(plainGain(points, c.commoner, c.rarer, point.logDose) / mean, 1, 1e-4);
    // Steps of 0.01 in ln dose are about 1% in dose. A failure prints the dose itself.
    for (double s = space.lowestLogDose; s <= space.highestLogDose; s += 0.01)
        EXPECT_LE(plainGain(points, c.commoner, c.rarer, s) / mean, 1 + 1e-4) << std::exp(s);
    EXPECT_NEAR(criterion.value(points), plainCriterion(points, c.commoner, c.rarer), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptimalDesign,
                         ::testing::Values(RangeCase{"a 10-fold range", 1000, 10000, 1},
                                           RangeCase{"a 100-fold range", 1000, 100000, 2},
                                           RangeCase{"a 10,000-fold range", 100, 1e6, 6},
                                           RangeCase{"a 100,000-fold range", 100, 1e7, 8}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(OptimalDesign, OfTwoDosesBeatsEveryTwoDoseDesignOfAGrid) {
    const DesignPrior prior = rangePrior(1000, 100000);
    const DesignCriterion criterion(prior);
    const std::vector<DesignPoint> points = bayesianOptimalDesign(criterion, designSpace(prior, {}), 96);
    const double best = criterion.value(points);
    double gridBest = -1e300;
    // high starts at low, so the grid also holds designs that are in effect one dose. share is the
    // part of the 96 wells at the lower dose: 0.25 puts 24 there and 72 at the higher.
    for (double low = std::log(1000.0); low < std::log(20000.0); low += 0.05)
        for (double high = low; high < std::log(200000.0); high += 0.05)
            for (double share = 0.05; share < 1; share += 0.05) {
                const std::vector<DesignPoint> two = {{low, 96 * share}, {high, 96 * (1 - share)}};
                gridBest = std::max(gridBest, criterion.value(two));
            }
    // The optimum may trail the grid only by rounding error. The second bound shows that the grid
    // was fine enough to be a real rival.
    EXPECT_GE(best, gridBest - 1e-12);
    EXPECT_LT(best - gridBest, 1e-3);  // the grid comes near it
}

TEST(OptimalDesign, OfOneFrequencyPutsEveryWellWhereAWellTellsMost) {
    // Both ends are equal, so the range shrinks to the single frequency 1 in 5,000.
    const DesignPrior prior{1 / 5000.0, 1 / 5000.0, {}};
    const DesignCriterion criterion(prior);
    const std::vector<PlannedDose> doses = optimalAssayDesign(criterion, designSpace(prior, {}), {}, 96);
    ASSERT_EQ(doses.size(), 1u);
    EXPECT_EQ(doses[0].wells, 96);
    EXPECT_EQ(doses[0].dose, roundToSignificant(mostInformativeX() * 5000, 3));  // 7,970
}

struct LimitsCase {
    const char* what;
    double commoner, rarer;
    DesignLimits limits;
    int wells;
};

class RoundedDesign : public ::testing::TestWithParam<LimitsCase> {};

// Runs through the rounded doses in order, checking each against the limits set in the case and
// adding up the wells, which must come to exactly the number given.
TEST_P(RoundedDesign, KeepsToTheLimitsAndSpendsEveryWell) {
    const LimitsCase& c = GetParam();
    const DesignPrior prior = rangePrior(c.commoner, c.rarer);
    const DesignCriterion criterion(prior);
    const std::vector<PlannedDose> doses = optimalAssayDesign(criterion, designSpace(prior, c.limits), c.limits, c.wells);
    int wells = 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const PlannedDose& dose = doses[i];
        wells += dose.wells;
        EXPECT_GT(dose.wells, 0);
        EXPECT_EQ(dose.wells % c.limits.rowWells, 0) << dose.wells;
        if (c.limits.highestDose) {
            EXPECT_LE(dose.dose, *c.limits.highestDose);
        }
        if (c.limits.dilutionFactor && i > 0) {
            // The number of dilution steps between neighbouring doses: 1000 to 4000 in a 2-fold
            // series is 2. It must be whole, but may exceed 1, as a design can leave out steps of
            // its series. At least 1 also means that the doses rise.
            const double steps = std::log(dose.dose / doses[i - 1].dose) / std::log(*c.limits.dilutionFactor);
            EXPECT_NEAR(steps, std::round(steps), 1e-9);
            EXPECT_GE(std::round(steps), 1);
        }
        if (!c.limits.dilutionFactor) {
            // Without a series each dose must already be rounded to three digits, so rounding it
            // again changes nothing.
            EXPECT_EQ(dose.dose, roundToSignificant(dose.dose, 3));
        }
    }
    EXPECT_EQ(wells, c.wells);
    if (c.limits.mostDoses) {
        EXPECT_LE(static_cast<int>(doses.size()), *c.limits.mostDoses);
    }
}

// The limits are given in the order dilution factor, most doses, highest dose, wells in a row.
// Where rows are asked, the wells fill whole rows, such as 192 in 16 rows of 12; otherwise the sum
// of wells could not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundedDesign,
    ::testing::Values(LimitsCase{"no limits", 1000, 100000, {}, 96},
                      LimitsCase{"rows of 12", 100, 1e6, {std::nullopt, std::nullopt, std::nullopt, 12}, 96},
                      LimitsCase{"rows of 8", 100, 1e6, {std::nullopt, std::nullopt, std::nullopt, 8}, 96},
                      LimitsCase{"a 3-fold series", 100, 1e6, {3.0, std::nullopt, std::nullopt, 1}, 96},
                      LimitsCase{"a 2-fold series in rows", 1000, 1e5, {2.0, std::nullopt, std::nullopt, 12}, 192},
                      LimitsCase{"at most three doses", 100, 1e7, {std::nullopt, 3, std::nullopt, 1}, 96},
                      LimitsCase{"three doses of a 10-fold series", 100, 1e7, {10.0, 3, std::nullopt, 1}, 96},
                      LimitsCase{"a highest dose below the best", 1000, 1e5, {std::nullopt, std::nullopt, 5000.0, 1}, 96},
                      LimitsCase{"a highest dose in a series", 1000, 1e5, {2.0, std::nullopt, 20000.0, 8}, 96},
                      LimitsCase{"fewer wells than doses want", 100, 1e7, {}, 3},
                      LimitsCase{"many wells", 100, 1e6, {}, 100000}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(RoundedDesign, LosesLittleToTheApproximateDesign) {
    const DesignPrior prior = rangePrior(100, 1e6);
    const DesignCriterion criterion(prior);
    const DesignSpace space = designSpace(prior, {});
    const double approximate = criterion.value(bayesianOptimalDesign(criterion, space, 96));
    const double rounded = criterion.value(optimalAssayDesign(criterion, space, {}, 96));
    // The approximate design may split wells into fractions, so whole wells cannot beat it beyond
    // rounding error.
    EXPECT_LE(rounded, approximate + 1e-12);
    EXPECT_GT(rounded, approximate - 1e-3);  // an efficiency above 99.9%
}

TEST(FewestWellsDesign, ReachesThePrecisionWhereOneRowFewerDoesNot) {
    const DesignPrior prior = rangePrior(1000, 100000);
    const DesignCriterion criterion(prior);
    const DesignLimits limits{std::nullopt, std::nullopt, std::nullopt, 8};
    const DesignSpace space = designSpace(prior, limits);
    const std::optional<std::vector<PlannedDose>> fewest = fewestWellsDesign(prior, criterion, space, limits, 1.5);
    ASSERT_TRUE(fewest);
    int wells = 0;
    for (const PlannedDose& dose : *fewest) wells += dose.wells;
    // A 95% interval reaching a factor of 1.5 either way needs a standard error of ln(1.5) / 1.96,
    // about 0.207, and so an information of 1 / 0.207^2, about 23.4, even at the worst frequency
    // of the range.
    const double se = std::log(1.5) / 1.96;
    EXPECT_GE(smallestInformation(prior, *fewest), 1 / (se * se));
    // Spends one row of 8 less in the best way. If that still reached the precision, the first
    // answer would not have been the fewest.
    const std::vector<PlannedDose> fewer = optimalAssayDesign(criterion, space, limits, wells - 8);
    EXPECT_LT(smallestInformation(prior, fewer), 1 / (se * se));
}

TEST(FewestWellsDesign, IsNothingWhereTheMostWellsFallShort) {
    const DesignPrior prior = rangePrior(1000, 100000);
    const DesignCriterion criterion(prior);
    // A factor of 1.001 needs an information of about 3.8 million, while one well gives at most
    // about 0.65, so nearly 6 million wells would be needed.
    EXPECT_FALSE(fewestWellsDesign(prior, criterion, designSpace(prior, {}), {}, 1.001));
}

TEST(SmallestInformation, FindsTheTroughBetweenTwoFarDoses) {
    // Doses 10^4-fold apart leave a trough in the middle of the range.
    const DesignPrior prior = rangePrior(10, 1e6);
    const std::vector<PlannedDose> doses = {{15.9, 48}, {1.59e6, 48}};
    double lowest = 1e300;
    for (int i = 0; i <= 100000; ++i)
        lowest = std::min(lowest, designInformation(doses, std::exp(std::log(1e-6) + std::log(1e5) * i / 100000)));
    EXPECT_NEAR(smallestInformation(prior, doses) / lowest, 1, 1e-6);
}

// The tie 1595 goes up to 1600, while the third argument makes 1599 go down to 1590. 20000 already
// fits three digits, and rounding down must not let it slip a step to 19900.
TEST(RoundToSignificant, RoundsHalvesAwayAndDownWhenAsked) {
    EXPECT_EQ(roundToSignificant(1593.62, 3), 1590);
    EXPECT_EQ(roundToSignificant(0.0015936, 3), 0.00159);
    EXPECT_EQ(roundToSignificant(1595, 3), 1600);
    EXPECT_EQ(roundToSignificant(1599, 3, true), 1590);
    EXPECT_EQ(roundToSignificant(20000, 3, true), 20000);
}

}  // namespace
}  // namespace titrex
