#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "chart_rows.h"
#include "engine/estimator.h"
#include "plot/chart.h"
#include "plot/model_check_panel.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::analysisOf;
using testing::kWorkedExample;
using testing::Row;

Chart chartOf(const std::vector<ChartAnalysis>& analyses) { return buildChart(analyses); }

// Looks for a line that equals the text in full; a part of a line does not count, nor does it
// matter whether the line is a heading. An empty panel gives false.
bool holds(const std::vector<PanelLine>& panel, const std::string& text) {
    return std::any_of(panel.begin(), panel.end(), [&](const PanelLine& line) { return line.text == text; });
}

// Used after << in the expectations, where it is evaluated only on failure, so that a missing line
// is reported with the whole text of the chart.
std::string panelDump(const Chart& chart) { return chartText(chart); }

// Every text of the chart, for the checks that hold of them all.
std::vector<std::string> chartTexts(const Chart& chart) {
    std::vector<std::string> texts = {chart.title, chart.x.caption, chart.y.caption};
    for (const PanelLine& line : chart.panel) texts.push_back(line.text);
    for (const LegendEntry& entry : chart.legend) texts.push_back(entry.text);
    for (const AxisTick& tick : chart.x.ticks) texts.push_back(tick.label);
    for (const AxisTick& tick : chart.y.ticks) texts.push_back(tick.label);
    return texts;
}

// A number that is none ("inf", "nan") or one in the C library's exponent
// form ("5.82622e+14") beside the chart's own "5.83 × 10¹⁴".
bool showsAForeignNumber(const std::string& text) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const std::string word : {"inf", "nan"})
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            if ((at == 0 || !letter(text[at - 1])) &&
                (at + word.size() == text.size() || !letter(text[at + word.size()])))
                return true;
    for (std::size_t at = text.find('e'); at != std::string::npos; at = text.find('e', at + 1))
        if (at > 0 && at + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[at - 1])) &&
            (text[at + 1] == '+' || text[at + 1] == '-') && std::isdigit(static_cast<unsigned char>(text[at + 2])))
            return true;
    return false;
}

// R 4.2.2, statmod 1.5.0: elda(c(20, 14, 8, 4), c(1000, 500, 250, 125), rep(24, 4))$CI gives the
// frequencies 795.316879698635 (lower), 586.181713513421 (estimate), 432.040372873429 (upper).
constexpr double kEldaEstimate = 586.181713513421;
// The lower bound has the larger number because these are the N of "1 in N": 1 in 795 is a smaller
// frequency than 1 in 432.
constexpr double kEldaLower = 795.316879698635;
constexpr double kEldaUpper = 432.040372873429;

// Follows four rows to their points: the order is reversed, the responses become wells that did
// not respond, and the height is the natural logarithm of their fraction.
TEST(Chart, TheWorkedExampleIsFourPointsInIncreasingDoseAtTheirLogFractions) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)});
    ASSERT_EQ(chart.series.size(), 1u);
    const std::vector<ChartPoint>& points = chart.series[0].points;
    ASSERT_EQ(points.size(), 4u);
    const double doses[] = {125, 250, 500, 1000};
    // Tested less responses, in rising dose: 24 - 4 = 20, 24 - 8 = 16, 24 - 14 = 10 and 24 - 20 =
    // 4. Their log fractions are about -0.18, -0.41, -0.88 and -1.79.
    const double notResponding[] = {20, 16, 10, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(doses[i]);
        EXPECT_EQ(points[i].dose, doses[i]);
        EXPECT_EQ(points[i].wells, 24);
        EXPECT_EQ(points[i].nonResponding, notResponding[i]);
        // The fraction is optional, so it has to be asserted before the next lines read it; a
        // failed ASSERT leaves the test.
        ASSERT_TRUE(points[i].logFraction.has_value());
        EXPECT_NEAR(*points[i].logFraction, std::log(notResponding[i] / 24), 1e-15);
        // An ordinary point is drawn exactly at its log fraction. The two values part only for a
        // dose without one, which gets a place in the triangles' row.
        EXPECT_EQ(points[i].drawnY, *points[i].logFraction);
        EXPECT_EQ(points[i].marker, ChartMarker::kPoint);
    }
}

TEST(Chart, TheWorkedExampleSlopesAgreeWithStatmodsElda) {
    // The slopes are copied out, as the chart is a temporary that is gone after this statement; a
    // reference into its series would dangle.
    const ChartSlopes slopes = chartOf({analysisOf(kWorkedExample)}).series[0].slopes;
    ASSERT_TRUE(slopes.fit && slopes.lowerProportion95 && slopes.upperProportion95);
    // A fitted analysis has a slope and two bounds but no one-sided bound; the test without
    // responses checks the reverse.
    EXPECT_FALSE(slopes.oneSidedBound95);
    // The estimates agree to 4e-10; the bounds to some 6e-6, as the report's
    // take z = 1.96 and elda's qnorm(0.975) = 1.959964.
    EXPECT_NEAR(*slopes.fit * -kEldaEstimate, 1, 1e-8);
    // A slope is minus a frequency, so -1/795.3 times -795.3 is 1. Comparing the product with 1
    // makes the tolerance a relative error, the same for every N.
    EXPECT_NEAR(*slopes.lowerProportion95 * -kEldaLower, 1, 1e-5);
    EXPECT_NEAR(*slopes.upperProportion95 * -kEldaUpper, 1, 1e-5);
}

