#include "statistics/small_assay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plain_enumeration.h"
#include "reference_data.h"
#include "statistics/exact_goodness_of_fit.h"
#include "statistics/figure_budget.h"
#include "statistics/ordering_interval.h"
#include "statistics/pooled_assay.h"
#include "statistics/stop_request.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::relativelyNear;

DilutionSet rowsOf(const plain::Assay& s) {
    DilutionSet set;
    for (std::size_t i = 0; i < s.dose.size(); ++i)
        set.rows.push_back({s.dose[i], static_cast<double>(s.responding[i]), static_cast<double>(s.tested[i])});
    return set;
}

// The plain enumeration's figures for an assay, its grid from 1e-4 of the
// estimate to 1e4 times it, within f <= 1 (without responses around
// 1 / sum T d; with only responses from 1e-5 / the largest dose).
struct PlainFigures {
    double estimate = 0;
    double bias = 0;
    double goodnessOfFit = 1;
    plain::Interval interval;
};

PlainFigures plainFigures(const plain::Assay& s, int gridPoints) {
    PlainFigures figures;
    int responses = 0, wells = 0;
    double exposure = 0;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        responses += s.responding[i];
        wells += s.tested[i];
        exposure += s.tested[i] * s.dose[i];
    }
    plain::ownMaximum(s, s.responding, &figures.estimate);
    if (responses > 0 && responses < wells) {
        figures.bias = plain::bias(s, figures.estimate);
        figures.goodnessOfFit = plain::goodnessOfFit(s, figures.estimate);
    }
    const double centre = responses == 0 ? 1 / exposure : figures.estimate;
    const double from = responses == wells ? 1e-5 / *std::max_element(s.dose.begin(), s.dose.end()) : centre * 1e-4;
    figures.interval = plain::interval(s, from, std::min(1.0, centre * 1e4), gridPoints);
    return figures;
}

