/*
 * Checks the assay planner from request to finished plan. planAssay turns a request into either an
 * error tied to one input or a plan with a proposed design, alternative designs, expected figures
 * and notes; addPlanCoverage then fills in interval coverage on that plan as a separate step that
 * can be stopped. Tables of cases cover refusals, comparisons with the alternatives and extreme
 * inputs, and single tests recompute the planner's figures from the design functions. The last
 * test sends a stream of random requests through the same rules.
 */
#include "statistics/assay_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "statistics/two_group_size.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// Both ends are given as 1 in N, the smaller N being the commoner end. What else the request holds
// stays at its defaults.
PlanRequest rangeRequest(double commoner, double rarer) {
    PlanRequest request;
    request.range = std::pair{commoner, rarer};
    return request;
}

// Looks for a part of a note, so a test depends on the telling words and not on the whole sentence
// or on the order of the notes.
bool hasNoteWith(const AssayPlan& plan, const std::string& text) {
    for (const std::string& note : plan.notes)
        if (note.find(text) != std::string::npos) return true;
    return false;
}

struct RefusalCase {
    const char* what;
    PlanRequest request;
    PlanInput input;
    const char* text;
};

// Lets a case state only what differs from a base request. The request is taken by value, so a
// shared base such as kRange stays as it is. change is a plain function pointer, so only lambdas
// without captures fit.
PlanRequest with(PlanRequest request, void (*change)(PlanRequest&)) {
    change(request);
    return request;
}

class PlanRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A refusal must carry an error and no plan. The input is compared as well as the text, since two
// inputs can share a wording: a precision and a ratio out of reach both say "no number of wells up
// to 100,000".
TEST_P(PlanRefusal, NamesTheInputAndSaysWhy) {
    const RefusalCase& c = GetParam();
    const PlanOutcome outcome = planAssay(c.request);
    // Must be an ASSERT, because the lines below read through the error.
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.plan);
    EXPECT_EQ(outcome.error->input, c.input);
    EXPECT_NE(outcome.error->text.find(c.text), std::string::npos) << outcome.error->text;
}

const PlanRequest kRange = rangeRequest(1000, 100000);