// The numbers after "1 in" are rounded to whole ones, 586.18 to 586 and 795.3 to 795, and the
// interval starts with the lower frequency, joined to the upper by an en dash.
TEST(Chart, TheTitleIsTheReportsFrequencyAndInterval) {
    EXPECT_EQ(chartOf({analysisOf(kWorkedExample)}).title, "1 in 586 (95%: 1 in 795 \u2013 1 in 432)");
}

TEST(Chart, TheWorkedExampleHasRoundTicksFromZeroDoseAndFromLnOneDown) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)});
    // The axis must begin at exactly 0, since the lines start from the origin.
    EXPECT_EQ(chart.x.min, 0);
    // There is some room to the right of the largest dose, but less than a tenth of it, so that
    // the next tick, 1200, stays off the axis.
    EXPECT_GT(chart.x.max, 1000);
    EXPECT_LT(chart.x.max, 1100);
    std::vector<std::string> xLabels, yLabels;
    for (const AxisTick& tick : chart.x.ticks) xLabels.push_back(tick.label);
    for (const AxisTick& tick : chart.y.ticks) yLabels.push_back(tick.label);
    EXPECT_EQ(xLabels, (std::vector<std::string>{"0", "200", "400", "600", "800", "1000"}));
    // All labels of an axis carry the same number of decimals, hence "0.0", and negative ones
    // start with the minus sign U+2212, not with a hyphen.
    EXPECT_EQ(yLabels, (std::vector<std::string>{"\u22121.5", "\u22121.0", "\u22120.5", "0.0"}));
    EXPECT_EQ(chart.x.caption, "Dose");
    // Every point inside the ranges, ln 1 = 0 too.
    EXPECT_LT(chart.y.min, std::log(4.0 / 24));
    EXPECT_GT(chart.y.max, 0);
}

// The lowest point, ln(2/24) = -2.48, lies just above the tick -2.5, which
// the axis shows; the triangles' row below the lowest point carries none.
TEST(Chart, TheLowestPointHasATickBelowItAndTheTrianglesNone) {
    const std::vector<Row> rows = {{40000, 22, 24}, {20000, 17, 24}, {10000, 11, 24}, {5000, 6, 24}, {2500, 3, 24}};
    const Chart chart = chartOf({analysisOf(rows)});
    ASSERT_FALSE(chart.y.ticks.empty());
    EXPECT_EQ(chart.y.ticks.front().label, "\u22122.5");
    // The axis reaches below its lowest tick, so -2.5 is drawn inside the plot rather than on its
    // edge.
    EXPECT_GT(chart.y.ticks.front().value, chart.y.min);

    // The lowest figure, the line's -1.12 at 20000, lies above the tick -1.2
    // by less than the bottom room: -1.2 would stand below the triangles.
    const std::vector<Row> withTriangles = {{40000, 100, 100}, {20000, 60, 100}, {10000, 32, 100}};
    const Chart triangles = chartOf({analysisOf(withTriangles)});
    // Zero stands for "no triangle found". A real row lies below 0, so the assertion after the
    // loop stops the test before ticks are compared with a row that does not exist.
    double triangleRow = 0;
    for (const ChartPoint& p : triangles.series[0].points)
        if (p.marker == ChartMarker::kAllResponded) triangleRow = p.drawnY;
    ASSERT_LT(triangleRow, 0);
    for (const AxisTick& tick : triangles.y.ticks) EXPECT_GT(tick.value, triangleRow) << tick.label;
}

// The title's frequency either side of half a cell: below it the
// report's "###,###" would write nothing, so three decimals; above it the
// grouped whole number, commas and all. One well at a dose where every well
// responded bounds f by 1 - exp(-f d) = 0.05; no response in 24 wells by
// exp(-24 f d) = 0.05.
TEST(Chart, TheTitlesFrequencyEitherSideOfHalfACell) {
    const auto allOfOne = [](double cells) { return analysisOf({{cells * -std::log(0.95), 1, 1}}); };
    EXPECT_EQ(chartOf({allOfOne(0.4)}).title, "Every well responded: at least 1 in 0.400 (one-sided 95%)");
    EXPECT_EQ(chartOf({allOfOne(0.6)}).title, "Every well responded: at least 1 in 1 (one-sided 95%)");
    const Chart large = chartOf({analysisOf({{1234567.8 * -std::log(0.05) / 24, 0, 24}})});
    EXPECT_EQ(large.title, "No well responded: at most 1 in 1,234,568 (one-sided 95%)");
}

