// Every report stands at the maximum of the likelihood over a <= 0. The
// maximum is found here by bisection on the exact score, apart from the fit.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/analyze.h"
#include "engine/estimator.h"
#include "engine/likelihood_maximum.h"
#include "engine/run_time_error.h"
#include "typed_analysis.h"

namespace titrex {
namespace {

using Rows = std::vector<std::vector<std::string>>;

DilutionSet numericSet(const Rows& rows) {
    DilutionSet set;
    for (const auto& cells : rows) {
        DilutionRow row;
        row.dose = std::stod(cells[0]);
        row.responses = std::stod(cells[1]);
        row.tested = std::stod(cells[2]);
        set.rows.push_back(row);
    }
    return set;
}

// The score of the log-likelihood, sum R u / (e^u - 1) - (T - R) u with
// u = e^a d, in long double.
long double exactScore(const DilutionSet& set, long double a) {
    long double score = 0;
    for (const DilutionRow& row : set.rows) {
        const long double u = std::exp(a) * row.dose;
        const long double growth = std::expm1(u);
        const long double share = u == 0 ? 1 : std::isinf(growth) ? 0 : u / growth;
        score += row.responses * share - (row.tested - row.responses) * u;
    }
    return score;
}

// The maximiser over a <= 0: the score falls from positive to negative.
double referenceMaximum(const DilutionSet& set) {
    if (exactScore(set, 0) >= 0) return 0;
    long double lo = -2000, hi = 0;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (exactScore(set, mid) > 0 ? lo : hi) = mid;
    }
    return static_cast<double>((lo + hi) / 2);
}

// The expected information, sum T u^2 / (e^u - 1).
double referenceInformation(const DilutionSet& set, double a) {
    long double information = 0;
    for (const DilutionRow& row : set.rows) {
        const long double u = std::exp(static_cast<long double>(a)) * row.dose;
        const long double growth = std::expm1(u);
        if (u > 0 && !std::isinf(growth)) information += row.tested * u * u / growth;
    }
    return static_cast<double>(information);
}

// The fit statistics at a with the report's per-row rules: 9999 for each
// term whose fitted probability has reached 0 or 1, and no Pearson term there.
struct Statistics {
    double pearson = 0, deviance = 0;
};

Statistics referenceStatistics(const DilutionSet& set, double a) {
    Statistics s;
    double total = 0;
    for (const DilutionRow& row : set.rows) {
        const double u = std::exp(a) * row.dose;
        const double mu = 1 - std::exp(-u);
        const double r = row.responses, t = row.tested, p = r / t;
        if (r > 0) total += mu == 0 ? 9999 : r * std::log(p / mu);
        if (r < t) total += mu == 1 ? 9999 : (t - r) * (std::log((t - r) / t) + u);
        if (mu > 0 && mu < 1) s.pearson += t * (p - mu) * (p - mu) / (mu * (1 - mu));
    }
    s.deviance = 2 * total;
    return s;
}

std::string caseName(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

struct MaximumCase {
    const char* what;
    Rows rows;
    std::vector<std::string> answers;  // to the additional-iterations question
    bool safeguarded;                  // whether the passes alone would miss the maximum
};

// Test names and failure messages show the case by its description.
void PrintTo(const MaximumCase& c, std::ostream* out) { *out << c.what; }

class ReportAtTheMaximum : public ::testing::TestWithParam<MaximumCase> {};

TEST_P(ReportAtTheMaximum, EstimateStandardErrorAndStatistics) {
    const MaximumCase& c = GetParam();
    TypedAnalysis analysis(c.rows);
    analysis.answers.assign(c.answers.begin(), c.answers.end());
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    const AnalysisResult* result = &outcome.report->result;
    EXPECT_TRUE(result->converged);
    EXPECT_EQ(analysis.asked.size(), c.answers.size());
    EXPECT_EQ(result->safeguarded, c.safeguarded);
    EXPECT_NE(outcome.report->text.find("\r\nIterations:     " + std::to_string(result->passes) + "\r\n"),
              std::string::npos);

    const DilutionSet set = numericSet(c.rows);
    const double maximum = referenceMaximum(set);
    // The passes stop within their own precision; the safeguarded passes on a
    // Newton step below 1e-10.
    EXPECT_NEAR(result->logProportion, maximum, c.safeguarded ? 1e-8 : 1e-4);
    EXPECT_LE(result->logProportion, c.safeguarded ? 0 : 1e-9);
    if (!c.safeguarded) return;
    EXPECT_NEAR(result->seLog, 1 / std::sqrt(referenceInformation(set, result->logProportion)), 1e-9 * result->seLog);
    const Statistics statistics = referenceStatistics(set, result->logProportion);
    EXPECT_NEAR(result->pearsonChiSquare, statistics.pearson, 1e-9 * (1 + statistics.pearson));
    EXPECT_NEAR(result->devianceChiSquare, statistics.deviance, 1e-9 * (1 + statistics.deviance));
    EXPECT_NEAR(result->lowerProportion95, std::exp(result->logProportion - 1.96 * result->seLog),
                1e-12 * result->lowerProportion95);
}

INSTANTIATE_TEST_SUITE_P(
    Data, ReportAtTheMaximum,
    ::testing::Values(
        // The passes already meet the convergence test at the maximum.
        MaximumCase{"ordinary series",
                    {{"1000", "20", "24"}, {"500", "14", "24"}, {"250", "8", "24"}, {"125", "4", "24"}},
                    {},
                    false},
        MaximumCase{"saturating top doses the passes handle",
                    {{"1000000", "24", "24"},
                     {"100000", "24", "24"},
                     {"10000", "24", "24"},
                     {"1000", "12", "24"},
                     {"100", "1", "24"}},
                    {},
                    false},
        MaximumCase{"inconsistent rows the passes handle",
                    {{"1000", "22", "24"}, {"500", "4", "24"}, {"250", "12", "24"}, {"125", "1", "24"}},
                    {},
                    false},
        MaximumCase{"tiny proportion", {{"1e12", "3", "10"}, {"1e13", "5", "10"}}, {}, false},
        // Rows outside the weighted range freeze the deviance away from the maximum.
        MaximumCase{"saturated large dose beside a small one", {{"172", "34", "96"}, {"73518", "8", "8"}}, {}, true},
        MaximumCase{"saturating top dose", {{"21700", "38", "38"}, {"65", "6", "7"}}, {}, true},
        MaximumCase{"all weights vanish", {{"110000", "0", "23"}, {"186", "7", "7"}}, {}, true},
        MaximumCase{"inconsistent rows, every weight vanishing", {{"329", "9", "9"}, {"3920", "61", "74"}}, {}, true},
        MaximumCase{"inconsistent rows, deviance frozen", {{"83", "49", "59"}, {"4900", "2", "4"}}, {}, true},
        // Unguarded steps wander.
        MaximumCase{"wandering to a wrong frequency", {{"20000", "14", "24"}, {"250", "46", "48"}}, {}, true},
        // The maximum over all a lies above 0, so over a <= 0 it is at 0.
        MaximumCase{"maximum above 0 in one row", {{"1", "9", "10"}}, {}, true},
        MaximumCase{"maximum above 0 after the question", {{"1", "23", "24"}, {"1", "22", "24"}}, {"20"}, true},
        // The passes never meet the convergence test: granted passes reach the maximum.
        MaximumCase{"cycling rows", {{"0.00484619", "0", "40"}, {"13091.6", "40", "48"}}, {"20"}, true},
        MaximumCase{"drifting rows", {{"4500", "7", "7"}, {"26", "15", "16"}}, {"20"}, true}),
    [](const auto& testParamInfo) { return caseName(testParamInfo.param.what); });

// The two data sets of the bug report, whose reports said 1 in 1 and 1 in 79:
// an independent maximiser puts them at 1 in 393 (a = -5.9748) and 1 in 4,416.
TEST(ReportAtTheMaximum, FrequenciesOfTheReportedData) {
    const std::string saturated = TypedAnalysis({{"172", "34", "96"}, {"73518", "8", "8"}}).report();
    EXPECT_NE(saturated.find("    Proportion:               0.0025419     Frequency:           1 in 393\r\n"),
              std::string::npos)
        << saturated;
    EXPECT_NE(saturated.find("    Log Proportion:          -5.97483"), std::string::npos);

    const std::string wandering = TypedAnalysis({{"20000", "14", "24"}, {"250", "46", "48"}}).report();
    EXPECT_NE(wandering.find("Frequency:           1 in 4,416\r\n"), std::string::npos) << wandering;
}

// Granted passes that run out before the maximum: the question comes again
// with every pass counted, and a negative answer reports the point reached,
// its statistics evaluated there.
TEST(ReportAtTheMaximum, NegativeAnswerAfterSafeguardedPasses) {
    const Rows rows = {{"0.00484619", "0", "40"}, {"13091.6", "40", "48"}};
    TypedAnalysis analysis(rows);
    analysis.answers = {"1", "-1"};
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    const AnalysisResult* result = &outcome.report->result;
    EXPECT_FALSE(result->converged);
    EXPECT_TRUE(result->safeguarded);
    EXPECT_EQ(result->passes, 21);
    EXPECT_EQ(analysis.asked, (std::vector<int>{20, 21}));
    const DilutionSet set = numericSet(rows);
    const Statistics statistics = referenceStatistics(set, result->logProportion);
    EXPECT_NEAR(result->devianceChiSquare, statistics.deviance, 1e-9 * (1 + statistics.deviance));
    EXPECT_NEAR(result->seLog, 1 / std::sqrt(referenceInformation(set, result->logProportion)), 1e-9 * result->seLog);
}

// The score and observed information are the derivatives of the
// log-likelihood, also where the fitted probability is tiny or saturates.
TEST(EvaluateLikelihood, DerivativesMatchDifferences) {
    const std::vector<WeightedRow> rows = {{1e-9, std::log(1e-9), 1, 50, 2},
                                           {3, std::log(3.0), 2, 24, 1},
                                           {40, std::log(40.0), 20, 24, 3},
                                           {900, std::log(900.0), 24, 24, 1},
                                           {5e4, std::log(5e4), 8, 8, 1}};
    for (const double a : {-9.0, -3.0, -0.2}) {
        const double step = 1e-5;
        const Likelihood at = evaluateLikelihood(rows, a, true);
        const Likelihood below = evaluateLikelihood(rows, a - step, true);
        const Likelihood above = evaluateLikelihood(rows, a + step, true);
        EXPECT_NEAR(at.score, (above.value - below.value) / (2 * step), 1e-6 * (1 + std::fabs(at.score))) << a;
        EXPECT_NEAR(at.observed, -(above.score - below.score) / (2 * step), 1e-6 * (1 + at.observed)) << a;
        EXPECT_GT(at.observed, 0);
    }
}

// From a start far from the maximum, or with the maximum on the bound a = 0,
// the search still ends there within a few passes.
TEST(MaximumSearch, FarStartsEndAtTheMaximum) {
    const Rows sets[] = {
        {{"1", "1", "1e8"}},
        {{"1e-3", "3", "100"}, {"1e3", "20", "20"}},  // the maximum over all a lies above 0
        {{"1e-6", "1", "10"}, {"1e6", "10", "10"}, {"1", "0", "10"}},
    };
    for (const Rows& rows : sets) {
        const DilutionSet set = numericSet(rows);
        std::vector<WeightedRow> weighted;
        for (const DilutionRow& row : set.rows)
            weighted.push_back({row.dose, std::log(row.dose), row.responses, row.tested, 1});
        const double maximum = referenceMaximum(set);
        for (const double start : {0.0, -700.0}) {
            const double candidates[] = {start};
            MaximumSearch search(weighted, candidates);
            int passes = 0;
            while (!search.done() && passes < 100) {
                search.pass();
                ++passes;
            }
            EXPECT_LE(passes, 12) << rows[0][0] << " from " << start;
            EXPECT_NEAR(search.current().a, maximum, 1e-9) << rows[0][0] << " from " << start;
            if (maximum == 0) {
                EXPECT_EQ(search.current().a, 0);
            }
        }
    }
}

// Assays of wide-range doses, drawn from the model or not at all: whatever
// the passes do, a report is at the maximum within 0.001, and within 1e-5
// where safeguarded passes ran.
TEST(ReportAtTheMaximum, RandomWideRangeData) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> uniform(0, 1);
    int safeguarded = 0, reports = 0;
    for (int n = 0; n < 3000; ++n) {
        DilutionSet set;
        const double scale = std::pow(10.0, -3 + 6 * uniform(random));
        const double proportion = std::pow(10.0, -7 * uniform(random)) / scale;
        const bool fromModel = uniform(random) < 0.5;
        double responses = 0, tested = 0;
        for (int rows = 2 + static_cast<int>(random() % 5); rows > 0; --rows) {
            DilutionRow row;
            row.dose = std::round(scale * std::pow(10.0, 6 * uniform(random)) * 1000) / 1000;
            if (row.dose <= 0) row.dose = 0.001;
            row.tested = 1 + static_cast<double>(random() % 100);
            if (fromModel) {
                std::binomial_distribution<int> wells(static_cast<int>(row.tested),
                                                      1 - std::exp(-proportion * row.dose));
                row.responses = wells(random);
            } else {
                row.responses = static_cast<double>(random() % (static_cast<unsigned>(row.tested) + 1));
            }
            responses += row.responses;
            tested += row.tested;
            set.rows.push_back(row);
        }
        if (responses == 0 || responses == tested) continue;
        const double maximum = referenceMaximum(set);
        for (const int answer : {0, 20}) {
            std::optional<AnalysisResult> result;
            try {
                result = fitSingleHit(set, [answer](int) { return answer; });
            } catch (const RunTimeError&) {
                continue;  // a bound or a statistic beyond the doubles: no report
            }
            if (answer > 0) {
                EXPECT_TRUE(result) << n;
            }
            if (!result) continue;
            ++reports;
            safeguarded += result->safeguarded ? 1 : 0;
            EXPECT_TRUE(result->converged);
            EXPECT_NEAR(result->logProportion, maximum, result->safeguarded ? 1e-5 : 1e-3)
                << "set " << n << " answer " << answer << " passes " << result->passes;
        }
    }
    // Both kinds of report occur, so both bounds are tested.
    EXPECT_GT(safeguarded, 500);
    EXPECT_GT(reports - safeguarded, 500);
}

}  // namespace
}  // namespace titrex