// Random assays of up to 600 outcomes, from one seed: 1 to 4
// doses in series of 2-, 3- or 10-fold dilutions, 1 to 8 wells a dose,
// responses drawn from the single-hit model around the middle dose.
std::vector<plain::Assay> randomAssays(int count) {
    std::mt19937 generator(20240617);
    std::vector<plain::Assay> assays;
    while (static_cast<int>(assays.size()) < count) {
        plain::Assay s;
        const int doses = std::uniform_int_distribution<int>(1, 4)(generator);
        const double fold = std::vector<double>{2, 3, 10}[std::uniform_int_distribution<std::size_t>(0, 2)(generator)];
        const double f = std::pow(10.0, std::uniform_real_distribution<double>(-6, -2)(generator));
        const double top = std::pow(10.0, std::uniform_real_distribution<double>(-0.3, 1.3)(generator)) / f;
        double outcomes = 1;
        for (int i = 0; i < doses; ++i) {
            const int tested = std::uniform_int_distribution<int>(1, 8)(generator);
            const double dose = std::round(top / std::pow(fold, i) + 1);
            const double p = -std::expm1(-f * dose);
            s.dose.push_back(dose);
            s.tested.push_back(tested);
            s.responding.push_back(std::binomial_distribution<int>(tested, p)(generator));
            outcomes *= tested + 1;
        }
        std::vector<double> sorted = s.dose;
        std::sort(sorted.begin(), sorted.end());
        if (outcomes > 600 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
        assays.push_back(s);
    }
    return assays;
}

// The fast figures against the plain enumeration: every figure to 1e-9
// relative (the estimate and the interval's ends are solved to about 1e-13,
// the probabilities summed exactly), the flags alike.
void expectAgreement(const plain::Assay& s, const PlainFigures& expected, const std::string& name) {
    const SmallAssayFigures figures = computeSmallAssayFigures(rowsOf(s));
    EXPECT_FALSE(figures.sampled) << name;
    int responses = 0, wells = 0;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        responses += s.responding[i];
        wells += s.tested[i];
    }
    if (responses > 0 && responses < wells && expected.estimate == 1) {
        // At the bound: none of the three figures.
        EXPECT_EQ(figures.estimate, 1) << name;
        EXPECT_FALSE(figures.biasCorrectedProportion || figures.exactGoodnessOfFitP || figures.exactInterval95) << name;
        return;
    }
    if (responses > 0 && responses < wells) {
        ASSERT_TRUE(figures.estimate) << name;
        EXPECT_TRUE(relativelyNear(*figures.estimate, expected.estimate, 1e-12)) << name;
        const double corrected = expected.estimate - expected.bias;
        if (corrected > 0) {
            ASSERT_TRUE(figures.biasCorrectedProportion) << name;
            EXPECT_TRUE(relativelyNear(*figures.biasCorrectedProportion, corrected, 1e-9)) << name;
        } else {
            EXPECT_FALSE(figures.biasCorrectedProportion) << name;
        }
        ASSERT_TRUE(figures.exactGoodnessOfFitP) << name;
        EXPECT_TRUE(relativelyNear(*figures.exactGoodnessOfFitP, expected.goodnessOfFit, 1e-9)) << name;
    }
    ASSERT_TRUE(figures.exactInterval95) << name;
    const OrderingInterval& interval = *figures.exactInterval95;
    EXPECT_EQ(interval.upperUnbounded, expected.interval.upperUnbounded) << name;
    const bool lowerAlike = relativelyNear(interval.lowerProportion, expected.interval.lower, 1e-9);
    const bool upperAlike = relativelyNear(interval.upperProportion, expected.interval.upper, 1e-9);
    if (lowerAlike && upperAlike) {
        EXPECT_EQ(interval.inPieces, expected.interval.inPieces) << name;
        return;
    }
    // A piece narrower than the plain grid's step it can miss, where the
    // search finds it by the outcome whose jump makes it: then the plain
    // sums must show the search's end as an end of the set, beyond the
    // plain one, and the set in pieces.
    const plain::Outcomes all = plain::outcomesOf(s);
    const auto inSet = [&](double f) { return f <= 1 && plain::orderingP(s, all, f) > 0.05; };
    if (!lowerAlike) {
        EXPECT_LT(interval.lowerProportion, expected.interval.lower) << name;
        EXPECT_TRUE(inSet(interval.lowerProportion * (1 + 1e-9))) << name;
        EXPECT_FALSE(inSet(interval.lowerProportion * (1 - 1e-9))) << name;
    }
    if (!upperAlike) {
        EXPECT_GT(interval.upperProportion, expected.interval.upper) << name;
        EXPECT_TRUE(inSet(interval.upperProportion * (1 - 1e-9))) << name;
        EXPECT_FALSE(inSet(interval.upperProportion * (1 + 1e-9))) << name;
    }
    EXPECT_TRUE(interval.inPieces) << name;
}

TEST(SmallAssay, RandomAssaysAgreeWithThePlainEnumeration) {
    int n = 0;
    for (const plain::Assay& s : randomAssays(40)) {
        std::ostringstream name;
        name << "assay " << ++n << ":";
        for (std::size_t i = 0; i < s.dose.size(); ++i)
            name << " " << s.dose[i] << " " << s.responding[i] << "/" << s.tested[i];
        expectAgreement(s, plainFigures(s, 2000), name.str());
    }
}

// The extremes, each against the plain enumeration.
struct Extreme {
    const char* name;
    plain::Assay assay;
};

const Extreme kExtremes[] = {
    {"no responses", {{10, 100}, {24, 24}, {0, 0}}},
    {"no responses one well", {{50}, {1}, {0}}},
    {"every well responding", {{10, 100}, {6, 6}, {6, 6}}},
    {"every well responding one dose", {{1000}, {4}, {4}}},
    {"one dose", {{100}, {24}, {12}}},
    {"one well a dose", {{1000, 300, 100, 30, 10}, {1, 1, 1, 1, 1}, {1, 1, 0, 1, 0}}},
    {"estimate at the bound 1", {{0.5, 1}, {8, 8}, {7, 8}}},
    {"one response of many wells", {{100, 10}, {30, 30}, {1, 0}}},
    // The scan's step past the jump that starts the outermost piece lies
    // in a gap narrower than a step, beside the piece within.
    {"a gap just inside the upper end", {{812.83, 82.104}, {17, 9}, {3, 1}}},
};