// The lowest point, ln(13/48) = -1.31 at 200, with the line's -1.86 at that
// dose below it: -1.5 is the lowest tick that has a value; the row of the
// triangle (400, every well responding) has none.
TEST(Chart, TheLowestLabelledTickIsMinusOnePointFiveAndTheTrianglesRowHasNone) {
    const Chart chart = chartOf({analysisOf({{400, 6, 6}, {200, 41, 48}, {100, 28, 48}})});
    ASSERT_FALSE(chart.y.ticks.empty());
    EXPECT_EQ(chart.y.ticks.front().label, "\u22121.5");
    const ChartPoint& triangle = chart.series[0].points.back();
    ASSERT_EQ(triangle.marker, ChartMarker::kAllResponded);
    for (const AxisTick& tick : chart.y.ticks) EXPECT_GT(tick.value, triangle.drawnY) << tick.label;
}

// Every well responding: only the bound's line has a value, and the y range
// reaches it at the largest dose, so that it is seen across the plot.
TEST(Chart, EveryWellRespondingReachesTheBoundsLineAtTheLargestDose) {
    const Chart chart = chartOf({analysisOf({{400, 12, 12}, {200, 12, 12}, {100, 12, 12}})});
    const ChartSeries& series = chart.series[0];
    ASSERT_TRUE(series.slopes.oneSidedBound95);
    EXPECT_LT(chart.y.min, *series.slopes.oneSidedBound95 * 400);
    ASSERT_EQ(series.lines.size(), 1u);
    EXPECT_GE(series.lines[0].to.x, 400);
}

TEST(Chart, TheLinesRunFromTheOriginUntilTheyLeaveThePlot) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)});
    const ChartSeries& series = chart.series[0];
    ASSERT_EQ(series.lines.size(), 3u);
    for (const ChartLine& line : series.lines) {
        SCOPED_TRACE(static_cast<int>(line.kind));
        EXPECT_EQ(line.from.x, 0);
        EXPECT_EQ(line.from.y, 0);
        EXPECT_DOUBLE_EQ(line.to.y, line.slope * line.to.x);
        // It ends on the right edge or on the bottom edge, whichever it meets first.
        const bool right = line.to.x == chart.x.max && line.to.y >= chart.y.min;
        const bool bottom = std::fabs(line.to.y - chart.y.min) < 1e-12 && line.to.x <= chart.x.max;
        EXPECT_TRUE(right || bottom) << line.to.x << ", " << line.to.y;
        EXPECT_EQ(line.dash, line.kind == ChartLineKind::kFit ? ChartDash::kSolid : ChartDash::kShortDash);
    }
    EXPECT_EQ(series.lines[0].kind, ChartLineKind::kFit);
}

TEST(Chart, RowsOfOneDoseArePooledIntoOnePoint) {
    // The two rows of dose 100 are kept apart by another dose, so pooling has to work for rows
    // that are not neighbours.
    const Chart chart = chartOf({analysisOf({{100, 3, 10}, {200, 12, 20}, {100, 5, 10}, {50, 1, 8}})});
    const std::vector<ChartPoint>& points = chart.series[0].points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].dose, 50);
    EXPECT_EQ(points[1].dose, 100);
    EXPECT_EQ(points[2].dose, 200);
    EXPECT_EQ(points[1].wells, 20);
    // Wells are added before the logarithm is taken: 7 + 5 = 12 of 20 gives ln 0.6 = -0.511. The
    // mean of ln 0.7 and ln 0.5 would be -0.525.
    EXPECT_EQ(points[1].nonResponding, 12);
    EXPECT_NEAR(*points[1].logFraction, std::log(12.0 / 20), 1e-15);
    EXPECT_NEAR(*points[0].logFraction, std::log(7.0 / 8), 1e-15);
}

TEST(Chart, ADoseWhereEveryWellRespondedIsATriangleInTheBottomRow) {
    const Chart chart = chartOf({analysisOf({{1000, 24, 24}, {300, 20, 24}, {100, 9, 24}, {30, 3, 24}})});
    const std::vector<ChartPoint>& points = chart.series[0].points;
    ASSERT_EQ(points.size(), 4u);
    const ChartPoint& all = points.back();
    EXPECT_EQ(all.dose, 1000);
    EXPECT_EQ(all.marker, ChartMarker::kAllResponded);
    EXPECT_FALSE(all.logFraction.has_value());
    EXPECT_EQ(all.nonResponding, 0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) EXPECT_LT(all.drawnY, points[i].drawnY);
    EXPECT_GT(all.drawnY, chart.y.min);
    EXPECT_EQ(chart.legend[1].symbol, LegendSymbol::kTriangleDown);
}

// The bound where no well responded, solved by hand: exp(-f sum T d) = 0.05.
TEST(Chart, NoResponsesDrawTheExactUpperBoundInsteadOfAFit) {
    const Chart chart = chartOf({analysisOf({{10, 0, 24}, {20, 0, 24}})});
    ASSERT_EQ(chart.series.size(), 1u);
    const ChartSeries& series = chart.series[0];
    EXPECT_EQ(series.fit, ChartedFit::kNoResponses);
    const double bound = -std::log(0.05) / (24 * 10 + 24 * 20);  // 1 in 240.3
    ASSERT_TRUE(series.slopes.oneSidedBound95);
    EXPECT_NEAR(*series.slopes.oneSidedBound95, -bound, 1e-15);
    EXPECT_FALSE(series.slopes.fit || series.slopes.lowerProportion95 || series.slopes.upperProportion95);
    ASSERT_EQ(series.lines.size(), 1u);
    EXPECT_EQ(series.lines[0].dash, ChartDash::kShortDash);
    for (const ChartPoint& p : series.points) EXPECT_EQ(*p.logFraction, 0);
    EXPECT_EQ(chart.title, "No well responded: at most 1 in 240 (one-sided 95%)");
    EXPECT_TRUE(holds(chart.panel, "Exact one-sided 95% bound: at most 1 in 240")) << panelDump(chart);
    EXPECT_LT(chart.y.min, -bound * 20);  // the line is seen to its largest dose
}