// Frequencies are 1 in N, so an infinite N stands for a frequency of 0, and 0.5 for a frequency of
// 2, which is past 1. Many cases sit just outside a bound: 0 and 100001 wells, or a dilution
// factor of exactly 1. 100 wells leave 4 over after 8 rows of 12. The pilot's three numbers after
// its doses are the estimate and the lower and upper ends of its interval, so an upper end of 0
// leaves no interval.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRefusal,
    ::testing::Values(
        RefusalCase{"nothing known", PlanRequest{}, PlanInput::kKnowledge, "give a first estimate"},
        RefusalCase{"a range backwards", rangeRequest(100000, 1000), PlanInput::kRange, "runs backwards"},
        RefusalCase{"a frequency of 0", with(PlanRequest{}, [](PlanRequest& r) { r.frequency = INFINITY; }),
                    PlanInput::kFrequency, "above 0 and at most 1 in 1"},
        RefusalCase{"a frequency past 1", with(PlanRequest{}, [](PlanRequest& r) { r.frequency = 0.5; }),
                    PlanInput::kFrequency, "above 0 and at most 1 in 1"},
        RefusalCase{"a range end past 1", rangeRequest(0.1, 1000), PlanInput::kRange, "at most 1 in 1"},
        RefusalCase{"a range too wide", rangeRequest(1, 1e13), PlanInput::kRange, "10^12"},
        RefusalCase{"zero wells", with(kRange, [](PlanRequest& r) { r.wells = 0; }), PlanInput::kWells, "from 1 to 100,000"},
        RefusalCase{"too many wells", with(kRange, [](PlanRequest& r) { r.wells = 100001; }), PlanInput::kWells,
                    "from 1 to 100,000"},
        RefusalCase{"a dilution factor of 1", with(kRange, [](PlanRequest& r) { r.limits.dilutionFactor = 1; }),
                    PlanInput::kDilution, "above 1"},
        RefusalCase{"a dilution factor below 1", with(kRange, [](PlanRequest& r) { r.limits.dilutionFactor = 0.5; }),
                    PlanInput::kDilution, "above 1"},
        RefusalCase{"no doses", with(kRange, [](PlanRequest& r) { r.limits.mostDoses = 0; }), PlanInput::kDoses,
                    "from 1 to 100"},
        RefusalCase{"a dose limit below any use", with(kRange, [](PlanRequest& r) { r.limits.highestDose = 0.001; }),
                    PlanInput::kHighestDose, "below the lowest useful dose, 0.01 cells a well"},
        RefusalCase{"a precision no wells reach", with(kRange, [](PlanRequest& r) { r.precision = 1.001; }),
                    PlanInput::kPrecision, "no number of wells up to 100,000"},
        RefusalCase{"a precision of 1", with(kRange, [](PlanRequest& r) { r.precision = 1; }), PlanInput::kPrecision,
                    "a factor above 1"},
        RefusalCase{"wells and a precision", with(kRange, [](PlanRequest& r) { r.wells = 96, r.precision = 2; }),
                    PlanInput::kPrecision, "not both"},
        RefusalCase{"a row of 10", with(kRange, [](PlanRequest& r) { r.limits.rowWells = 10; }), PlanInput::kRow,
                    "8 or 12"},
        RefusalCase{"wells that fill no rows", with(kRange, [](PlanRequest& r) { r.wells = 100, r.limits.rowWells = 12; }),
                    PlanInput::kWells, "whole rows of 12"},
        RefusalCase{"a ratio of 1", with(kRange, [](PlanRequest& r) { r.detectRatio = 1; }), PlanInput::kDetect,
                    "other than 1"},
        RefusalCase{"a ratio no wells detect", with(kRange, [](PlanRequest& r) { r.detectRatio = 1.001; }),
                    PlanInput::kDetect, "no number of wells up to 100,000"},
        RefusalCase{"a power of 1", with(kRange, [](PlanRequest& r) { r.detectRatio = 2, r.power = 1; }),
                    PlanInput::kPower, "below 1"},
        RefusalCase{"a pilot without an interval",
                    with(PlanRequest{}, [](PlanRequest& r) { r.pilot = PilotAssay{{{100, 10}}, 0.01, 0, 0}; }),
                    PlanInput::kPilot, "no estimate"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

struct HabitCase {
    const char* what;
    PlanRequest request;
};

class ProposedDesign : public ::testing::TestWithParam<HabitCase> {};

TEST_P(ProposedDesign, CarriesNoLessInformationThanTheSeriesBesideIt) {
    const PlanOutcome outcome = planAssay(GetParam().request);
    // The message is evaluated only if the check fails, which is when there is an error to read.
    ASSERT_TRUE(outcome.plan) << outcome.error->text;
    const AssayPlan& plan = *outcome.plan;
    // Keeps the loop from passing with nothing compared: the 2-fold and the 10-fold series must
    // both be there.
    ASSERT_GE(plan.alternatives.size(), 2u);
    for (const PlanAlternative& alternative : plan.alternatives) {
        // The claim is about the series, so the pilot's own doses are not held to it.
        if (alternative.design.name == kPilotName) continue;
        // The slack covers rounding where a series happens to equal the proposed design.
        EXPECT_GE(plan.proposed.meanLogInformation, alternative.design.meanLogInformation - 1e-12)
            << alternative.design.name;
        // Information grows with wells, so the comparison above is fair only at equal numbers.
        EXPECT_EQ(alternative.design.wells(), plan.proposed.wells());
        // Nothing stands for more than 10^9. Where a precision over the
        // whole range is asked, a series can hold it more evenly.
        if (alternative.wellsForSamePrecision && !plan.precision) {
            EXPECT_GE(*alternative.wellsForSamePrecision, plan.proposed.wells());
        }
    }
}

// The cases cover each kind of knowledge (an estimate, ranges of growing width, a pilot) and then
// each limit on its own, so a failure points to the limit that caused it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedDesign,
    ::testing::Values(
        HabitCase{"one frequency", with(PlanRequest{}, [](PlanRequest& r) { r.frequency = 5000; })},
        HabitCase{"a 10-fold range", rangeRequest(1000, 10000)},
        HabitCase{"a 100-fold range", rangeRequest(1000, 100000)},
        HabitCase{"a 10,000-fold range", rangeRequest(100, 1e6)},
        HabitCase{"a 10^8-fold range", rangeRequest(10, 1e9)},
        HabitCase{"few wells", with(rangeRequest(100, 1e6), [](PlanRequest& r) { r.wells = 8; })},
        HabitCase{"rows of 8", with(rangeRequest(100, 1e6), [](PlanRequest& r) { r.limits.rowWells = 8; })},
        HabitCase{"at most 4 doses", with(rangeRequest(100, 1e6), [](PlanRequest& r) { r.limits.mostDoses = 4; })},
        HabitCase{"a 2-fold series", with(rangeRequest(100, 1e6), [](PlanRequest& r) { r.limits.dilutionFactor = 2; })},
        HabitCase{"a 10-fold series", with(rangeRequest(100, 1e6), [](PlanRequest& r) { r.limits.dilutionFactor = 10; })},
        HabitCase{"a highest dose", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.limits.highestDose = 20000; })},
        HabitCase{"a precision", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.precision = 1.8; })},
        HabitCase{"a pilot", with(PlanRequest{}, [](PlanRequest& r) {
                      // Four doses in 3-fold steps with 6 wells each, an estimate of 1 in 800 and
                      // an interval from 1 in 2,000 to 1 in 320. As proportions, the rarer end is
                      // the lower one and comes first.
                      r.pilot = PilotAssay{{{100, 6}, {300, 6}, {900, 6}, {2700, 6}}, 1 / 800.0, 1 / 2000.0, 1 / 320.0};
                  })}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(PlanAlternatives, AreSeriesOfTwoAndTenFoldAboutTheProposedCentre) {
    const AssayPlan plan = *planAssay(rangeRequest(1000, 100000)).plan;
    // The mean of ln dose weighted by wells, so equal centres mean equal geometric mean doses over
    // the wells.
    const auto centre = [](const std::vector<PlannedDose>& doses) {
        double sum = 0, wells = 0;
        for (const PlannedDose& dose : doses) {
            sum += dose.wells * std::log(dose.dose);
            wells += dose.wells;
        }
        return sum / wells;
    };
    ASSERT_EQ(plan.alternatives.size(), 2u);
    const std::vector<PlannedDose>& twoFold = plan.alternatives[0].design.doses;
    const std::vector<PlannedDose>& tenFold = plan.alternatives[1].design.doses;
    // Both series spend the same 96 wells: 8 doses of 12 here, and 4 doses of 24 in the 10-fold
    // series.
    ASSERT_EQ(twoFold.size(), 8u);
    ASSERT_EQ(tenFold.size(), 4u);
    for (std::size_t i = 1; i < twoFold.size(); ++i) EXPECT_DOUBLE_EQ(twoFold[i].dose / twoFold[i - 1].dose, 2);
    for (std::size_t i = 1; i < tenFold.size(); ++i) EXPECT_DOUBLE_EQ(tenFold[i].dose / tenFold[i - 1].dose, 10);
    for (const PlannedDose& dose : twoFold) EXPECT_EQ(dose.wells, 12);
    for (const PlannedDose& dose : tenFold) EXPECT_EQ(dose.wells, 24);
    // The same centre, to the rounding of the series' top dose.
    EXPECT_NEAR(centre(twoFold), centre(plan.proposed.doses), 0.005);
    EXPECT_NEAR(centre(tenFold), centre(plan.proposed.doses), 0.005);
}

