#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/dilution_data.h"
#include "plot/axis_ticks.h"

namespace titrex {

// One analysis to chart: the rows as the analysis checked them, and its
// result where it gave a report. Rows without a result are charted only
// where no well or every well responded (the bound takes the fit's place).
struct ChartAnalysis {
    std::string name;
    DilutionSet rows;
    std::optional<AnalysisResult> result;
    std::string source;  // the file the rows came from, if any: its base name labels an analysis without a name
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

struct ChartXY {
    double x = 0, y = 0;
};

enum class ChartMarker {
    kPoint,         // at its log fraction
    kAllResponded,  // a down-pointing triangle in the bottom row: ln 0 has no place on the axis
};

// One distinct dose: the wells of every row of that dose.
struct ChartPoint {
    double dose = 0;
    double wells = 0;
    double nonResponding = 0;
    std::optional<double> logFraction;  // ln(nonResponding / wells); none where every well responded
    ChartMarker marker = ChartMarker::kPoint;
    double drawnY = 0;  // the log fraction, or the bottom row
};

enum class ChartLineKind { kFit, kLower95, kUpper95, kOneSidedBound95 };

// A line ln(fraction not responding) = slope * dose through the origin,
// cut where it leaves the plotted ranges.
struct ChartLine {
    ChartLineKind kind = ChartLineKind::kFit;
    double slope = 0;  // -f of the line's proportion
    bool dashed = false;
    ChartXY from, to;
};

// The slope of each line; none where that line is not drawn.
struct ChartSlopes {
    std::optional<double> fit, lowerProportion95, upperProportion95, oneSidedBound95;
};

struct ChartSeries {
    std::size_t analysis = 0;  // its place among the analyses given
    std::string name;
    std::string label;  // the legend's and panel's name: the analysis name, the file's base name, or "Analysis k"
    int colour = 0;     // an index into chartColours()
    ChartedFit fit = ChartedFit::kNone;
    std::vector<ChartPoint> points;  // in increasing dose
    ChartSlopes slopes;
    std::vector<ChartLine> lines;
    std::string figure;  // "1 in 586 (95%: 1 in 795 – 1 in 432)", or the bound's
};

struct ChartAxis {
    double min = 0, max = 1;
    std::string caption;
    std::vector<AxisTick> ticks;
};

enum class LegendSymbol {
    kPoint,         // a marker of the series' colour
    kAllResponded,  // the triangle
    kSolidLine,     // the fitted line
    kDashedLine,    // the 95% bounds, or the one-sided bound
    kSeries,        // a marker on a short solid line: one analysis of several
};

struct LegendEntry {
    LegendSymbol symbol = LegendSymbol::kPoint;
    int colour = -1;  // -1: the neutral colour of the keys to line styles
    std::string text;
};

// One line of the model-check panel: a heading, a figure, or the sentence
// that reads the figure before it.
struct PanelLine {
    std::string text;
    bool heading = false;
    bool reading = false;
};

// An analysis given that has no place on the chart although its rows could
// be charted, and why: the caller names it.
struct LeftOutAnalysis {
    std::size_t analysis = 0;  // its place among the analyses given
    std::string reason;        // "its doses times their wells add up past 10³⁰⁸"
};

// Everything the chart shows, in the data's own units: the drawing maps
// it onto a page, a window or a picture and adds nothing to it.
struct Chart {
    std::string title;
    ChartAxis x, y;
    std::vector<ChartSeries> series;
    std::vector<LegendEntry> legend;
    std::vector<PanelLine> panel;
    std::vector<LeftOutAnalysis> leftOut;
};

struct ChartRgb {
    int red = 0, green = 0, blue = 0;
};

// The series' colours, one after another for several analyses; the same
// list again after the last.
std::span<const ChartRgb> chartColours();
ChartRgb chartColour(int index);

// The chart of one or more analyses on one plot: one marker per distinct
// dose; the single-hit line through the origin and its 95% bounds from each
// report (or the exact one-sided bound for rows where no well or every well
// responded); axes from 0 dose and from ln 1 = 0 down with round ticks; the
// title, legend and model-check panel. `doseCaption` is the grid's caption
// of the dose column, the x axis's unit. Analyses with nothing to chart are
// left out; so are those whose figures cannot be formed (the numbers
// overflow, or memory runs out), each named in `leftOut`. Never throws for
// the analyses' sake: a chart is drawn of whatever can be charted.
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