// The bound where every well responded, solved here by bisection on
// T ln(1 - exp(-f d)) summed = ln 0.05, which rises with f.
double allRespondingBound(const std::vector<Row>& rows) {
    // A well at dose d responds with probability 1 - exp(-f d), and the logarithms add up over the
    // wells. Subtracting ln 0.05 puts the bound at the zero of this function. log1p keeps its
    // precision where exp(-f d) is tiny.
    const auto logChance = [&](double f) {
        double sum = 0;
        for (const Row& r : rows) sum += r.tested * std::log1p(-std::exp(-f * r.dose));
        return sum - std::log(0.05);
    };
    // The bracket spans fifteen powers of ten. Its lower end must be above 0, because the middle
    // is a geometric mean.
    double lo = 1e-12, hi = 1e3;
    for (int i = 0; i < 200; ++i) {
        // The geometric mean halves the bracket on a logarithmic scale; the first middle is about
        // 3.2e-5. A negative value means that f is still too small, so the lower end moves up,
        // otherwise the upper end moves down. The fixed 200 halvings go far beyond double
        // precision, so no stopping test is needed.
        const double mid = std::sqrt(lo * hi);
        (logChance(mid) < 0 ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

TEST(Chart, EveryWellRespondingDrawsTheExactLowerBoundAndTrianglesOnly) {
    const std::vector<Row> rows = {{400, 12, 12}, {200, 12, 12}, {100, 12, 12}};
    const Chart chart = chartOf({analysisOf(rows)});
    ASSERT_EQ(chart.series.size(), 1u);
    const ChartSeries& series = chart.series[0];
    EXPECT_EQ(series.fit, ChartedFit::kAllResponding);
    const double bound = allRespondingBound(rows);
    // A ratio against 1, as both sides come from numerical solving and only their relative
    // difference means something.
    EXPECT_NEAR(*series.slopes.oneSidedBound95 / -bound, 1, 1e-8);
    for (const ChartPoint& p : series.points) {
        EXPECT_EQ(p.marker, ChartMarker::kAllResponded);
        EXPECT_GT(p.drawnY, chart.y.min);
    }
    // The number comes from the bisection above, but its wording from the program's own formatter,
    // so this test checks the bound and the sentence around it, not the rounding.
    const std::string frequency = frequencyText(bound);
    EXPECT_EQ(chart.title, "Every well responded: at least " + frequency + " (one-sided 95%)");
    EXPECT_TRUE(holds(chart.panel, "Exact one-sided 95% bound: at least " + frequency)) << panelDump(chart);
}

TEST(Chart, RowsThatNeitherFitNorHaveABoundAreLeftOut) {
    ChartAnalysis refused;  // refused for another reason: no result, some wells responding
    refused.rows.rows = {{100, 3, 24}, {200, 7, 24}};
    // Some wells respond and some do not, so neither one-sided bound applies, and without a result
    // there is no slope to draw.
    EXPECT_EQ(chartedFit(refused), ChartedFit::kNone);
    EXPECT_TRUE(chartOf({refused}).series.empty());
    // A left-out analysis leaves no empty series behind and does not keep the others from being
    // drawn.
    EXPECT_EQ(chartOf({refused, analysisOf(kWorkedExample)}).series.size(), 1u);
}

TEST(Chart, SeveralAnalysesShareOnePlotWithAColourAndALegendEntryEach) {
    const Chart chart =
        chartOf({analysisOf(kWorkedExample, "Spleen"), analysisOf({{1e4, 20, 24}, {3e3, 9, 24}, {1e3, 3, 24}}, ""),
                 analysisOf({{100, 0, 24}})});
    ASSERT_EQ(chart.series.size(), 3u);
    EXPECT_EQ(chart.series[0].label, "Spleen");
    // An analysis with neither name nor source is called after its place in the list, counted from
    // 1.
    EXPECT_EQ(chart.series[1].label, "Analysis 2");
    EXPECT_NE(chart.series[0].colour, chart.series[1].colour);
    EXPECT_NE(chart.series[1].colour, chart.series[2].colour);
    EXPECT_EQ(chart.legend[0].text, "Spleen");
    EXPECT_EQ(chart.legend[0].symbol, LegendSymbol::kSeries);
    EXPECT_EQ(chart.legend[0].colour, chart.series[0].colour);
    EXPECT_EQ(chart.legend[2].colour, chart.series[2].colour);
    // With several analyses the title gives their number alone; the figures move into the panel.
    EXPECT_EQ(chart.title, "Single-hit fits of 3 analyses");
    // One axis for all: the largest dose of any of them.
    EXPECT_GT(chart.x.max, 1e4);
    EXPECT_EQ(chart.x.caption, "Dose");
    // Each analysis has its own block of checks, headed by its name, its
    // figures first: the title cannot hold them all.
    ASSERT_GE(chart.panel.size(), 2u);
    EXPECT_EQ(chart.panel[0].text, "Spleen");
    EXPECT_TRUE(chart.panel[0].heading);
    EXPECT_EQ(chart.panel[1].text, "1 in 586 (95%: 1 in 795 \u2013 1 in 432)");
    EXPECT_TRUE(holds(chart.panel, "Analysis 2"));
    // The third analysis has 24 wells at dose 100 and no response: 2400 / 2.996 = 801.
    EXPECT_TRUE(holds(chart.panel, "at most 1 in 801 (one-sided 95%)")) << panelDump(chart);
}

TEST(Chart, AnAnalysisWithoutANameIsLabelledByItsFilesBaseName) {
    ChartAnalysis named = analysisOf(kWorkedExample, "Spleen"), unnamed = analysisOf(kWorkedExample);
    // Both get the same source, which shows that a name goes before the file and that the folders
    // are cut off.
    named.source = unnamed.source = "/data/assays/thymus.csv";
    const Chart chart = chartOf({named, unnamed});
    EXPECT_EQ(chart.series[0].label, "Spleen");
    EXPECT_EQ(chart.series[1].label, "thymus.csv");
}

TEST(Chart, LargeDosesAreLabelledInAPowerOfTenThatTheCaptionNames) {
    const Chart chart = chartOf({analysisOf({{3e6, 20, 24}, {1e6, 10, 24}, {3e5, 4, 24}})});
    EXPECT_EQ(chart.x.caption, "Dose (\u00d710\u2076)");
    ASSERT_FALSE(chart.x.ticks.empty());
    EXPECT_EQ(chart.x.ticks.back().label, "3");
    // Only the label is scaled. The value stays in real doses, as the points and lines use it for
    // their position.
    EXPECT_EQ(chart.x.ticks.back().value, 3e6);
}

// The panel of the worked example: --json's figures of the same rows
// (analyze --json: exactPearsonP 0.98306, exactDevianceP 0.98238, the
// profile interval 1 in 806.95 to 1 in 436.33, slope 1.0886 with S.E.
// 0.22901 and likelihood-ratio p 0.69584; 96 wells, a small assay: the
// bias-corrected frequency 593.50, the exact goodness-of-fit probability 1
// (the observed counts are the likeliest at the estimate) and the exact
// interval 1 in 807.86 to 1 in 436.01), as the panel writes them.
TEST(Chart, ThePanelGivesTheModelChecksOfTheWorkedExample) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)});
    // The report's chi-square tests and the exact test of fit are named
    // apart: they are different tests, and only the second is exact. A p
    // is held to its value by no-break spaces.
    const std::vector<std::string> expected = {
        "Model checks",
        "Report\u2019s Pearson chi-square: p\u00a0=\u00a00.983",
        "Report\u2019s deviance chi-square: p\u00a0=\u00a00.982",
        "The report\u2019s two chi-square tests of fit, their p-values computed in full; below 0.05 the rows "
        "scatter about the line more than chance explains.",
        "Profile-likelihood 95%: 1 in 807 \u2013 1 in 436",
        "Unit slope: b = 1.089, S.E. 0.229, likelihood-ratio p\u00a0=\u00a00.696",
        "No evidence against a slope of 1 (p \u2265 0.05): the rows agree with one cell being enough to make a "
        "well respond, as the single-hit model assumes.",
        "Small assay (96 wells): the exact figures below suit it best.",
        "Bias-corrected estimate: 1 in 593",
        "The estimate less its first-order bias, which few wells make large.",
        "Exact test of fit, over every outcome: p\u00a0=\u00a01.00",
        "A test of its own, without the chi-square approximation: the chance, if the fit is right, of rows as "
        "unlikely as these; below 0.05 they are worth repeating.",
        "Exact 95%: 1 in 808 \u2013 1 in 436",
        "An interval that keeps its 95% coverage however few the wells.",
    };
    std::vector<std::string> texts;
    for (const PanelLine& line : chart.panel) texts.push_back(line.text);
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(chart.panel[0].heading);
    EXPECT_TRUE(
        chartText(chart).starts_with(chart.title + "\r\n\r\nModel checks\r\nReport\u2019s Pearson chi-square: "))
        << chartText(chart);
}

