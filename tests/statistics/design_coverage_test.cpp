/*
 * Checks designCoverage, the probability that the report's interval and the exact test hold a
 * given f, against plain sums over every outcome. Each case goes both ways, as a PooledAssay to
 * designCoverage and as a plain::Assay to plainCoverage, and the two must agree within 1e-8. The
 * last tests expect no result for an assay too large to enumerate or after a request to stop.
 */
#include "statistics/design_coverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/estimator.h"
#include "plain_enumeration.h"
#include "support/test_name.h"

namespace titrex {
namespace {

struct PlainCoverage {
    double report = 0, exact = 0;
};

// Coverage the slow, obvious way: every outcome with its probability at
// f; the report's interval from the report's own estimator (run to
// convergence), outcomes without responses or with every well responding
// counting as misses; p(f; y) summed over all outcomes as the exact test
// defines it.
PlainCoverage plainCoverage(const plain::Assay& s, double f) {
    struct Outcome {
        std::vector<int> y;
        // logRatio is the log-likelihood at f less the outcome's own maximum over f <= 1, so it is
        // 0 at best, up to rounding. The binomial coefficients cancel in it, but probability needs
        // them.
        double probability, logRatio;
    };
    std::vector<Outcome> outcomes;
    plain::forEachOutcome(s, [&](const std::vector<int>& y) {
        outcomes.push_back({y, std::exp(plain::lnProbability(s, y, f)), plain::lnLikelihood(s, y, f) - plain::ownMaximum(s, y)});
    });
    PlainCoverage coverage;
    // Quadratic in the number of outcomes, so the cases must stay small: the largest here, four
    // doses of 4 wells, has 5^4 = 625 outcomes.
    for (const Outcome& outcome : outcomes) {
        double p = 0;
        for (const Outcome& other : outcomes)
            if (other.logRatio <= outcome.logRatio + plain::kTie) p += other.probability;
        if (p > 0.05) coverage.exact += outcome.probability;
        int responses = 0, wells = 0;
        DilutionSet rows;
        for (std::size_t i = 0; i < s.dose.size(); ++i) {
            rows.rows.push_back({s.dose[i], static_cast<double>(outcome.y[i]), static_cast<double>(s.tested[i])});
            responses += outcome.y[i];
            wells += s.tested[i];
        }
        // This must come after the exact sum: such an outcome still counts for the exact test,
        // which has a p for it, but adds nothing to the report's coverage.
        if (responses == 0 || responses == wells) continue;
        const std::optional<AnalysisResult> result = fitSingleHit(rows, [](int) { return 20; });
        if (result->lowerProportion95 <= f && f <= result->upperProportion95) coverage.report += outcome.probability;
    }
    return coverage;
}

struct CoverageCase {
    const char* what;
    plain::Assay assay;
    double f;
};

class DesignCoverageCases : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(DesignCoverageCases, AgreeWithAPlainEnumeration) {
    const CoverageCase& c = GetParam();
    PooledAssay assay;
    for (std::size_t i = 0; i < c.assay.dose.size(); ++i) {
        assay.dose.push_back(c.assay.dose[i]);
        assay.tested.push_back(c.assay.tested[i]);
        // Coverage belongs to the doses, the wells and f, not to one observed outcome;
        // plainCoverage does not read the responding counts either.
        assay.responding.push_back(0);
    }
    const std::optional<DesignCoverage> coverage = designCoverage(assay, c.f);
    ASSERT_TRUE(coverage);
    const PlainCoverage plainFigures = plainCoverage(c.assay, c.f);
    EXPECT_LT(coverage->leftOut, 1e-8);
    EXPECT_NEAR(coverage->report, plainFigures.report, 1e-8);
    EXPECT_NEAR(coverage->exact, plainFigures.exact, 1e-8);
    // The exact test keeps its level: it accepts f at least 95% of the time.
    EXPECT_GE(coverage->exact, 0.95 - 1e-8);
}

// At dose 1593.6 and f = 1e-3 a well responds with probability 1 - e^-1.59, about 0.8. At dose
// 20000 a well fails to respond with probability e^-20, about 2e-9, so nearly all the probability
// lies on every well responding and the report's coverage is close to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignCoverageCases,
    ::testing::Values(CoverageCase{"one dose at its best", {{1593.6}, {30}, {0}}, 1e-3},
                      CoverageCase{"one dose far too high", {{20000}, {30}, {0}}, 1e-3},
                      CoverageCase{"three doses", {{200, 800, 3200}, {6, 6, 6}, {0, 0, 0}}, 1e-3},
                      CoverageCase{"three doses at a rarer frequency", {{200, 800, 3200}, {6, 6, 6}, {0, 0, 0}}, 2e-4},
                      CoverageCase{"uneven wells", {{0.5, 2, 8}, {10, 10, 4}, {0, 0, 0}}, 0.4},
                      CoverageCase{"a 10-fold series", {{10, 100, 1000, 10000}, {4, 4, 4, 4}, {0, 0, 0, 0}}, 3e-3}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(DesignCoverage, LeavesOutAssaysBeyondTheSmallAssayLimits) {
    PooledAssay large;
    large.dose = {100, 1000};
    // Many wells but only 1501 x 601 = 902,101 outcomes; the second assay is large the other way,
    // with 128 wells and far more outcomes.
    large.tested = {1500, 600};  // 2,100 wells
    large.responding = {0, 0};
    EXPECT_FALSE(coverageEnumerable(large));
    EXPECT_FALSE(designCoverage(large, 1e-3));
    PooledAssay many;
    for (int i = 0; i < 8; ++i) {
        many.dose.push_back(100.0 * (i + 1));
        many.tested.push_back(16);  // 17^8 = 7e9 outcomes
        many.responding.push_back(0);
    }
    EXPECT_FALSE(coverageEnumerable(many));
}

TEST(DesignCoverage, StopsWhenAsked) {
    PooledAssay assay;
    for (int i = 0; i < 8; ++i) {
        assay.dose.push_back(200.0 * std::pow(2.0, i));
        assay.tested.push_back(12);
        assay.responding.push_back(0);
    }
    StopSource source;
    // Requested before the call, so the result does not depend on timing.
    source.request_stop();
    EXPECT_FALSE(designCoverage(assay, 1e-4, source.get_token()));
}

}  // namespace
}  // namespace titrex
