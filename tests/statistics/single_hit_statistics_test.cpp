#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reference_data.h"
#include "statistics/dose_totals.h"
#include "statistics/profile_interval.h"
#include "statistics/single_hit_maximum.h"
#include "statistics/unit_slope.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::relativelyNear;
using Status = UnitSlopeTest::Status;

// One analysis and its expected results. The three vectors run in parallel, one entry per row.
// Where slopeStatus is not kTested, the slope figures are fillers (0, and 1 for the p values) that
// the test does not read.
struct SingleHitCase {
    const char* name;
    std::vector<double> doses, responses, tested;
    // Natural logarithms: -6.37363 in the first case is a proportion of about 0.001706, or 1 in
    // 586. seLog is the standard error on that same log scale.
    double logProportion, seLog;
    double profileLower, profileUpper;  // of ln f
    // True where the interval is cut off at f = 1, so that profileUpper is ln 1 = 0. This can
    // happen with the maximum itself below 1, as in "proportion near one", where it lies at -0.12.
    bool profileUpperAtOne;
    Status slopeStatus;
    double slope, seSlope, likelihoodRatio, likelihoodRatioP, waldZ, waldP;
};

// R 4.2.2 (tools/statistics-reference.R): the single-hit maximum over
// f <= 1 from uniroot on the score, checked against glm(cbind(R, T - R) ~ 1, offset =
// log(dose), binomial(link = "cloglog")); its S.E. from the expected
// information; the profile interval from uniroot on 2 (l(max) - l(a)) -
// qchisq(0.95, 1); the slope and its S.E. from glm(... ~ log(dose)) run to
// full convergence, the likelihood ratio against the single-hit maximum
// over every f,
// its p from pchisq, the Wald p from pnorm.
// clang-format off
const SingleHitCase kCases[] = {
    {"four rows", {1000, 500, 250, 125}, {20, 14, 8, 4}, {24, 24, 24, 24},
     -6.3736298328279384, 0.15567163255661101, -6.6932596424993607, -6.0784038140001799, false,
     Status::kTested, 1.0885971146404445, 0.22900806368440657, 0.15283062076152021, 0.69584486014351621, 0.38687334068087309, 0.6988499783871529},
    {"one row", {100}, {12}, {24},
     -4.9716831065697562, 0.29448889205180617, -5.6055370989870115, -4.4408338487135772, false,
     Status::kOneDistinctDose, 0, 0, 0, 1, 0, 1},
    {"rare cells 1 in 10^6", {300000, 1000000, 3000000, 10000000}, {6, 15, 23, 24}, {24, 24, 24, 24},
     -13.812281232784176, 0.17800957840900505, -14.171553529358432, -13.470059959831772, false,
     Status::kTested, 1.0466158148514686, 0.2187916705389345, 0.0458996509530607, 0.83035831527378401, 0.21306028121017156, 0.83127994432190744},
    {"near 0% response", {10, 30, 100}, {1, 0, 1}, {48, 48, 48},
     -8.1114401565173662, 0.70836205265554397, -9.9055411657480441, -6.9839304456378803, false,
     Status::kTested, 0.020059399259079937, 0.7516689897114136, 1.5522781850574425, 0.21279943396924941, -1.3036863488503712, 0.19234054575123685},
    {"near 0% response separated", {10, 30, 100}, {0, 0, 1}, {48, 48, 48},
     -8.8053564071894819, 0.99920360470246439, -11.6690357066439, -7.3230338419792043, false,
     Status::kNoFiniteSlope, 0, 0, 0, 1, 0, 1},
    {"near 100% response", {1000, 3000, 10000}, {23, 24, 23}, {24, 24, 24},
     -6.6858972757928656, 0.20754594468518406, -7.0582264389563125, -6.3252783943406818, false,
     Status::kTested, -0.0049254118811138383, 0.2068697189323998, 25.893760923041093, 3.607331932019143e-07, -4.8577695037595134, 1.1871549148206286e-06},
    {"near 100% response separated", {1000, 3000, 10000}, {23, 24, 24}, {24, 24, 24},
     -5.7499357203555785, 0.30608641626350552, -6.3221192568290334, -5.1120652196376311, false,
     Status::kNoFiniteSlope, 0, 0, 0, 1, 0, 1},
    {"one distinct dose", {100, 100, 100}, {5, 7, 6}, {24, 24, 24},
     -5.8510695096953294, 0.23651589118533528, -6.3528757386481622, -5.4202441830703938, false,
     Status::kOneDistinctDose, 0, 0, 0, 1, 0, 1},
    {"two doses", {50, 400}, {10, 20}, {24, 24},
     -5.1350528772564061, 0.22343098268217201, -5.5615940397989521, -4.7379083177525247, false,
     Status::kTested, 0.57767638904319496, 0.19672079392724132, 4.1719961159884562, 0.041097353960810899, -2.1468173370274455, 0.031807826553127423},
    {"slope one half", {10, 30, 100, 300, 1000, 3000}, {10, 15, 24, 34, 43, 47}, {48, 48, 48, 48, 48, 48},
     -5.5175763424422701, 0.1221041499942649, -5.7263060036845799, -5.3172943027801409, false,
     Status::kTested, 0.50170947906041241, 0.054527333281936485, 62.057380632285856, 3.3359371177726635e-15, -9.1383621928318011, 6.3405265961827926e-20},
    {"slope far from one", {10, 100, 1000, 3000}, {197, 316, 432, 460}, {500, 500, 500, 500},
     -5.9283590256295806, 0.049629211329365312, -5.9995615383808474, -5.8581162998521608, false,
     Status::kTested, 0.28703175104126355, 0.014908420724486034, 1524.6345463464941, 0, -47.823190808382286, 0},
    {"proportion near one", {1, 2}, {14, 20}, {24, 24},
     -0.12060192891242423, 0.18681499626434758, -0.50327292291165693, 0, true,
     Status::kTested, 1.0332494123852927, 0.54173560804542731, 0.0037712864692025505, 0.95103205070898333, 0.061375718877435377, 0.95105998942428815},
    {"one dose of 10^42 cells", {580, 1.2555555555555555e+42}, {5, 1}, {12, 12},
     -97.582954646871045, 0.45729734588616544, -98.50675527353269, -96.874794046114417, false,
     Status::kTested, -0.020134783024983501, 0.012122379944897977, 902.33086972302362, 3.0557540169783555e-198, -84.153011839423002, 0},
    // The maximum over every f lies above 1: the estimate and its interval
    // stop at f = 1, the slope test compares the maxima over every f.
    {"proportion above one", {0.5, 1}, {20, 23}, {24, 24},
     0, 0.2075403334067929, -0.072929952671684464, 0, true,
     Status::kTested, 0.8267665824752316, 0.57667656588087424, 0.089347389780733977, 0.76500845943393525, -0.30039961353406847, 0.76387235843516077},
};
// clang-format on