// Recomputes the criterion for each alternative with its wells scaled up, to show that
// wellsForSamePrecision is the smallest whole number that catches up with the proposed design.
TEST(PlanAlternatives, WouldMatchTheProposedDesignWithTheirWellsForSamePrecision) {
    const AssayPlan plan = *planAssay(rangeRequest(1000, 100000)).plan;
    // Built from the plan's own prior, so its values can be compared with the plan's
    // meanLogInformation.
    const DesignCriterion criterion(plan.prior);
    for (const PlanAlternative& alternative : plan.alternatives) {
        const long long wells = *alternative.wellsForSamePrecision;
        // Keeps the doses and their shares and changes only the total. Wells may become fractions:
        // 12 of 96 scaled to 100 are 12.5.
        const auto scaled = [&](double to) {
            std::vector<DesignPoint> points;
            for (const PlannedDose& dose : alternative.design.doses)
                points.push_back({std::log(dose.dose), dose.wells * to / alternative.design.wells()});
            return criterion.value(points);
        };
        EXPECT_GE(scaled(static_cast<double>(wells)), plan.proposed.meanLogInformation - 1e-12);
        // One well fewer must fall short. Without this check any number that is large enough would
        // pass.
        EXPECT_LT(scaled(static_cast<double>(wells - 1)), plan.proposed.meanLogInformation);
    }
}

