#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "chart_rows.h"
#include "plot/chart.h"
#include "plot/chart_frame.h"
#include "support/gcc12_restrict.h"
#include "support/test_name.h"

namespace titrex {
namespace {

using testing::analysisOf;
using testing::kWorkedExample;
using testing::Row;

Chart chartOf(const std::vector<ChartAnalysis>& analyses, const ChartOptions& options = {}) {
    return buildChart(analyses, options);
}

ChartOptions logLog() {
    ChartOptions options;
    options.view = PlotView::kLogLog;
    return options;
}

ChartOptions withDoseScale(AxisScale scale) {
    ChartOptions options;
    options.doseScale = scale;
    return options;
}

const std::vector<Row> kWideRange = {{10000, 24, 24}, {3000, 23, 24}, {1000, 13, 24},
                                     {300, 5, 24},    {100, 2, 24},   {30, 0, 24}};

struct SpanCase {
    const char* name;
    double smallest, largest;
    AxisScale scale;
};

class DoseAxis : public ::testing::TestWithParam<SpanCase> {};

// More than two decades of dose squeeze the low doses against the y axis:
// they get a log axis.
TEST_P(DoseAxis, IsLogWhereTheDosesSpanMoreThanTwoDecades) {
    const SpanCase& c = GetParam();
    const Chart chart = chartOf({analysisOf({{c.largest, 20, 24}, {c.smallest, 2, 24}})});
    EXPECT_EQ(chart.x.scale, c.scale);
    if (c.scale == AxisScale::kLog) {
        EXPECT_LT(chart.x.min, c.smallest);
        EXPECT_GT(chart.x.max, c.largest);
        EXPECT_EQ(chart.x.caption, "Dose (log scale)");
    } else {
        EXPECT_EQ(chart.x.min, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DoseAxis,
                         ::testing::Values(SpanCase{"two decades exactly", 10, 1000, AxisScale::kLinear},
                                           SpanCase{"just past two decades", 10, 1000.5, AxisScale::kLog},
                                           SpanCase{"the worked example", 125, 1000, AxisScale::kLinear},
                                           SpanCase{"four decades", 1, 10000, AxisScale::kLog},
                                           SpanCase{"four hundred decades", 1e-200, 1e200, AxisScale::kLog}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// Room beside doses at the ends of what a double holds would reach 0 or
// past the largest double, which a log axis cannot show.
TEST(DoseAxis, ALogAxisOverTheWholeRangeOfDoublesKeepsBothEndsNumbers) {
    for (const PlotView view : {PlotView::kFraction, PlotView::kLogLog}) {
        ChartOptions options;
        options.view = view;
        const Chart chart = chartOf({analysisOf({{1e-306, 1, 2}, {1e306, 1, 2}})}, options);
        ASSERT_EQ(chart.x.scale, AxisScale::kLog);
        EXPECT_GT(chart.x.min, 0);
        EXPECT_LE(chart.x.min, 1e-306);
        EXPECT_TRUE(std::isfinite(chart.x.max));
        EXPECT_GE(chart.x.max, 1e306);
        for (const ChartPoint& p : chart.series[0].points) {
            const double at = axisFraction(chart.x, p.dose);
            EXPECT_TRUE(at >= 0 && at <= 1) << p.dose;
        }
    }
}

TEST(DoseAxis, IsAsChosenWhateverTheSpanAndLogInTheLogLogView) {
    EXPECT_EQ(chartOf({analysisOf(kWideRange)}, withDoseScale(AxisScale::kLinear)).x.scale, AxisScale::kLinear);
    EXPECT_EQ(chartOf({analysisOf(kWorkedExample)}, withDoseScale(AxisScale::kLog)).x.scale, AxisScale::kLog);
    EXPECT_EQ(chartOf({analysisOf(kWorkedExample)}, logLog()).x.scale, AxisScale::kLog);
}

// On a log dose axis ln q = -f d is a curve: many points along it, each
// on the line's own values, from the axis's left end to where it leaves.
TEST(DoseAxis, OnALogAxisTheSingleHitLineIsACurveOfItsOwnValues) {
    const Chart chart = chartOf({analysisOf(kWideRange)});
    ASSERT_EQ(chart.x.scale, AxisScale::kLog);
    for (const ChartLine& line : chart.series[0].lines) {
        SCOPED_TRACE(static_cast<int>(line.kind));
        ASSERT_GT(line.path.size(), 50u);
        EXPECT_EQ(line.path.front().x, chart.x.min);
        for (std::size_t i = 0; i < line.path.size(); ++i) {
            EXPECT_DOUBLE_EQ(line.path[i].y, line.slope * line.path[i].x);
            if (i > 0) {
                EXPECT_GT(line.path[i].x, line.path[i - 1].x);
            }
        }
        // It ends on the right edge or the bottom one.
        const ChartXY end = line.path.back();
        EXPECT_TRUE(end.x == chart.x.max || std::fabs(end.y - chart.y.min) < 1e-9) << end.x << ", " << end.y;
        // Its bend is drawn in steps that the eye sees as a curve: no two
        // points more than a fortieth of the axis apart where it falls.
        for (std::size_t i = 1; i < line.path.size(); ++i)
            if (line.path[i].y < -0.01) {
                EXPECT_LT(axisFraction(chart.x, line.path[i].x) - axisFraction(chart.x, line.path[i - 1].x), 0.025);
            }
    }
}

struct LogTickCase {
    const char* name;
    double low, high;
    std::vector<std::string> labels;
};

class LogTicks : public ::testing::TestWithParam<LogTickCase> {};

TEST_P(LogTicks, AreRoundAndInsideTheRange) {
    const LogTickCase& c = GetParam();
    std::vector<std::string> labels;
    for (const AxisTick& tick : logTicks(c.low, c.high, 5).ticks) {
        labels.push_back(tick.label);
        EXPECT_GE(tick.value, c.low * (1 - 1e-9));
        EXPECT_LE(tick.value, c.high * (1 + 1e-9));
    }
    EXPECT_EQ(labels, c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogTicks,
    ::testing::Values(
        LogTickCase{"under a decade", 104, 1202, {"200", "500", "1000"}},
        LogTickCase{"three decades", 25, 12000, {"50", "100", "200", "500", "1000", "2000", "5000", "10000"}},
        LogTickCase{"six decades",
                    0.5,
                    2e6,
                    {"10\u2070", "10\u00b9", "10\u00b2", "10\u00b3", "10\u2074", "10\u2075", "10\u2076"}},
        LogTickCase{"twelve decades",
                    0.5,
                    2e12,
                    {"10\u2070", "10\u00b2", "10\u2074", "10\u2076", "10\u2078", "10\u00b9\u2070", "10\u00b9\u00b2"}},
        LogTickCase{"millilitres", 3e-4, 0.08, {"0.0005", "0.001", "0.002", "0.005", "0.01", "0.02", "0.05"}},
        LogTickCase{"many decades",
                    1e-216,
                    1e216,
                    {"10\u207b\u00b2\u2070\u2070", "10\u207b\u00b9\u2070\u2070", "10\u2070", "10\u00b9\u2070\u2070",
                     "10\u00b2\u2070\u2070"}},
        LogTickCase{"a narrow range", 400, 500, {"400", "420", "440", "460", "480", "500"}}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// The log-log view: ln(-ln q) against ln d, where the single-hit model is
// a line of slope 1 at ln f and the unit-slope test's line is drawn beside
// it; doses of every or no well responding lie in rows above and below.
TEST(LogLogView, PlotsLnMinusLnOfTheFractionWithTheSlopeOneLineAndTheFittedOne) {
    const ChartAnalysis analysis = analysisOf(kWideRange);
    const Chart chart = chartOf({analysis}, logLog());
    EXPECT_EQ(chart.view, PlotView::kLogLog);
    EXPECT_EQ(chart.y.caption, "ln(\u2212ln fraction of wells not responding)");
    const ChartSeries& series = chart.series[0];
    double lowest = 1e300, highest = -1e300;
    for (const ChartPoint& p : series.points) {
        SCOPED_TRACE(p.dose);
        const double responding = p.wells - p.nonResponding;
        if (responding == p.wells) {
            EXPECT_EQ(p.marker, ChartMarker::kAllResponded);
            EXPECT_TRUE(p.pointsUp);
        } else if (responding == 0) {
            EXPECT_EQ(p.marker, ChartMarker::kNoneResponded);
            EXPECT_FALSE(p.pointsUp);
        } else {
            ASSERT_TRUE(p.logMinusLogFraction);
            EXPECT_NEAR(*p.logMinusLogFraction, std::log(-std::log(p.nonResponding / p.wells)), 1e-13);
            EXPECT_EQ(p.drawnY, *p.logMinusLogFraction);
            lowest = std::min(lowest, p.drawnY);
            highest = std::max(highest, p.drawnY);
        }
    }
    for (const ChartPoint& p : series.points) {
        if (p.marker == ChartMarker::kAllResponded) {
            EXPECT_GT(p.drawnY, highest);
        }
        if (p.marker == ChartMarker::kNoneResponded) {
            EXPECT_LT(p.drawnY, lowest);
        }
        EXPECT_GT(p.drawnY, chart.y.min);
        EXPECT_LT(p.drawnY, chart.y.max);
    }
    // No labelled tick on either row of triangles.
    for (const AxisTick& tick : chart.y.ticks)
        for (const ChartPoint& p : series.points)
            if (p.marker != ChartMarker::kPoint) {
                EXPECT_NE(tick.value, p.drawnY);
            }

    const auto line = [&](ChartLineKind kind) -> const ChartLine* {
        for (const ChartLine& l : series.lines)
            if (l.kind == kind) return &l;
        return nullptr;
    };
    ASSERT_TRUE(line(ChartLineKind::kFit) && line(ChartLineKind::kUnitSlopeFit));
    EXPECT_EQ(line(ChartLineKind::kFit)->slope, 1);
    EXPECT_EQ(line(ChartLineKind::kFit)->intercept, analysis.result->logProportion);
    EXPECT_NEAR(line(ChartLineKind::kLower95)->intercept, std::log(analysis.result->lowerProportion95), 1e-15);
    EXPECT_EQ(line(ChartLineKind::kUnitSlopeFit)->dash, ChartDash::kDot);
    EXPECT_NE(line(ChartLineKind::kUnitSlopeFit)->slope, 1);
    // Straight on the log dose axis: the ends on the line's own values.
    for (const ChartLine& l : series.lines) {
        ASSERT_EQ(l.path.size(), 2u);
        for (const ChartXY& end : l.path) EXPECT_NEAR(end.y, l.intercept + l.slope * std::log(end.x), 1e-12);
    }
    bool said = false;
    for (const LegendEntry& entry : chart.legend) said = said || entry.text.starts_with("Fitted slope b = ");
    EXPECT_TRUE(said);
}

// R 4.2.2: coef(glm(cbind(r, t - r) ~ log(d), binomial(link = "cloglog")))
// for the worked example: -6.92186178724, 1.08859711464.
TEST(LogLogView, TheFittedLineIsRsCloglogRegression) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)}, logLog());
    for (const ChartLine& line : chart.series[0].lines) {
        if (line.kind != ChartLineKind::kUnitSlopeFit) continue;
        EXPECT_NEAR(line.intercept, -6.9218617872406769, 1e-8);
        EXPECT_NEAR(line.slope, 1.0885971146404445, 1e-9);
        return;
    }
    FAIL() << "no fitted line";
}

TEST(LogLogView, RowsWithoutAFitDrawTheBoundsSlopeOneLineAndNoFittedOne) {
    const Chart chart = chartOf({analysisOf({{10, 0, 24}, {20, 0, 24}})}, logLog());
    const ChartSeries& series = chart.series[0];
    ASSERT_EQ(series.lines.size(), 1u);
    EXPECT_EQ(series.lines[0].kind, ChartLineKind::kOneSidedBound95);
    EXPECT_EQ(series.lines[0].slope, 1);
    EXPECT_NEAR(series.lines[0].intercept, std::log(-*series.slopes.oneSidedBound95), 1e-15);
    for (const ChartPoint& p : series.points) EXPECT_EQ(p.marker, ChartMarker::kNoneResponded);
}

// Past the seven colours the markers' shapes tell analyses apart, and past
// those the fitted lines' patterns: forty analyses, forty styles.
TEST(SeriesStyles, TellManyAnalysesApartBeyondThePalette) {
    std::vector<ChartAnalysis> analyses;
    for (int i = 0; i < 40; ++i) {
        TITREX_GCC12_FALSE_RESTRICT_BEGIN
        std::string name = "A" + std::to_string(i);
        TITREX_GCC12_FALSE_RESTRICT_END
        analyses.push_back(analysisOf({{100, 0, 24}, {200, 0, 24}}, name));
    }
    const Chart chart = chartOf(analyses);
    ASSERT_EQ(chart.series.size(), 40u);
    std::set<std::tuple<int, ChartMarkerShape, ChartDash>> styles;
    for (const ChartSeries& s : chart.series) styles.insert({s.style.colour, s.style.shape, s.style.fitDash});
    EXPECT_EQ(styles.size(), 40u);
    EXPECT_EQ(chart.series[7].style.colour, chart.series[0].style.colour);
    EXPECT_NE(chart.series[7].style.shape, chart.series[0].style.shape);
    // The legend and the panel's headings carry each one's style.
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(chart.legend[i].shape, chart.series[i].style.shape);
        EXPECT_EQ(chart.legend[i].dash, chart.series[i].style.fitDash);
    }
    int headings = 0;
    for (const PanelLine& line : chart.panel)
        if (line.heading) {
            EXPECT_EQ(line.series, headings++);
        }
    EXPECT_EQ(headings, 40);
    // No fitted line takes the bounds' short dash.
    for (int i = 0; i < distinctSeriesStyles(); ++i) EXPECT_NE(seriesStyle(i).fitDash, ChartDash::kShortDash);
}

// What a legend placed in the plot must keep clear of.
TEST(ChartFrame, ABoxCoversTheMarkersAndTheLinesUnderItAndNothingElse) {
    const Chart chart = chartOf({analysisOf(kWorkedExample)});
    const FrameRect plot{50, 20, 500, 400};
    const ChartPoint& last = chart.series[0].points.back();  // 1000, ln(4/24)
    const ChartXY at = framePoint(chart, plot, last.dose, last.drawnY);
    EXPECT_TRUE(coversAMark(chart, plot, {at.x - 2, at.y - 2, 4, 4}, 5));
    // Just clear of the marker's radius.
    EXPECT_FALSE(coversAMark(chart, plot, {at.x + 6, at.y - 2, 3, 4}, 5));
    // The lines leave the top left corner: a box there is crossed.
    EXPECT_TRUE(coversAMark(chart, plot, {plot.left + 1, plot.top + 1, 20, 20}, 5));
    // The bottom left corner lies below every line.
    EXPECT_FALSE(coversAMark(chart, plot, {plot.left + 5, plot.bottom() - 60, 150, 55}, 5));
}

}  // namespace
}  // namespace titrex