std::vector<WeightedRow> totalsOf(const SingleHitCase& c) {
    // The braces fill Rows in its declared order: doses, responses, tested. All three are vectors
    // of double, so a swap would still compile and only show as wrong figures.
    return totalsByDose(testing::dilutionSet({c.doses, c.responses, c.tested}));
}

class SingleHitStatistics : public ::testing::TestWithParam<SingleHitCase> {
protected:
    // Must stay declared before maximum, whose initializer reads it: members are initialized in
    // declaration order.
    std::vector<WeightedRow> doses = totalsOf(GetParam());
    // The engine's report is near the maximum, not at it; any start serves.
    Likelihood maximum = singleHitMaximum(doses, std::vector<double>{GetParam().logProportion + 0.01});
};

TEST_P(SingleHitStatistics, MaximumAgreesWithR) {
    // An absolute tolerance, since the expected value is 0 when the maximum is held at f = 1, and
    // relativelyNear would then demand an exact 0.
    EXPECT_NEAR(maximum.a, GetParam().logProportion, 1e-10);
    // The standard error is the inverse root of the information about ln f: in the first case a
    // fisher of about 41.27 gives 0.15567.
    EXPECT_TRUE(relativelyNear(1 / std::sqrt(maximum.fisher), GetParam().seLog, 1e-9));
}

TEST_P(SingleHitStatistics, ProfileIntervalAgreesWithRToTenDigitsOfTheProportion) {
    const ProfileInterval interval = profileLikelihoodInterval(doses, maximum);
    // 1e-10 in ln f is 1e-10 relative in f.
    EXPECT_NEAR(interval.lowerLogProportion, GetParam().profileLower, 1e-10);
    // Absolute for the same reason as the maximum: an interval that stops at f = 1 has an expected
    // upper end of 0.
    EXPECT_NEAR(interval.upperLogProportion, GetParam().profileUpper, 1e-10);
    EXPECT_EQ(interval.upperAtProportionOne, GetParam().profileUpperAtOne);
}