// With a precision in the request, the alternatives are matched on the smallest information over
// the range and not on the mean of its logarithm.
TEST(PlanAlternatives, MatchAnAskedPrecisionOverTheWholeRange) {
    PlanRequest request = rangeRequest(1000, 100000);
    request.precision = 1.8;
    const AssayPlan plan = *planAssay(request).plan;
    // About 0.300 for a factor of 1.8, so an information of about 11.1 is needed at the worst
    // frequency.
    const double se = std::log(1.8) / 1.96;
    for (const ExpectedFigures& figures : plan.proposed.expected) EXPECT_LE(figures.seLogProportion, se);
    // The 2-fold series holds the precision more evenly over the range, and
    // a note says so.
    EXPECT_LT(*plan.alternatives[0].wellsForSamePrecision, plan.proposed.wells());
    EXPECT_TRUE(hasNoteWith(plan, "The 2-fold series reaches"));
    for (const PlanAlternative& alternative : plan.alternatives) {
        // The third argument of smallestInformation multiplies the wells of each dose, so 1.5 on a
        // design of 96 wells counts as 144.
        const double scale = static_cast<double>(*alternative.wellsForSamePrecision) / alternative.design.wells();
        // The relative slack is for a number of wells that meets the bound exactly but for
        // rounding. The check with one well fewer below needs none.
        EXPECT_GE(smallestInformation(plan.prior, alternative.design.doses, scale), 1 / (se * se) * (1 - 1e-12));
        const double fewer = (static_cast<double>(*alternative.wellsForSamePrecision) - 1) / alternative.design.wells();
        EXPECT_LT(smallestInformation(plan.prior, alternative.design.doses, fewer), 1 / (se * se));
    }
}

// Recomputes the power from the proposed design's information per well at each group's proportion,
// then checks the reported group size from both sides.
TEST(PlanTwoGroups, AreTheFewestWellsAGroupThatReachThePower) {
    PlanRequest request = rangeRequest(1000, 100000);
    request.detectRatio = 2;
    request.power = 0.9;
    request.limits.rowWells = 12;
    const AssayPlan plan = *planAssay(request).plan;
    ASSERT_TRUE(plan.twoGroups);
    const TwoGroupPlan& groups = *plan.twoGroups;
    EXPECT_NEAR(groups.commonerProportion / groups.rarerProportion, 2, 1e-12);
    // The two groups lie evenly about the middle of the range on the log scale: the square root of
    // 1e-3 times 1e-5 is 1e-4, and a ratio of 2 puts them at about 1.41e-4 and 7.07e-5.
    EXPECT_NEAR(std::sqrt(groups.commonerProportion * groups.rarerProportion), 1e-4, 1e-16);
    const int wells = plan.proposed.wells();
    // Divided by the design's wells because twoGroupPower takes information per well and the group
    // size separately.
    const double i1 = designInformation(plan.proposed.doses, groups.commonerProportion) / wells;
    const double i2 = designInformation(plan.proposed.doses, groups.rarerProportion) / wells;
    EXPECT_EQ(groups.wellsPerGroup % 12, 0);
    EXPECT_GE(twoGroupPower(2, i1, i2, groups.wellsPerGroup), 0.9);
    // Group sizes move in whole rows, so the next smaller candidate has 12 wells fewer, not 1.
    EXPECT_LT(twoGroupPower(2, i1, i2, groups.wellsPerGroup - 12), 0.9);
    // The normal approximation's closed form, (z + z_power)^2 (1/i1 + 1/i2) / ln(R)^2, agrees.
    const double closed = std::pow(1.959964 + 1.281552, 2) * (1 / i1 + 1 / i2) / std::pow(std::log(2.0), 2);
    EXPECT_NEAR(groups.wellsPerGroup, closed, 12);
}