class SmallAssayExtremes : public ::testing::TestWithParam<Extreme> {};

TEST_P(SmallAssayExtremes, AgreeWithThePlainEnumeration) {
    expectAgreement(GetParam().assay, plainFigures(GetParam().assay, 2000), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Edges, SmallAssayExtremes, ::testing::ValuesIn(kExtremes),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// What the extremes give and say: never a negative proportion.
TEST(SmallAssay, TheExtremesSayWhatIsGiven) {
    const SmallAssayFigures none = computeSmallAssayFigures(rowsOf({{10, 100}, {24, 24}, {0, 0}}));
    EXPECT_EQ(none.estimate, 0);
    EXPECT_EQ(none.biasCorrectedProportion, 0);
    EXPECT_EQ(none.exactGoodnessOfFitP, 1);
    ASSERT_TRUE(none.exactInterval95);
    EXPECT_EQ(none.exactInterval95->lowerProportion, 0);
    EXPECT_FALSE(none.exactInterval95->upperUnbounded);
    ASSERT_FALSE(none.notes.empty());
    EXPECT_NE(none.notes[0].find("No well responded"), std::string::npos);

    const SmallAssayFigures all = computeSmallAssayFigures(rowsOf({{10, 100}, {6, 6}, {6, 6}}));
    EXPECT_FALSE(all.estimate);
    EXPECT_FALSE(all.biasCorrectedProportion);
    EXPECT_FALSE(all.exactGoodnessOfFitP);
    ASSERT_TRUE(all.exactInterval95);
    EXPECT_TRUE(all.exactInterval95->upperUnbounded);
    EXPECT_EQ(all.exactInterval95->upperProportion, 1);
    EXPECT_GT(all.exactInterval95->lowerProportion, 0);
    EXPECT_NE(all.notes[0].find("Every well responded"), std::string::npos);

    // Four of four at the higher dose, none at the lower: the first-order
    // bias is 1.85 times the estimate.
    const SmallAssayFigures large = computeSmallAssayFigures(rowsOf({{27290, 273}, {4, 4}, {4, 0}}));
    ASSERT_TRUE(large.estimate);
    EXPECT_FALSE(large.biasCorrectedProportion);
    EXPECT_NE(large.notes[0].find("first-order bias"), std::string::npos);

    // The estimate at its bound, f = 1, the likelihood still rising there
    // (the single-hit fit over every f has f^ = 3.41 and fits well): a
    // bias correction, a goodness of fit and an interval made at the bound
    // would mislead, so none is given, and the note says why.
    const SmallAssayFigures bound = computeSmallAssayFigures(rowsOf({{0.5, 1}, {24, 24}, {20, 23}}));
    EXPECT_EQ(bound.estimate, 1);
    EXPECT_FALSE(bound.biasCorrectedProportion);
    EXPECT_FALSE(bound.exactGoodnessOfFitP);
    EXPECT_FALSE(bound.exactInterval95);
    ASSERT_EQ(bound.notes.size(), 1u);
    EXPECT_TRUE(
        bound.notes[0].starts_with("The estimate is at its bound, a proportion of 1, where the likelihood is "
                                   "still rising"))
        << bound.notes[0];
}

// Doses far apart: the figures depend on f d alone, so 1e150 and 1e-150
// give those of 1e10 and 1e-10 scaled; 1e200 and 1e-200 put a well of the
// lowest dose beyond the doubles at the estimate, where no exact figure is
// made, and the note says why (never a NaN).
TEST(SmallAssay, DosesFarApartGiveScaledFiguresOrNoneWithANote) {
    const SmallAssayFigures near = computeSmallAssayFigures(rowsOf({{1e10, 1e-10}, {2, 2}, {1, 1}}));
    const SmallAssayFigures far = computeSmallAssayFigures(rowsOf({{1e150, 1e-150}, {2, 2}, {1, 1}}));
    ASSERT_TRUE(near.exactInterval95 && far.exactInterval95 && near.exactGoodnessOfFitP && far.exactGoodnessOfFitP);
    EXPECT_TRUE(
        relativelyNear(far.exactInterval95->lowerProportion * 1e140, near.exactInterval95->lowerProportion, 1e-8));
    EXPECT_TRUE(
        relativelyNear(far.exactInterval95->upperProportion * 1e140, near.exactInterval95->upperProportion, 1e-8));
    ASSERT_TRUE(near.biasCorrectedProportion && far.biasCorrectedProportion);
    EXPECT_TRUE(relativelyNear(*far.biasCorrectedProportion * 1e140, *near.biasCorrectedProportion, 1e-8));

    for (const double apart : {1e200, 1e165}) {
        const SmallAssayFigures beyond = computeSmallAssayFigures(rowsOf({{apart, 1 / apart}, {2, 2}, {1, 1}}));
        EXPECT_FALSE(beyond.exactGoodnessOfFitP) << apart;
        EXPECT_FALSE(beyond.exactInterval95) << apart;
        ASSERT_TRUE(beyond.estimate);
        const auto noted = [&](const std::string& text) {
            return std::any_of(beyond.notes.begin(), beyond.notes.end(),
                               [&](const std::string& note) { return note.find(text) != std::string::npos; });
        };
        EXPECT_TRUE(noted("The doses lie too far apart for the exact goodness-of-fit probability and interval"))
            << apart;
        EXPECT_FALSE(noted("nan")) << apart;
    }

    // Doses whose chances underflow give outcomes of probability 0, whose
    // logarithm is -inf: the exact goodness of fit still counts them, and
    // converts no NaN (found by the chart's fuzzing).
    const SmallAssayFigures underflowing =
        computeSmallAssayFigures(rowsOf({{1e-05, 1e200, 1, 2.5118864315094488e-308}, {21, 14, 1, 1}, {12, 5, 0, 0}}));
    EXPECT_TRUE(underflowing.estimate);
    if (underflowing.exactGoodnessOfFitP) {
        EXPECT_GE(*underflowing.exactGoodnessOfFitP, 0);
        EXPECT_LE(*underflowing.exactGoodnessOfFitP, 1);
    }

    // A dose so low that its wells hold fewer cells than the doubles reach
    // but without responses adds a probability of about 1: the figures are
    // those of the other doses.
    const SmallAssayFigures without = computeSmallAssayFigures(rowsOf({{0.5, 1.11, 100}, {96, 8, 24}, {17, 3, 24}}));
    const SmallAssayFigures beside =
        computeSmallAssayFigures(rowsOf({{1e-320, 0.5, 1.11, 100}, {8, 96, 8, 24}, {0, 17, 3, 24}}));
    ASSERT_TRUE(beside.exactGoodnessOfFitP && beside.exactInterval95 && without.exactInterval95);
    EXPECT_EQ(*beside.exactGoodnessOfFitP, *without.exactGoodnessOfFitP);
    EXPECT_TRUE(
        relativelyNear(beside.exactInterval95->lowerProportion, without.exactInterval95->lowerProportion, 1e-9));
    EXPECT_TRUE(
        relativelyNear(beside.exactInterval95->upperProportion, without.exactInterval95->upperProportion, 1e-9));
}

// ---- the budgets

// Single wells at doses 1000, 1001, ... (responses alternating 0, 1)
// beside one dose of many wells: the exact interval's rows are long
// (one cell for each of that dose's outcomes) and there are 2^singles of
// them, gigabytes in all.
DilutionSet singleWellsBeside(int singles, double dose, double responding, double tested) {
    DilutionSet set;
    for (int i = 0; i < singles; ++i) set.rows.push_back({1000.0 + i, static_cast<double>(i % 2), 1});
    set.rows.push_back({dose, responding, tested});
    return set;
}

bool hasNote(const SmallAssayFigures& figures, const std::string& text) {
    return std::any_of(figures.notes.begin(), figures.notes.end(),
                       [&](const std::string& note) { return note.find(text) != std::string::npos; });
}

// The memory the exact interval keeps is paid for as its rows are made:
// past it (here 4 MB) the interval is sampled, with its errors, and the
// note says why.
TEST(SmallAssay, AnExactIntervalPastItsMemoryIsSampledWithItsErrors) {
    SmallAssayLimits limits;
    limits.exactIntervalBytes = 4.0 * 1024 * 1024;
    const SmallAssayFigures figures = computeSmallAssayFigures(singleWellsBeside(22, 1011.25, 100, 200), {}, limits);
    EXPECT_TRUE(figures.exactGoodnessOfFitP);
    EXPECT_FALSE(figures.goodnessOfFitStandardError);
    ASSERT_TRUE(figures.exactInterval95);
    EXPECT_TRUE(figures.exactInterval95->sampled);
    ASSERT_TRUE(figures.exactInterval95->lowerStandardError && figures.exactInterval95->upperStandardError);
    EXPECT_GT(*figures.exactInterval95->lowerStandardError, 0);
    EXPECT_LT(*figures.exactInterval95->upperStandardError, figures.exactInterval95->upperProportion / 10);
    EXPECT_TRUE(figures.sampled);
    EXPECT_EQ(figures.samples, kMonteCarloSamples);
    EXPECT_TRUE(hasNote(figures,
                        "outcomes for the exact interval would take longer, or more memory, than the figures "
                        "are given: the exact interval is estimated from 10000 Monte Carlo samples at each "
                        "proportion (standard errors of its ends "))
        << figures.notes.front();

    // Two doses of 1,000 wells: rows of 1,001 cells (16 kB each), and few
    // tabulated maxima; a megabyte holds some 60 rows, too few.
    DilutionSet twoDoses;
    twoDoses.rows = {{10, 200, 1000}, {30, 500, 1000}};
    const PooledAssay assay = poolByDose(twoDoses);
    const double f = *computeSmallAssayFigures(twoDoses).estimate;
    FigureBudget megabyte(1e15, 1024.0 * 1024);
    EXPECT_FALSE(exactOrderingInterval(assay, f, megabyte));
    EXPECT_TRUE(megabyte.exhausted());
    FigureBudget enough(1e15, kExactIntervalBytes);
    EXPECT_TRUE(exactOrderingInterval(assay, f, enough));
}

// The same past its work (here 2e7 units, about 20 ms).
TEST(SmallAssay, AnExactIntervalPastItsWorkIsSampled) {
    SmallAssayLimits limits;
    limits.exactWork = 2e7;
    const SmallAssayFigures figures = computeSmallAssayFigures(singleWellsBeside(24, 1012.25, 24, 48), {}, limits);
    ASSERT_TRUE(figures.exactInterval95);
    EXPECT_TRUE(figures.exactInterval95->sampled);
    EXPECT_TRUE(hasNote(figures, "would take longer, or more memory"));
}

// A stop asked for, before or while the figures are made (as a window
// closing does from its own thread), ends them with nothing half made.
TEST(SmallAssay, AStopEndsTheFigures) {
    StopSource before;
    before.request_stop();
    const SmallAssayFigures stopped =
        computeSmallAssayFigures(singleWellsBeside(24, 1012.25, 24, 48), before.get_token());
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(stopped.exactGoodnessOfFitP || stopped.exactInterval95);

    // Its exact interval takes far longer than starting a thread does.
    StopSource during;
    SmallAssayFigures whileMade;
    std::thread worker(
        [&] { whileMade = computeSmallAssayFigures(singleWellsBeside(24, 1012.25, 24, 48), during.get_token()); });
    during.request_stop();
    worker.join();
    EXPECT_TRUE(whileMade.stopped);
    EXPECT_FALSE(whileMade.exactInterval95);
}

// ---- the limits

// Up to 2,000 wells the exact goodness of fit and interval; beyond, neither,
// and the one note that says why (two doses of about 20% and 50% response).
TEST(SmallAssay, TwoThousandWellsGetTheExactFiguresAndMoreGetOnlyTheSizeNote) {
    struct Case {
        double lowWells, highWells;
        bool exact;
    };
    for (const Case c : {Case{1000, 1000, true}, Case{1000, 1001, false}, Case{1500, 1500, false}}) {
        DilutionSet rows;
        rows.rows = {{10, std::round(c.lowWells / 5), c.lowWells}, {30, std::round(c.highWells / 2), c.highWells}};
        const double wells = c.lowWells + c.highWells;
        const SmallAssayFigures figures = computeSmallAssayFigures(rows);
        EXPECT_TRUE(figures.estimate && figures.biasCorrectedProportion) << wells;
        EXPECT_EQ(figures.exactGoodnessOfFitP.has_value(), c.exact) << wells;
        EXPECT_EQ(figures.exactInterval95.has_value(), c.exact) << wells;
        EXPECT_FALSE(figures.sampled) << wells;
        if (c.exact) {
            EXPECT_TRUE(figures.notes.empty()) << wells << ": " << figures.notes.front();
        } else {
            ASSERT_EQ(figures.notes.size(), 1u) << wells;
            EXPECT_EQ(figures.notes[0], "The assay has " + std::to_string(static_cast<int>(wells)) +
                                            " wells: the exact goodness-of-fit probability and interval are made "
                                            "for assays of at most 2000 wells; beyond, the report's large-sample "
                                            "figures hold.");
        }
    }
}

// Up to 1e9 outcomes the interval is ordered exactly; beyond, sampled.
// Nine doses of 9 wells make 10^9 outcomes, one of them with 10 wells
// 1.1e9: four doses where every well responds, four where almost none
// does, so that few partial outcomes are likely enough to visit.
TEST(SmallAssay, AThousandMillionOutcomesAreOrderedExactlyAndMoreAreSampled) {
    for (const double firstWells : {9.0, 10.0}) {
        DilutionSet rows;
        rows.rows = {{1e5, firstWells, firstWells},
                     {2e5, 9, 9},
                     {4e5, 9, 9},
                     {8e5, 9, 9},
                     {100, 5, 9},
                     {0.1, 0, 9},
                     {0.2, 0, 9},
                     {0.4, 0, 9},
                     {0.8, 0, 9}};
        const bool exact = firstWells == 9;
        const PooledAssay assay = poolByDose(rows);
        ASSERT_EQ(assay.outcomeCount(), exact ? 1e9 : 1.1e9);
        const SmallAssayFigures figures = computeSmallAssayFigures(rows);
        ASSERT_TRUE(figures.exactInterval95) << firstWells;
        EXPECT_EQ(figures.exactInterval95->sampled, !exact) << firstWells;
        EXPECT_EQ(hasNote(figures, "outcomes, too many to order them all"), !exact) << firstWells;
        FigureBudget budget(kExactFigureWork, kExactIntervalBytes);
        EXPECT_EQ(exactOrderingInterval(assay, *figures.estimate, budget).has_value(), exact) << firstWells;
    }
}

// ---- the figures of the open R tool for small assays (SLDAssay 1.8; the
// header of tests/data/statistics/small-assay-figures.tsv says how they were
// made). Its bias correction is of a per-cell binomial model, so only the
// estimate, the goodness of fit and the interval are compared with it.

struct ToolRow {
    std::string line;
    plain::Assay assay;
    double estimate, goodnessOfFit, lower, upper;
};

std::vector<double> numbers(const std::string& field) {
    std::vector<double> values;
    std::stringstream in(field);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stod(item));
    return values;
}

std::vector<ToolRow> toolRows() {
    std::ifstream in(std::string(TITREX_TEST_DATA) + "/statistics/small-assay-figures.tsv");
    std::vector<ToolRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("doses", 0) == 0) continue;
        std::stringstream fields(line);
        std::string doses, tested, responding;
        double bias;
        ToolRow row;
        row.line = line.substr(0, line.find('\t', line.find('\t', line.find('\t') + 1) + 1));
        fields >> doses >> tested >> responding >> row.estimate >> bias >> row.goodnessOfFit >> row.lower >> row.upper;
        row.assay.dose = numbers(doses);
        for (const double t : numbers(tested)) row.assay.tested.push_back(static_cast<int>(t));
        for (const double r : numbers(responding)) row.assay.responding.push_back(static_cast<int>(r));
        rows.push_back(row);
    }
    return rows;
}

