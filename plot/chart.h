#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/dilution_data.h"
#include "plot/axis_ticks.h"
#include "plot/series_style.h"
#include "statistics/small_assay.h"

namespace titrex {

// One analysis to chart: the rows as the analysis checked them, and its
// result where it gave a report. Rows without a result are charted only
// where no well or every well responded (the bound takes the fit's place).
struct ChartAnalysis {
    std::string name;
    DilutionSet rows;
    std::optional<AnalysisResult> result;
    std::string source;  // the file the rows came from, if any: its base name labels an analysis without a name
    // Where the small-assay figures are made apart from the chart (the Chart
    // window makes them off its thread), buildChart takes them as given
    // instead of making them: as they came, or, while they are on their
    // way, a stand-in whose note says so.
    bool smallAssayFiguresGiven = false;
    std::optional<SmallAssayFigures> smallAssayFigures;
};

// The rows of one analysis with equal doses added together, in increasing
// dose: all a chart needs of them, however many rows the grid held.
DilutionSet pooledByDose(const DilutionSet& rows);

// What the analysis of the rows leaves to chart.
enum class ChartedFit {
    kFit,            // a report: the fitted line and its 95% bounds
    kNoResponses,    // no well responded: the exact upper bound on the proportion
    kAllResponding,  // every well responded: the exact lower bound
    kNone,           // nothing to chart
};

ChartedFit chartedFit(const ChartAnalysis& analysis);

// The two pictures of the single-hit model.
enum class PlotView {
    kFraction,  // ln(fraction not responding) against dose: lines through the origin of slope -f
    kLogLog,    // ln(-ln fraction not responding) against ln dose: lines of slope 1 at ln f
};

// How the dose axis is drawn.
enum class AxisScale { kLinear, kLog };

struct ChartOptions {
    std::string doseCaption = "Dose";  // the grid's caption of the dose column, the x axis's unit
    PlotView view = PlotView::kFraction;
    // Nothing: linear unless the doses span more than two decades. The
    // log-log view's dose axis is always logarithmic.
    std::optional<AxisScale> doseScale;
};

// The doses span more than two decades: the largest over 100 times the smallest.
inline constexpr double kLogAxisSpan = 100;

struct ChartXY {
    double x = 0, y = 0;
};

enum class ChartMarker {
    kPoint,          // at its value
    kAllResponded,   // ln 0 has no place on the axis: a triangle in the row beyond the points
    kNoneResponded,  // the log-log view's ln(-ln 1): a triangle in the row below the points
};

// One distinct dose: the wells of every row of that dose.
struct ChartPoint {
    double dose = 0;
    double wells = 0;
    double nonResponding = 0;
    std::optional<double> logFraction;  // ln(nonResponding / wells); none where every well responded
    // ln(-ln(nonResponding / wells)); none where every well or no well responded
    std::optional<double> logMinusLogFraction;
    ChartMarker marker = ChartMarker::kPoint;
    double drawnY = 0;      // the view's value, or the row of triangles
    bool pointsUp = false;  // a triangle in the row above the points
};

enum class ChartLineKind { kFit, kLower95, kUpper95, kOneSidedBound95, kUnitSlopeFit };

// A line of the view: ln(fraction not responding) = slope * dose through
// the origin, or ln(-ln fraction) = intercept + slope * ln dose; drawn along
// `path` (a curve on a log dose axis), cut where it leaves the plotted ranges.
struct ChartLine {
    ChartLineKind kind = ChartLineKind::kFit;
    double slope = 0;  // -f of the line's proportion, or the log-log view's slope
    double intercept = 0;
    ChartDash dash = ChartDash::kSolid;
    std::vector<ChartXY> path;
    ChartXY from, to;  // the ends of the path
};

// The slope of each line of the fraction view; none where that line is not drawn.
struct ChartSlopes {
    std::optional<double> fit, lowerProportion95, upperProportion95, oneSidedBound95;
};

struct ChartSeries {
    std::size_t analysis = 0;  // its place among the analyses given
    std::string name;
    std::string label;  // the legend's and panel's name: the analysis name, the file's base name, or "Analysis k"
    int colour = 0;     // an index into chartColours()
    SeriesStyle style;  // its colour, its markers' shape and its fitted line's pattern
    ChartedFit fit = ChartedFit::kNone;
    std::vector<ChartPoint> points;  // in increasing dose
    ChartSlopes slopes;
    std::vector<ChartLine> lines;
    std::string figure;  // "1 in 586 (95%: 1 in 795 – 1 in 432)", or the bound's
};

struct ChartAxis {
    double min = 0, max = 1;
    AxisScale scale = AxisScale::kLinear;
    std::string caption;
    std::vector<AxisTick> ticks;
};

// Where a value lies along the axis, from 0 at its minimum to 1 at its
// maximum: of the value, or of its logarithm on a log axis.
double axisFraction(const ChartAxis& axis, double value);

enum class LegendSymbol {
    kPoint,         // a marker
    kTriangleDown,  // the row of doses below the points' (every well responded, or none in the log-log view)
    kTriangleUp,    // the row above them (every well responded in the log-log view)
    kLine,          // a line of `dash`
    kSeries,        // a marker on a short line of the series' pattern: one analysis of several
};

struct LegendEntry {
    LegendSymbol symbol = LegendSymbol::kPoint;
    int colour = -1;  // -1: the neutral colour of the keys to line styles
    std::string text;
    ChartMarkerShape shape = ChartMarkerShape::kCircle;
    ChartDash dash = ChartDash::kSolid;
};

// One line of the model-check panel: a heading, a figure, or the sentence
// that reads the figure before it.
struct PanelLine {
    std::string text;
    bool heading = false;
    bool reading = false;
    int series = -1;  // a heading of one analysis of several: its index, whose marker goes before it
};

// An analysis given that has no place on the chart although its rows could
// be charted, and why: the caller names it.
struct LeftOutAnalysis {
    std::size_t analysis = 0;  // its place among the analyses given
    std::string reason;        // "its doses times their wells add up to more than 10³⁰⁷, ..."
};

// Everything the chart shows, in the data's own units: the drawing maps
// it onto a page, a window or a picture and adds nothing to it.
struct Chart {
    PlotView view = PlotView::kFraction;
    std::string title;
    ChartAxis x, y;
    std::vector<ChartSeries> series;
    std::vector<LegendEntry> legend;
    std::vector<PanelLine> panel;
    std::vector<LeftOutAnalysis> leftOut;
};

// The chart of one or more analyses on one plot: one marker per distinct
// dose; each report's single-hit line and its 95% bounds (or the exact
// one-sided bound for rows where no well or every well responded), in the
// log-log view with the unit-slope test's fitted line beside them; axes
// with round ticks; the title, legend and model-check panel. Analyses with
// nothing to chart are left out; so are those whose figures cannot be
// formed (the numbers overflow, or memory runs out), each named in
// `leftOut`. Never throws for the analyses' sake: a chart is drawn of
// whatever can be charted.
Chart buildChart(std::span<const ChartAnalysis> analyses, const ChartOptions& options);
Chart buildChart(std::span<const ChartAnalysis> analyses, const std::string& doseCaption = "Dose");

// The chart's words as plain text with CR LF line ends: the title, then
// the panel, for the clipboard beside the picture.
std::string chartText(const Chart& chart);

// "1 in 586" for a proportion, as the report writes a frequency; past 10¹⁵
// cells in the chart's powers of ten ("1 in 2.50 × 10¹⁸"), and for a
// proportion of 0 or one too small for its reciprocal to be a number, "1 in
// more than 10³⁰⁸".
std::string frequencyText(double proportion);

}  // namespace titrex