// The pilot's wells must count twice over: in the prior, where they shape the second stage, and in
// the expected figures, which describe both stages together.
TEST(PlanTwoStages, CombineThePilotWithTheSecondStage) {
    PlanRequest request;
    const PilotAssay pilot{{{100, 6}, {300, 6}, {900, 6}, {2700, 6}}, 1 / 800.0, 1 / 2000.0, 1 / 320.0};
    request.pilot = pilot;
    const AssayPlan plan = *planAssay(request).plan;
    EXPECT_EQ(plan.prior.earlierStage, pilot.doses);
    ASSERT_EQ(plan.figureFrequencies.size(), 3u);
    // The figures run from the commoner end of the pilot's interval to the rarer one, with their
    // geometric mean between. Here that is the square root of 320 times 2,000, or 800, the same as
    // the pilot's estimate.
    EXPECT_NEAR(plan.figureFrequencies[0], 320, 1e-9);
    EXPECT_NEAR(plan.figureFrequencies[2], 2000, 1e-9);
    EXPECT_NEAR(plan.figureFrequencies[1], std::sqrt(320.0 * 2000), 1e-9);
    for (const ExpectedFigures& figures : plan.proposed.expected) {
        // Information from independent wells adds up, so the standard error follows from the sum
        // of both stages. Using the second stage alone would give too large a value.
        const double both = designInformation(plan.proposed.doses, figures.proportion) +
                            designInformation(pilot.doses, figures.proportion);
        EXPECT_NEAR(figures.seLogProportion, 1 / std::sqrt(both), 1e-12);
    }
    // The pilot's doses come as a third alternative, after the two series, so the index 2 below
    // depends on this order.
    ASSERT_EQ(plan.alternatives.size(), 3u);
    const PlannedDesign& own = plan.alternatives[2].design;
    EXPECT_EQ(own.name, kPilotName);
    ASSERT_EQ(own.doses.size(), 4u);
    for (const PlannedDose& dose : own.doses) EXPECT_EQ(dose.wells, 24);  // 96 wells split as the pilot's 24
    EXPECT_TRUE(hasNoteWith(plan, "Two stages"));
}

// A single frequency gives no range to spread over, so the plan has one dose and one set of
// figures.
TEST(PlanNotes, SayWhatAFirstEstimateAloneLeavesOpen) {
    PlanRequest request;
    request.frequency = 5000;
    const AssayPlan plan = *planAssay(request).plan;
    ASSERT_EQ(plan.proposed.doses.size(), 1u);
    EXPECT_EQ(plan.proposed.expected.size(), 1u);
    EXPECT_TRUE(hasNoteWith(plan, "A first estimate alone"));
}

TEST(PlanNotes, WarnWhereTheReportWouldOftenGiveNoEstimate) {
    const AssayPlan plan = *planAssay(rangeRequest(1000, 100000)).plan;
    // The first figures belong to the commoner end, 1 in 1,000, where doses chosen for rarer
    // frequencies too are high enough to make all wells respond quite often.
    EXPECT_GT(plan.proposed.expected.front().probabilityAllRespond, 0.05);
    EXPECT_TRUE(hasNoteWith(plan, "At 1 in 1,000 every well of the design responds"));
}