TEST_P(SingleHitStatistics, UnitSlopeTestAgreesWithR) {
    const SingleHitCase& c = GetParam();
    const UnitSlopeTest test = testUnitSlope(doses, maximum);
    // A wrong status ends the test here, because the figures below mean something only when both
    // sides agree that a slope was tested.
    ASSERT_EQ(test.status, c.slopeStatus);
    // With one distinct dose or no finite slope, the status is the whole expected result.
    if (test.status != Status::kTested) return;
    EXPECT_TRUE(relativelyNear(test.slope, c.slope, 1e-9));
    EXPECT_TRUE(relativelyNear(test.seSlope, c.seSlope, 1e-9));
    EXPECT_TRUE(relativelyNear(test.likelihoodRatio, c.likelihoodRatio, 1e-9));
    // The p values get a wider tolerance because the tail magnifies errors: on 1 df it falls
    // roughly as exp(-x / 2), so at x = 62 a relative change of 1e-10 in x moves p by about 3e-9.
    // At x = 1524.6 the tail is below the smallest double, and the expected 0 must be met exactly.
    EXPECT_TRUE(relativelyNear(test.likelihoodRatioP, c.likelihoodRatioP, 1e-8));
    // The distance of the slope from 1 in standard errors, with its sign: (1.0885971 - 1) /
    // 0.2290081 = 0.38687 in the first case, and negative for slopes below 1.
    EXPECT_TRUE(relativelyNear(test.waldZ, c.waldZ, 1e-9));
    EXPECT_TRUE(relativelyNear(test.waldP, c.waldP, 1e-8));
}