// Each case gives rows and the one line expected for them. Its name is turned into a test name by
// testNameFromText, since GoogleTest allows no spaces there.
struct SlopeCase {
    const char* name;
    std::vector<Row> rows;
    const char* reading;  // the panel line that reads the slope
};

class SlopeReading : public ::testing::TestWithParam<SlopeCase> {};

// Covers a slope that agrees with 1, one above it and one below it, and two that cannot be judged:
// two rows of one dose have no spread to take a slope from, and a single row leaves nothing to
// test the fit against.
TEST_P(SlopeReading, ThePanelSaysWhatTheSlopeMeans) {
    const Chart chart = chartOf({analysisOf(GetParam().rows)});
    EXPECT_TRUE(holds(chart.panel, GetParam().reading)) << panelDump(chart);
}

// The slopes from R 4.2.2: glm(cbind(r, t - r) ~ log(d), binomial(link = "cloglog")) and elda's
// likelihood-ratio test (test.unit.slope = TRUE): 1.545 with p = 0.0022 for the second case; the
// third is the statistics tests' "slope one half" (0.502, p = 3.3e-15).
INSTANTIATE_TEST_SUITE_P(
    Cases, SlopeReading,
    ::testing::Values(
        SlopeCase{"worked example", kWorkedExample,
                  "No evidence against a slope of 1 (p \u2265 0.05): the rows agree with one cell being enough to "
                  "make a well respond, as the single-hit model assumes."},
        SlopeCase{"two cells a well",
                  {{50, 4, 48}, {100, 13, 48}, {200, 29, 48}, {400, 44, 48}},
                  "The slope is above 1 (p < 0.05): more than one cell may have to act together for a well to "
                  "respond."},
        SlopeCase{"slope one half",
                  {{10, 10, 48}, {30, 15, 48}, {100, 24, 48}, {300, 34, 48}, {1000, 43, 48}, {3000, 47, 48}},
                  "The slope is below 1 (p < 0.05): the cells may differ among themselves, or other cells may "
                  "interfere with the response at the higher doses."},
        SlopeCase{"one distinct dose",
                  {{100, 5, 24}, {100, 7, 24}},
                  "Unit slope: not testable: one distinct dose: there is no slope to estimate."},
        SlopeCase{"one row", {{100, 12, 24}}, "Goodness of fit: not tested on one row."}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// No responses in 48 wells: the estimate is 0 and the exact interval reaches
// down to it; --json's figures of the same rows give the upper end 1 in
// 230.19 and the note on why there is no bias to correct.
TEST(Chart, ASmallAssayWithoutResponsesHasItsExactFiguresAndTheirNote) {
    const Chart chart = chartOf({analysisOf({{10, 0, 24}, {20, 0, 24}})});
    // An estimate of 0 has no bias to correct: not a corrected estimate of 0.
    EXPECT_TRUE(holds(chart.panel, "Bias-corrected estimate: not applicable: no well responded.")) << panelDump(chart);
    EXPECT_TRUE(
        holds(chart.panel, "Exact test of fit: not informative: at an estimate of 0 no other outcome is possible."))
        << panelDump(chart);
    EXPECT_TRUE(holds(chart.panel, "Exact 95%: up to 1 in 230")) << panelDump(chart);
    EXPECT_TRUE(holds(chart.panel,
                      "No well responded: the estimate is 0, which has no bias to correct, and at 0 no "
                      "other outcome is possible, so the goodness-of-fit probability is 1."))
        << panelDump(chart);
}

bool holdsStart(const std::vector<PanelLine>& panel, const std::string& start) {
    return std::any_of(panel.begin(), panel.end(), [&](const PanelLine& line) { return line.text.starts_with(start); });
}

// One dose: the exact test pools the rows of a dose, so its p is always 1,
// which says nothing: the panel says that rather than "p = 1.00".
TEST(Chart, WithOneDoseTheExactTestOfFitIsSaidToBeUninformativeAndGivesNoP) {
    for (const std::vector<Row>& rows :
         {std::vector<Row>{{100, 12, 24}}, std::vector<Row>{{100, 5, 24}, {100, 7, 24}}}) {
        const Chart chart = chartOf({analysisOf(rows)});
        EXPECT_TRUE(holds(chart.panel,
                          "Exact test of fit: not informative with one dose: it pools the rows of a dose, so its p "
                          "is always 1."))
            << panelDump(chart);
        EXPECT_FALSE(holdsStart(chart.panel, "Exact test of fit, over every outcome")) << panelDump(chart);
    }
}

// Every well responding: the exact interval runs up to where proportions
// end; the panel says it has no upper end there rather than giving "1 in 1"
// as an end beside a note that calls it unbounded.
TEST(Chart, EveryWellRespondingGivesAnExactIntervalWithNoUpperEnd) {
    const Chart chart = chartOf({analysisOf({{400, 12, 12}, {200, 12, 12}, {100, 12, 12}})});
    EXPECT_TRUE(holds(chart.panel, "Exact 95%: at least 1 in 61, with no upper end short of 1 in 1 (every cell)"))
        << panelDump(chart);
    for (const PanelLine& line : chart.panel)
        EXPECT_EQ(line.text.find("\u2013 1 in 1 "), std::string::npos) << line.text;
}

// Twelve doses of 16 wells: 17^12 = 5.8 x 10^14 outcomes, whose note the
// panel writes in its own powers of ten.
TEST(Chart, ThePanelWritesTheNotesNumbersInItsOwnStyle) {
    std::vector<Row> rows;
    for (int i = 0; i < 12; ++i) rows.push_back({10.0 * (i + 1), static_cast<double>(i + 2), 16});
    const Chart chart = chartOf({analysisOf(rows)});
    bool said = false;
    for (const PanelLine& line : chart.panel) {
        EXPECT_FALSE(showsAForeignNumber(line.text)) << line.text;
        said = said || line.text.find("5.83\u00a0\u00d7\u00a010\u00b9\u2074 outcomes") != std::string::npos;
    }
    EXPECT_TRUE(said) << panelDump(chart);
    // An interval estimated from samples is said to be about where it is.
    EXPECT_TRUE(holdsStart(chart.panel, "Exact 95% (sampled): about 1 in ")) << panelDump(chart);
}

// The report's estimate stopped at 1 in 1: the panel says first what that
// usually means.
TEST(Chart, AnEstimateAtItsBoundSaysTheDosesSeemBelowOneCellAWell) {
    ChartAnalysis atBound;
    atBound.rows.rows = {{0.5, 20, 24}, {1, 23, 24}};
    atBound.result = fitSingleHit(atBound.rows, [](int) { return 100; });
    ASSERT_TRUE(atBound.result);
    ASSERT_EQ(atBound.result->proportion, 1);
    const Chart chart = chartOf({atBound});
    ASSERT_GE(chart.panel.size(), 2u);
    EXPECT_EQ(chart.panel[1].text,
              "The estimate stops at its bound, a proportion of 1 (1 in 1): the doses seem to be below one cell a "
              "well. The dose counts the cells (or units of the material) put in each well, not a dilution factor "
              "or a volume.");
    // Once: not again among the small assay's notes.
    EXPECT_EQ(std::count_if(chart.panel.begin(), chart.panel.end(),
                            [](const PanelLine& line) {
                                return line.text.find("below one cell") != std::string::npos;
                            }),
              1);
    EXPECT_FALSE(holdsStart(chartOf({analysisOf(kWorkedExample)}).panel, "The estimate stops at its bound"));
}

TEST(Chart, AnAssayOf200WellsOrMoreHasNoSmallAssayFigures) {
    // Four doses of 50 wells make exactly 200, so the limit itself already counts as large enough.
    const Chart chart = chartOf({analysisOf({{1000, 42, 50}, {500, 29, 50}, {250, 17, 50}, {125, 9, 50}})});
    // Checked by its beginning, because the line goes on with the number of wells.
    for (const PanelLine& line : chart.panel) EXPECT_FALSE(line.text.starts_with("Small assay")) << line.text;
    EXPECT_FALSE(holds(chart.panel, "An interval that keeps its 95% coverage however few the wells."));
}

TEST(Chart, TheSlopeLineOfTheSecondSlopeCaseGivesRsFigures) {
    const Chart chart = chartOf({analysisOf({{50, 4, 48}, {100, 13, 48}, {200, 29, 48}, {400, 44, 48}})});
    EXPECT_TRUE(holds(chart.panel, "Unit slope: b = 1.545, S.E. 0.191, likelihood-ratio p\u00a0=\u00a00.00222"))
        << panelDump(chart);
}

struct FarApartCase {
    const char* name;
    std::vector<Row> rows;
};

class FarApartDoses : public ::testing::TestWithParam<FarApartCase> {};

// Doses hundreds of powers of ten apart leave the slope's information 0 and
// its standard error no number: the chart is still drawn, and the slope
// block says the slope was not tested, and why.
TEST_P(FarApartDoses, AreChartedWithTheSlopeNotTestableAndNoNumberThatIsNone) {
    Chart chart;
    ASSERT_NO_THROW(chart = chartOf({analysisOf(GetParam().rows)}));
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_TRUE(chart.leftOut.empty());
    bool slopeSaid = false;
    for (const PanelLine& line : chart.panel)
        slopeSaid = slopeSaid || line.text.starts_with("Unit slope: not testable: ");
    EXPECT_TRUE(slopeSaid) << panelDump(chart);
    for (const std::string& text : chartTexts(chart)) EXPECT_FALSE(showsAForeignNumber(text)) << text;
    EXPECT_TRUE(std::isfinite(chart.x.max) && std::isfinite(chart.y.min));
}

INSTANTIATE_TEST_SUITE_P(Cases, FarApartDoses,
                         ::testing::Values(FarApartCase{"ten to 200 either side", {{1e200, 1, 2}, {1e-200, 1, 2}}},
                                           FarApartCase{"ten to 165 either side", {{1e165, 1, 2}, {1e-165, 1, 2}}},
                                           FarApartCase{"ten to 170 either side", {{1e170, 1, 2}, {1e-170, 1, 2}}}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// Doses times wells past what a double holds: that analysis is left out and
// named with the reason, and the others are charted.
TEST(Chart, AnAnalysisWhoseTotalDoseOverflowsIsLeftOutAndNamedWhileTheOthersAreCharted) {
    Chart chart;
    ASSERT_NO_THROW(chart = chartOf({analysisOf(kWorkedExample, "Spleen"), analysisOf({{1e308, 0, 2}}, "Huge"),
                                     analysisOf({{1e308, 2, 2}}, "Huger")}));
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].label, "Spleen");
    EXPECT_EQ(chart.series[0].analysis, 0u);
    ASSERT_EQ(chart.leftOut.size(), 2u);
    EXPECT_EQ(chart.leftOut[0].analysis, 1u);
    EXPECT_EQ(chart.leftOut[1].analysis, 2u);
    EXPECT_EQ(chart.leftOut[0].reason,
              "its doses times their wells add up to more than 10\u00b3\u2070\u2077, too large to compute with");
    for (const std::string& text : chartTexts(chart)) EXPECT_FALSE(showsAForeignNumber(text)) << text;
}

// The frequency of a proportion too small for its reciprocal, or of none.
TEST(Chart, AFrequencyPastWhatADoubleHoldsIsSaidInWords) {
    EXPECT_EQ(frequencyText(0), "1 in more than 10\u00b3\u2070\u2078");
    EXPECT_EQ(frequencyText(1e-320), "1 in more than 10\u00b3\u2070\u2078");
    EXPECT_EQ(frequencyText(4e-19), "1 in 2.50\u00a0\u00d7\u00a010\u00b9\u2078");
    EXPECT_EQ(frequencyText(1.0 / 12345), "1 in 12,345");
}

// An empty scaleNote means that the labels show the doses as they are; otherwise it is the power
// of ten by which they have to be multiplied.
struct TickCase {
    const char* name;
    double low, high;
    std::vector<std::string> labels;
    const char* scaleNote;
};

class RoundTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(RoundTicks, AreMultiplesOfOneTwoOrFiveInsideTheRange) {
    const TickCase& c = GetParam();
    // Five is a wish, not a limit: 0 to 7 gives four ticks in steps of 2, and -13.5 to 0 gives
    // seven.
    const AxisTicks ticks = roundTicks(c.low, c.high, 5);
    std::vector<std::string> labels;
    for (const AxisTick& tick : ticks.ticks) {
        labels.push_back(tick.label);
        // The small margin allows for rounding when a tick at the very end of the range is
        // computed.
        EXPECT_GE(tick.value, c.low - 1e-12);
        EXPECT_LE(tick.value, c.high + 1e-12);
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(ticks.scaleNote, c.scaleNote);
}

// The cases fix where scaling sets in: 1100 is written out, 100000 is labelled 0 to 100 with a
// factor of a thousand, and 0.004 is labelled 4 with a factor of a thousandth. Small log fractions
// get more decimals instead, in steps of 0.02.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTicks,
    ::testing::Values(
        TickCase{"doses to 1000", 0, 1000, {"0", "200", "400", "600", "800", "1000"}, ""},
        TickCase{"doses to 7", 0, 7, {"0", "2", "4", "6"}, ""},
        TickCase{"doses to 1100", 0, 1100, {"0", "200", "400", "600", "800", "1000"}, ""},
        TickCase{"log fractions to minus 1.79", -1.79, 0, {"\u22121.5", "\u22121.0", "\u22120.5", "0.0"}, ""},
        TickCase{"log fractions to minus 0.1",
                 -0.1,
                 0,
                 {"\u22120.10", "\u22120.08", "\u22120.06", "\u22120.04", "\u22120.02", "0.00"},
                 ""},
        TickCase{"log fractions to minus 23", -23, 0, {"\u221220", "\u221215", "\u221210", "\u22125", "0"}, ""},
        TickCase{"log fractions to minus 13.5",
                 -13.5,
                 0,
                 {"\u221212", "\u221210", "\u22128", "\u22126", "\u22124", "\u22122", "0"},
                 ""},
        TickCase{"millions of cells", 0, 2.5e6, {"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"}, "\u00d710\u2076"},
        TickCase{"a hundred thousand", 0, 1e5, {"0", "20", "40", "60", "80", "100"}, "\u00d710\u00b3"},
        TickCase{"millilitres", 0, 0.004, {"0", "1", "2", "3", "4"}, "\u00d710\u207b\u00b3"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

struct PCase {
    const char* name;
    double p;
    const char* text;
};

class PanelP : public ::testing::TestWithParam<PCase> {};

// Trailing zeros count as digits, so 1 is written "1.00" and 0.001 as "0.00100".
TEST_P(PanelP, HasThreeSignificantDigits) { EXPECT_EQ(panelP(GetParam().p), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelP,
    ::testing::Values(PCase{"near one", 0.98306357658, "0.983"}, PCase{"one", 1, "1.00"},
                      PCase{"two leading zeros", 0.041097353960810899, "0.0411"},
                      PCase{"at the switch", 0.001, "0.00100"},
                      PCase{"below it", 3.607331932019143e-07, "3.61\u00a0\u00d7\u00a010\u207b\u2077"},
                      PCase{"rounding up a power", 0.00099996, "1.00\u00a0\u00d7\u00a010\u207b\u00b3"},
                      PCase{"underflow", 0, "< 5\u00a0\u00d7\u00a010\u207b\u00b3\u00b2\u2074"},
                      PCase{"rounding up to one", 0.99962, "1.00"}, PCase{"not a number", std::nan(""), "not formed"},
                      PCase{"past one", 1.5, "not formed"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

}  // namespace
}  // namespace titrex