// Coverage is a second step: planAssay leaves it empty and addPlanCoverage writes it into the plan
// it is given, so the plan here cannot be const. The narrow range and 48 wells keep the
// enumeration within its limits.
TEST(PlanCoverage, IsEnumeratedForEveryDesignWithinTheLimits) {
    PlanRequest request = rangeRequest(1000, 10000);
    request.wells = 48;
    AssayPlan plan = *planAssay(request).plan;
    EXPECT_FALSE(plan.proposed.expected.front().coverage95Exact);
    ASSERT_TRUE(addPlanCoverage(plan));
    EXPECT_TRUE(plan.coverageDone);
    for (const PlanAlternative& alternative : plan.alternatives)
        for (const ExpectedFigures& figures : alternative.design.expected) {
            ASSERT_TRUE(figures.coverage95Exact);
            // The exact interval has to cover at least 95%, with 1e-5 allowed for numerical error.
            // For the report's interval only the presence of a value is checked.
            EXPECT_GE(*figures.coverage95Exact, 0.95 - 1e-5);
            EXPECT_TRUE(figures.coverage95Report);
        }
}

TEST(PlanCoverage, SaysWhichDesignsAreBeyondTheLimits) {
    PlanRequest request = rangeRequest(1000, 100000);
    request.wells = 3000;
    AssayPlan plan = *planAssay(request).plan;
    // Too large a design is not a stop: the call still succeeds, leaves the values empty and names
    // the designs in a note.
    ASSERT_TRUE(addPlanCoverage(plan));
    EXPECT_FALSE(plan.proposed.expected.front().coverage95Report);
    EXPECT_TRUE(hasNoteWith(plan, "No coverage for the proposed design, the 2-fold series and the 10-fold series"));
}

TEST(PlanCoverage, StopsWhenAskedAndSaysSo) {
    AssayPlan plan = *planAssay(rangeRequest(1000, 100000)).plan;
    StopSource source;
    // The stop is requested before the call, so the outcome does not depend on timing.
    source.request_stop();
    EXPECT_FALSE(addPlanCoverage(plan, source.get_token()));
    EXPECT_FALSE(plan.coverageDone);
}

struct ExtremeCase {
    const char* what;
    PlanRequest request;
};

class PlanAtTheEdges : public ::testing::TestWithParam<ExtremeCase> {};

// Accepted requests at the ends of the allowed inputs must still give usable numbers, without
// overflow, a zero dose or an interval of no width.
TEST_P(PlanAtTheEdges, GivesFiniteFigures) {
    const PlanOutcome outcome = planAssay(GetParam().request);
    ASSERT_TRUE(outcome.plan) << outcome.error->text;
    for (const ExpectedFigures& figures : outcome.plan->proposed.expected) {
        EXPECT_TRUE(std::isfinite(figures.seLogProportion));
        EXPECT_GT(figures.upperProportion95, figures.lowerProportion95);
    }
    for (const PlannedDose& dose : outcome.plan->proposed.doses) EXPECT_TRUE(std::isfinite(dose.dose) && dose.dose > 0);
}

// Several cases are the last value accepted next to a refusal above: a range of 10^12 where 10^13
// is refused, 1 and 100,000 wells, and a highest dose just over the lowest useful 0.01. 1 in
// 10^200 tests the arithmetic far from ordinary sizes, and the two series have very short and very
// long steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanAtTheEdges,
    ::testing::Values(
        ExtremeCase{"1 in 1", with(PlanRequest{}, [](PlanRequest& r) { r.frequency = 1; })},
        ExtremeCase{"1 in 10^200", with(PlanRequest{}, [](PlanRequest& r) { r.frequency = 1e200; })},
        ExtremeCase{"the widest range", rangeRequest(1, 1e12)},
        ExtremeCase{"one well", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.wells = 1; })},
        ExtremeCase{"the most wells", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.wells = 100000; })},
        ExtremeCase{"the lowest useful dose",
                    with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.limits.highestDose = 0.0101; })},
        ExtremeCase{"a fine series", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.limits.dilutionFactor = 1.05; })},
        ExtremeCase{"a coarse series", with(rangeRequest(1000, 1e5), [](PlanRequest& r) { r.limits.dilutionFactor = 1e6; })}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// Requests of every kind, drawn from a fixed stream: each gives a refusal