// Where the set comes in pieces the tool's root search, started from the
// estimate, stops at the end of the piece around it; the outermost end lies
// beyond. The doses 77885 and 779, with 2 of 2 and 1 of 2 responding, give
// the same pieces as 76532 and 765 (the doses a factor of about 100 apart
// in both): p(f) exceeds 0.05 from 2.05e-5 to 2.37e-5 and again from
// 3.44e-5.
bool tooInner(const std::string& line, bool lower) {
    if (lower) return line.rfind("76532,765\t", 0) == 0 || line.rfind("77885,779\t", 0) == 0;
    return line.rfind("1301,411,130,41,13\t4,4,4,4,4\t4,4,4,1,2", 0) == 0;
}

TEST(SmallAssay, AgreesWithTheOpenToolForSmallAssays) {
    const std::vector<ToolRow> rows = toolRows();
    ASSERT_EQ(rows.size(), 30u);
    for (const ToolRow& row : rows) {
        const SmallAssayFigures figures = computeSmallAssayFigures(rowsOf(row.assay));
        ASSERT_TRUE(figures.estimate && figures.exactGoodnessOfFitP && figures.exactInterval95) << row.line;
        EXPECT_TRUE(relativelyNear(*figures.estimate, row.estimate, 1e-6)) << row.line;
        EXPECT_TRUE(relativelyNear(*figures.exactGoodnessOfFitP, row.goodnessOfFit, 1e-6)) << row.line;
        const OrderingInterval& interval = *figures.exactInterval95;
        if (tooInner(row.line, true)) {
            EXPECT_TRUE(interval.inPieces) << row.line;
            EXPECT_LT(interval.lowerProportion, row.lower * 0.9) << row.line;
        } else {
            EXPECT_TRUE(relativelyNear(interval.lowerProportion, row.lower, 1e-3)) << row.line;
        }
        if (tooInner(row.line, false)) {
            EXPECT_TRUE(interval.inPieces) << row.line;
            EXPECT_GT(interval.upperProportion, row.upper * 1.1) << row.line;
        } else {
            EXPECT_TRUE(relativelyNear(interval.upperProportion, row.upper, 1e-3)) << row.line;
        }
        EXPECT_FALSE(interval.upperUnbounded) << row.line;
    }
}

