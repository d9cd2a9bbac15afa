/*
 * Checks compareGroups, which estimates a proportion for each analysis and tests the analyses in
 * pairs and as a whole, and holmAdjusted, which adjusts p values for the number of tests. The
 * first test compares every figure with a reference read from the test data. The next two reuse
 * that data but check only how results relate and which sets cannot be tested. They pick analyses
 * by index, so the order in the reference matters.
 */
#include "statistics/group_comparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "reference_data.h"
#include "statistics/dose_totals.h"
#include "statistics/holm_adjustment.h"
#include "support/groups_reference.h"

namespace titrex {
namespace {

using testing::nearReference;

// Keeps the reference's order, so that index i means the same analysis in the reference, in these
// rows and in the comparison's results.
std::vector<std::vector<WeightedRow>> rowsOf(const testing::GroupsReference& reference) {
    std::vector<std::vector<WeightedRow>> analyses;
    for (const testing::ReferenceAnalysis& a : reference.analyses)
        analyses.push_back(totalsByDose(testing::dilutionSet({a.doses, a.responses, a.tested})));
    return analyses;
}

// R's figures (tools/groups-reference.R) for eight analyses, two of them
// without a responding well and two with every well responding, and one
// whose maximum lies above f = 1.
TEST(GroupComparison, AgreesWithRForEveryAnalysisPairAndTheWhole) {
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    // Eight analyses give 8 x 7 / 2 = 28 pairs. Asserted first because the loops below run over
    // the reference and would check less if it were read short.
    ASSERT_EQ(reference.analyses.size(), 8u);
    ASSERT_EQ(reference.pairs.size(), 28u);
    const GroupComparison comparison = compareGroups(rowsOf(reference));

    ASSERT_EQ(comparison.analyses.size(), reference.analyses.size());
    for (std::size_t i = 0; i < reference.analyses.size(); ++i) {
        const testing::ReferenceAnalysis& expected = reference.analyses[i];
        const GroupFigures& actual = comparison.analyses[i];
        SCOPED_TRACE(expected.name);
        EXPECT_TRUE(nearReference(actual.maximum.a, expected.logMaximum, 1e-9)) << actual.maximum.a;
        // A NaN proportion in the reference marks an analysis whose wells all gave the same
        // result. It has a one-sided bound in place of an estimate with an interval.
        if (std::isnan(expected.proportion)) {
            EXPECT_NE(actual.maximum.outcomes, WellOutcomes::kMixed);
            EXPECT_TRUE(nearReference(actual.oneSidedBound95, expected.oneSidedBound95, 1e-9));
            continue;
        }
        EXPECT_TRUE(nearReference(actual.proportion, expected.proportion, 1e-9)) << actual.proportion;
        EXPECT_TRUE(nearReference(actual.profileLikelihood95.lowerProportion, expected.lowerProportion95, 1e-8));
        EXPECT_TRUE(nearReference(actual.profileLikelihood95.upperProportion, expected.upperProportion95, 1e-8));
    }

    ASSERT_EQ(comparison.pairs.size(), reference.pairs.size());
    for (std::size_t k = 0; k < reference.pairs.size(); ++k) {
        const testing::ReferencePair& expected = reference.pairs[k];
        const PairFigures& actual = comparison.pairs[k];
        SCOPED_TRACE(std::to_string(expected.first) + " vs " + std::to_string(expected.second));
        // The reference numbers analyses from 1, the comparison from 0: its pair (0, 1) is the
        // reference's 1 vs 2.
        EXPECT_EQ(actual.first + 1, static_cast<std::size_t>(expected.first));
        EXPECT_EQ(actual.second + 1, static_cast<std::size_t>(expected.second));
        // Fatal, because the branch below relies on both sides agreeing: figures of an untested
        // pair are NaN and would only add misleading failures.
        ASSERT_EQ(actual.tested(), expected.testable());
        if (!expected.testable()) {
            EXPECT_FALSE(pairStatusReason(actual.status).empty());
            EXPECT_TRUE(std::isnan(actual.p) && std::isnan(actual.holmP) && std::isnan(actual.ratio));
            continue;
        }
        EXPECT_TRUE(nearReference(actual.ratio, expected.ratio, 1e-9)) << actual.ratio;
        EXPECT_TRUE(nearReference(actual.lowerRatio95, expected.lowerRatio95, 1e-8)) << actual.lowerRatio95;
        EXPECT_TRUE(nearReference(actual.upperRatio95, expected.upperRatio95, 1e-8)) << actual.upperRatio95;
        // A chi-square is a difference of log-likelihoods near 100 in size.
        EXPECT_TRUE(nearReference(actual.chiSquare, expected.chiSquare, 1e-9, 1e-8)) << actual.chiSquare;
        EXPECT_TRUE(nearReference(actual.p, expected.p, 1e-6, 1e-9)) << actual.p;
        // Holm's adjustment ranks the p values of all tested pairs together, so a wrong p in one
        // pair can show up here in another.
        EXPECT_TRUE(nearReference(actual.holmP, expected.holmP, 1e-6, 1e-9)) << actual.holmP;
    }

    ASSERT_TRUE(comparison.overall.testable);
    EXPECT_EQ(comparison.overall.degreesOfFreedom, reference.degreesOfFreedom);
    EXPECT_TRUE(nearReference(comparison.overall.chiSquare, reference.chiSquare, 1e-9));
    EXPECT_TRUE(nearReference(comparison.overall.p, reference.p, 1e-6));
}

// Swapping the analyses of a pair inverts the ratio and swaps and inverts
// the ends of its interval; the test is the same.
TEST(GroupComparison, TheOtherOrderInvertsTheRatio) {
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    const std::vector<std::vector<WeightedRow>> all = rowsOf(reference);
    // By index, 0 and 1 have both kinds of wells, 3 has no responding well and 4 has every well
    // responding. The pairs thus cover two ordinary analyses, an ordinary one with each extreme,
    // and the two extremes together.
    for (const auto& [one, other] : {std::pair{0, 1}, {0, 3}, {4, 1}, {3, 4}}) {
        SCOPED_TRACE(reference.analyses[one].name + " and " + reference.analyses[other].name);
        const std::vector<std::vector<WeightedRow>> forward = {all[one], all[other]};
        const std::vector<std::vector<WeightedRow>> backward = {all[other], all[one]};
        // Two analyses make a single pair. It is copied out because the comparison holding it is a
        // temporary that ends with this statement.
        const PairFigures a = compareGroups(forward).pairs.at(0);
        const PairFigures b = compareGroups(backward).pairs.at(0);
        EXPECT_TRUE(nearReference(b.ratio, 1 / a.ratio, 1e-12));
        // A ratio of 2 with the interval 1 to 4 becomes 0.5 with 0.25 to 1: the new lower end
        // comes from the old upper one.
        EXPECT_TRUE(nearReference(b.lowerRatio95, 1 / a.upperRatio95, 1e-9));
        EXPECT_TRUE(nearReference(b.upperRatio95, 1 / a.lowerRatio95, 1e-9));
        EXPECT_TRUE(nearReference(b.chiSquare, a.chiSquare, 1e-12, 1e-12));
    }
}

// Analyses that all lack a responding well (or all have every well
// responding) have nothing to test among them.
TEST(GroupComparison, NoTestWhereNoAnalysisHasBothKindsOfWells) {
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    const std::vector<std::vector<WeightedRow>> all = rowsOf(reference);
    const std::vector<std::vector<WeightedRow>> none = {all[3], all[5]};
    const std::vector<std::vector<WeightedRow>> every = {all[4], all[6]};
    for (const auto& [analyses, status] :
         {std::pair{none, PairStatus::kNoResponsesInEither}, {every, PairStatus::kAllRespondingInBoth}}) {
        const GroupComparison comparison = compareGroups(analyses);
        EXPECT_EQ(comparison.pairs.at(0).status, status);
        EXPECT_FALSE(comparison.overall.testable);
    }
    // This analysis has both kinds of wells, so what rules out a test here is the lack of a second
    // one to compare it with.
    const std::vector<std::vector<WeightedRow>> one = {all[0]};
    const GroupComparison alone = compareGroups(one);
    EXPECT_TRUE(alone.pairs.empty());
    EXPECT_FALSE(alone.overall.testable);
}

// R 4.2.2: p.adjust(c(0.01, 0.04, 0.03, 0.005, NA, 0.04, 0.5), "holm") and
// p.adjust(c(0.3, 0.2), "holm").
TEST(HolmAdjustment, AgreesWithRsPAdjust) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Holm's steps for the first case: NaN is not counted, which leaves six. In rising order 0.005
    // x 6 = 0.03, 0.01 x 5 = 0.05, 0.03 x 4 = 0.12, 0.04 x 3 = 0.12, then 0.04 x 2 = 0.08, raised
    // to the 0.12 before it, and 0.5 x 1 = 0.5. Results stay in input order. In the second case
    // 0.2 x 2 = 0.4 lifts 0.3 to 0.4.
    const struct {
        std::vector<double> p, adjusted;
    } cases[] = {
        {{0.01, 0.04, 0.03, 0.005, nan, 0.04, 0.5},
         {0.050000000000000003, 0.12, 0.12, 0.029999999999999999, nan, 0.12, 0.5}},
        {{0.3, 0.2}, {0.40000000000000002, 0.40000000000000002}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> adjusted = holmAdjusted(c.p);
        ASSERT_EQ(adjusted.size(), c.adjusted.size());
        for (std::size_t i = 0; i < adjusted.size(); ++i) {
            // NaN is unequal even to itself, so an equality check would fail where NaN is the
            // right answer.
            if (std::isnan(c.adjusted[i]))
                EXPECT_TRUE(std::isnan(adjusted[i]));
            else
                EXPECT_DOUBLE_EQ(adjusted[i], c.adjusted[i]) << i;
        }
    }
}

}  // namespace
}  // namespace titrex