// naming its input or a plan that keeps to what was asked, with finite
// figures, and none crashes or searches for long.
TEST(PlanRequests, OfEveryKindGiveARefusalOrAPlanWithinTheirLimits) {
    // The seed fixes the generator's output, but the standard leaves the method of
    // uniform_real_distribution open, so another library may draw other requests. The checks below
    // therefore hold for whatever is drawn.
    std::mt19937_64 stream(20240611);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(stream); };
    // Each call takes a number from the stream, so adding or moving a draw changes the requests
    // that follow. A failure prints i to find its request again.
    const auto chance = [&](double p) { return uniform(0, 1) < p; };
    int plans = 0;
    for (int i = 0; i < 80; ++i) {
        PlanRequest request;
        // From about 0.3 to 10^7, so some draws fall below 1 in 1 and have to be refused.
        const double commoner = std::pow(10.0, uniform(-0.5, 7));
        // A request gets either a frequency or a range. The factor between the ends starts at
        // about 0.3, so some ranges run backwards.
        if (chance(0.3))
            request.frequency = commoner;
        else
            request.range = std::pair{commoner, commoner * std::pow(10.0, uniform(-0.5, 6))};
        // A precision and a number of wells are never set together here, as that pair is refused
        // outright. Both draws reach below what is allowed: factors under 1, and wells of 0 or
        // less.
        if (chance(0.2))
            request.precision = uniform(0.9, 3);
        else
            request.wells = static_cast<int>(uniform(-5, 600));
        // Each limit is set on its own chance, so requests carry none, one or several. The draws
        // include factors below 1, 0 doses and highest doses too low to use.
        if (chance(0.3)) request.limits.dilutionFactor = uniform(0.8, 12);
        if (chance(0.3)) request.limits.mostDoses = static_cast<int>(uniform(0, 9));
        if (chance(0.3)) request.limits.highestDose = commoner * std::pow(10.0, uniform(-6, 2));
        if (chance(0.3)) request.limits.rowWells = chance(0.5) ? 8 : 12;
        if (chance(0.2)) request.detectRatio = uniform(0.2, 5);
        const PlanOutcome outcome = planAssay(request);
        // Exactly one of the two must be set; both or neither fails. ASSERT, because the code
        // below reads whichever is there.
        ASSERT_NE(outcome.error.has_value(), outcome.plan.has_value()) << i;
        if (outcome.error) {
            EXPECT_FALSE(outcome.error->text.empty());
            continue;
        }
        ++plans;
        const AssayPlan& plan = *outcome.plan;
        // Only where wells were asked for: with a precision the planner picks the number itself.
        if (request.wells) {
            EXPECT_EQ(plan.proposed.wells(), *request.wells) << i;
        }
        if (request.limits.mostDoses) {
            EXPECT_LE(plan.proposed.doses.size(), static_cast<std::size_t>(*request.limits.mostDoses)) << i;
        }
        for (const PlannedDose& dose : plan.proposed.doses) {
            EXPECT_EQ(dose.wells % request.limits.rowWells, 0) << i;
            if (request.limits.highestDose) {
                EXPECT_LE(dose.dose, *request.limits.highestDose) << i;
            }
        }
        for (const ExpectedFigures& figures : plan.proposed.expected) {
            EXPECT_TRUE(std::isfinite(figures.seLogProportion) && figures.seLogProportion > 0) << i;
            EXPECT_GE(figures.probabilityNoResponse, 0);
            EXPECT_LE(figures.probabilityAllRespond, 1);
        }
    }
    // Guards the loop against passing on refusals alone, since the checks on plans are skipped for
    // those.
    EXPECT_GT(plans, 30);  // the stream asks for plans more often than not
}

}  // namespace
}  // namespace titrex