// The same rows against the plain enumeration where it is quick (up to a
// few thousand outcomes): every figure, the bias-corrected estimate and
// the outermost ends of the pieces included.
TEST(SmallAssay, TheOpenToolsRowsAgreeWithThePlainEnumeration) {
    for (const ToolRow& row : toolRows()) {
        double outcomes = 1;
        for (const int t : row.assay.tested) outcomes *= t + 1;
        if (outcomes > 4000) continue;
        expectAgreement(row.assay, plainFigures(row.assay, 1000), row.line);
    }
}

// Rows of one dose are pooled: two rows of 12 wells at a dose are one of 24.
TEST(SmallAssay, RowsOfOneDoseArePooled) {
    DilutionSet split;
    split.rows = {{100, 5, 12}, {300, 9, 12}, {100, 7, 12}};
    DilutionSet pooled;
    pooled.rows = {{100, 12, 24}, {300, 9, 12}};
    const SmallAssayFigures a = computeSmallAssayFigures(split), b = computeSmallAssayFigures(pooled);
    EXPECT_EQ(a.outcomes, 25 * 13);
    EXPECT_EQ(a.estimate, b.estimate);
    EXPECT_EQ(a.exactGoodnessOfFitP, b.exactGoodnessOfFitP);
    EXPECT_EQ(a.exactInterval95->lowerProportion, b.exactInterval95->lowerProportion);
}