INSTANTIATE_TEST_SUITE_P(R, SingleHitStatistics, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// Expected slope figures from the second program, without doses or counts of their own. The name
// must match one in kCases character for character, as it is the only link to the input rows.
// Cases without a tested slope have no entry here, nor does the one with 10^42 cells.
struct StatmodCase {
    const char* name;
    double slope, seSlope, likelihoodRatioP, waldP;
};

// statmod 1.5.0, elda(response, dose, tested, test.unit.slope = TRUE):
// test.slope.wald and test.slope.lr. elda runs glm at its default
// tolerance (1e-8 on the deviance), which leaves its slope uncertain in
// the 7th decimal and a tiny p in the 5th digit.
const StatmodCase kStatmod[] = {
    {"four rows", 1.0885970873640716, 0.22900825994370619, 0.69584486014353386, 0.6988503120318823},
    {"rare cells 1 in 10^6", 1.0466158114534225, 0.21879160151478019, 0.83035821877791127, 0.83127990400865359},
    {"near 0% response", 0.020059398709173327, 0.75166898157365825, 0.21279943396924672, 0.19234054068745277},
    {"near 100% response", -0.0049258683143434184, 0.20686967087350824, 3.6073319320809378e-07, 1.1871349255578982e-06},
    {"two doses", 0.57767638904318763, 0.19672079279376603, 0.041097353960811045, 0.031807825567972181},
    {"slope one half", 0.50170947903171903, 0.054527332012696515, 3.3359371177533585e-15, 6.34051409596718e-20},
    {"slope far from one", 0.287031750865541, 0.014908420528543333, 0, 0},
    {"proportion near one", 1.0332494123852702, 0.5417356043617777, 0.95103205070900076, 0.95105998909196043},
    {"proportion above one", 0.82676658247523049, 0.57667655726694866, 0.76500845943394125, 0.76387235501290007},
};

TEST(SingleHitStatistics, UnitSlopeTestAgreesWithStatmod) {
    for (const StatmodCase& s : kStatmod) {
        // Stays null when no case has this name, so that a case renamed in only one of the tables
        // fails below instead of being skipped.
        const SingleHitCase* c = nullptr;
        for (const SingleHitCase& candidate : kCases)
            if (std::string(candidate.name) == s.name) c = &candidate;
        // Must be an ASSERT, since c is dereferenced right after it.
        ASSERT_NE(c, nullptr) << s.name;
        const std::vector<WeightedRow> doses = totalsOf(*c);
        // No starting value is offered here, unlike in the fixture, so the maximum has to be found
        // from the dose totals alone.
        const UnitSlopeTest test = testUnitSlope(doses, singleHitMaximum(doses, std::vector<double>{}));
        // Absolute, because a slope can lie close to 0: near 100% response the two references
        // differ by 4.6e-7, which is harmless here but about 9e-5 relative to a slope of -0.0049.
        EXPECT_NEAR(test.slope, s.slope, 1e-6) << s.name;
        EXPECT_NEAR(test.seSlope, s.seSlope, 1e-6) << s.name;
        // The likelihood is flat at its maximum, so a small error in the slope enters this p only
        // through its square. The Wald p takes that error directly through z, hence its tolerance
        // is a hundred times wider.
        EXPECT_TRUE(relativelyNear(test.likelihoodRatioP, s.likelihoodRatioP, 1e-6)) << s.name;
        EXPECT_TRUE(relativelyNear(test.waldP, s.waldP, 1e-4)) << s.name;
    }
}

// The fitted line's intercept, which the chart's log-log view draws: R
// 4.2.2, coef(glm(cbind(r, t - r) ~ log(d), binomial(link = "cloglog"),
// control = glm.control(epsilon = 1e-14)))[1].
TEST(SingleHitStatistics, UnitSlopeTestsInterceptAgreesWithR) {
    const std::pair<const char*, double> kIntercepts[] = {
        {"four rows", -6.9218617872406769},
        {"slope one half", -2.6588781506366463},
    };
    for (const auto& [name, intercept] : kIntercepts) {
        const SingleHitCase* c = nullptr;
        for (const SingleHitCase& candidate : kCases)
            if (std::string(candidate.name) == name) c = &candidate;
        ASSERT_NE(c, nullptr) << name;
        const std::vector<WeightedRow> doses = totalsOf(*c);
        const UnitSlopeTest test = testUnitSlope(doses, singleHitMaximum(doses, std::vector<double>{}));
        EXPECT_NEAR(test.intercept, intercept, 1e-8) << name;
    }
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// Doses so far apart that at the fit a well of the lowest dose holds fewer
// cells than the doubles reach: the slope test is not testable, and says
// why, rather than a slope of 1 with no S.E. and a p of 1.
TEST(UnitSlopeTest, DosesTooFarApartForTheDoublesAreNotTestable) {
    for (const double apart : {1e200, 1e165}) {
        const std::vector<WeightedRow> doses = totalsByDose(testing::dilutionSet({{apart, 1 / apart}, {1, 1}, {2, 2}}));
        const UnitSlopeTest test = testUnitSlope(doses, singleHitMaximum(doses, std::vector<double>{}));
        EXPECT_EQ(test.status, UnitSlopeTest::Status::kNotFinite) << apart;
        EXPECT_FALSE(test.testable) << apart;
        EXPECT_EQ(test.reason,
                  "the slope or its standard error is not finite: the doses lie too far apart for the fit in double "
                  "precision")
            << apart;
    }
    // 1e170 apart with the fit still in range: tested, a slope of 0 (both
    // doses respond alike).
    const std::vector<WeightedRow> near = totalsByDose(testing::dilutionSet({{1e170, 1}, {1, 1}, {2, 2}}));
    const UnitSlopeTest tested = testUnitSlope(near, singleHitMaximum(near, std::vector<double>{}));
    EXPECT_TRUE(tested.testable);
    EXPECT_TRUE(tested.reason.empty());
    EXPECT_NEAR(tested.slope, 0, 1e-6);
    EXPECT_TRUE(std::isfinite(tested.seSlope));
}

// Every status that is not a test says so and why.
TEST(UnitSlopeTest, EveryUntestableCaseHasItsReason) {
    const std::vector<WeightedRow> oneDose = totalsByDose(testing::dilutionSet({{100, 100}, {5, 7}, {24, 24}}));
    const UnitSlopeTest one = testUnitSlope(oneDose, singleHitMaximum(oneDose, std::vector<double>{}));
    EXPECT_FALSE(one.testable);
    EXPECT_EQ(one.reason, "one distinct dose: there is no slope to estimate");
    const std::vector<WeightedRow> separated = totalsByDose(testing::dilutionSet({{10, 100}, {0, 1}, {48, 48}}));
    const UnitSlopeTest apart = testUnitSlope(separated, singleHitMaximum(separated, std::vector<double>{}));
    EXPECT_FALSE(apart.testable);
    EXPECT_EQ(apart.reason,
              "no finite slope: the responses are separated by dose, so the likelihood rises toward its supremum as "
              "the slope grows and has no maximum");
}

}  // namespace
}  // namespace titrex