// ---- the fast paths beyond what the plain enumeration reaches

// Many doses of many wells, probabilities far below the smallest double's
// square: the branch and bound against the same sum taken outcome by
// outcome where that is still possible (3 doses of 96 wells, 941,192
// outcomes).
TEST(SmallAssay, GoodnessOfFitOfManyWellsAgreesWithTheFullSum) {
    plain::Assay s{{4000, 2000, 1000}, {96, 96, 96}, {85, 54, 41}};
    PooledAssay assay;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        assay.dose.push_back(s.dose[i]);
        assay.tested.push_back(s.tested[i]);
        assay.responding.push_back(s.responding[i]);
    }
    double f = 0;
    plain::ownMaximum(s, s.responding, &f);
    FigureBudget budget(1e12);
    const std::optional<double> fast = exactGoodnessOfFitP(assay, f, budget);
    ASSERT_TRUE(fast);
    EXPECT_TRUE(relativelyNear(*fast, plain::goodnessOfFit(s, f), 1e-9));
}

// Twelve doses of 96 wells (5.8e23 outcomes): the probability stays a
// probability and counts the observed outcome itself.
TEST(SmallAssay, GoodnessOfFitOfTwelveDosesOf96WellsIsExact) {
    PooledAssay assay;
    const double responding[] = {0, 0, 0, 1, 0, 4, 10, 16, 47, 80, 96, 96};
    for (int i = 0; i < 12; ++i) {
        assay.dose.push_back(20000 / std::pow(3.0, 11 - i));
        assay.tested.push_back(96);
        assay.responding.push_back(responding[i]);
    }
    const double f = std::exp(outcomeMaximum(assay, assay.responding, -9, 1e-14).a);
    FigureBudget budget(kExactFigureWork);
    const std::optional<double> p = exactGoodnessOfFitP(assay, f, budget);
    ASSERT_TRUE(p);
    EXPECT_GT(*p, 0);
    EXPECT_LE(*p, 1);
    // Sampled, the same to within its sampling error, which it gives.
    FigureBudget sampling(kSampledFigureWork);
    const std::optional<SampledProbability> sampled = sampledGoodnessOfFitP(assay, f, 20000, 7, sampling);
    ASSERT_TRUE(sampled);
    EXPECT_DOUBLE_EQ(sampled->standardError, std::sqrt(sampled->p * (1 - sampled->p) / 20000));
    EXPECT_NEAR(sampled->p, *p, 4 * sampled->standardError);
}

// Above the exact limits the same search runs on sampled p: within the
// sampling error of the exact ends (36, 36, 6 and 6 wells).
TEST(SmallAssay, SampledIntervalIsNearTheExactOne) {
    PooledAssay assay;
    assay.dose = {25000, 100000, 500000, 2500000};
    assay.tested = {6, 6, 36, 36};
    assay.responding = {0, 1, 9, 30};
    const double f = std::exp(outcomeMaximum(assay, assay.responding, -14, 1e-14).a);
    FigureBudget budget(1e12);
    const std::optional<OrderingInterval> exact = exactOrderingInterval(assay, f, budget);
    ASSERT_TRUE(exact);
    EXPECT_FALSE(exact->sampled);
    EXPECT_FALSE(exact->lowerStandardError || exact->upperStandardError);
    FigureBudget sampling(kSampledFigureWork);
    const std::optional<OrderingInterval> sampled = sampledOrderingInterval(assay, f, 4000, 11, sampling);
    ASSERT_TRUE(sampled);
    EXPECT_TRUE(sampled->sampled);
    // Within 3 of its own standard errors of the exact ends.
    ASSERT_TRUE(sampled->lowerStandardError && sampled->upperStandardError);
    EXPECT_NEAR(sampled->lowerProportion, exact->lowerProportion, 3 * *sampled->lowerStandardError);
    EXPECT_NEAR(sampled->upperProportion, exact->upperProportion, 3 * *sampled->upperStandardError);
    // A budget the search passes gives nothing rather than a guess.
    FigureBudget small(1e4);
    EXPECT_FALSE(exactOrderingInterval(assay, f, small));
    FigureBudget tooSmall(1e4);
    EXPECT_FALSE(sampledOrderingInterval(assay, f, 4000, 11, tooSmall));
}

}  // namespace
}  // namespace titrex
