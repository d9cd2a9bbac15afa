#include "plot/chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/number_format.h"
#include "engine/run_time_error.h"
#include "plot/model_check_panel.h"
#include "statistics/beyond_report.h"
#include "statistics/dose_totals.h"

namespace titrex {

namespace {

constexpr int kWantedTicks = 5;
// Room beside the data, as parts of the data's span: the largest dose and
// ln 1 = 0 stay off the frame, and the rows of triangles lie beyond the
// points.
constexpr double kRightRoom = 0.04;
constexpr double kTopRoom = 0.04;
constexpr double kTriangleRow = 0.05;
constexpr double kBottomRoom = 0.09;
// The least depth of the fraction view's y axis, so that points all at ln 1
// still get a scale; the least span of the log-log view's.
constexpr double kLeastDepth = 0.1;
constexpr double kLeastLogLogSpan = 0.5;
// A log dose axis's room either side, in decades: a part of its span, and
// at least this.
constexpr double kLeastLogRoom = 0.08;
// The ends of a log dose axis in powers of ten: normal doubles both.
constexpr double kLeastLogDoseExponent = -307;
constexpr double kLargestLogDoseExponent = 308;
// The points of a curve on a log dose axis: the curve ln q = -f d bends
// within three decades below where it leaves the plot and is flat before.
constexpr int kCurvePoints = 96;
constexpr double kCurveDecades = 3;

const char* const kEnDash = " \u2013 ";
// Beyond this a grouped whole number is a row of digits nobody reads.
constexpr double kLargestGroupedCells = 1e15;
// Past this sum of doses times wells the axes' and lines' arithmetic
// overflows.
constexpr double kLargestExposure = 1e307;

std::string figureOf(ChartedFit fit, const AnalysisResult* result, double bound) {
    switch (fit) {
    case ChartedFit::kFit:
        return frequencyText(result->proportion) + " (95%: " + frequencyText(result->lowerProportion95) + kEnDash +
               frequencyText(result->upperProportion95) + ")";
    case ChartedFit::kNoResponses: return "at most " + frequencyText(bound) + " (one-sided 95%)";
    case ChartedFit::kAllResponding: return "at least " + frequencyText(bound) + " (one-sided 95%)";
    case ChartedFit::kNone: break;
    }
    return {};
}

std::string titleOf(const ChartSeries& series) {
    switch (series.fit) {
    case ChartedFit::kNoResponses: return "No well responded: " + series.figure;
    case ChartedFit::kAllResponding: return "Every well responded: " + series.figure;
    default: return series.figure;
    }
}

std::vector<ChartPoint> pointsOf(const DilutionSet& pooled, PlotView view) {
    std::vector<ChartPoint> points;
    points.reserve(pooled.rows.size());
    for (const DilutionRow& row : pooled.rows) {
        ChartPoint point;
        point.dose = row.dose;
        point.wells = row.tested;
        point.nonResponding = row.tested - row.responses;
        if (point.nonResponding > 0) point.logFraction = std::log(point.nonResponding / point.wells);
        // -ln q as -log1p(-r / T): exact to the last digits where few wells respond.
        if (point.nonResponding > 0 && row.responses > 0)
            point.logMinusLogFraction = std::log(-std::log1p(-row.responses / point.wells));
        if (point.nonResponding == 0) {
            point.marker = ChartMarker::kAllResponded;
            point.pointsUp = view == PlotView::kLogLog;
        } else if (view == PlotView::kLogLog && row.responses == 0) {
            point.marker = ChartMarker::kNoneResponded;
        }
        points.push_back(point);
    }
    return points;
}

void addLine(ChartSeries& series, ChartLineKind kind, double slope, double intercept, ChartDash dash) {
    if (!std::isfinite(slope) || !std::isfinite(intercept)) return;
    ChartLine line;
    line.kind = kind;
    line.slope = slope;
    line.intercept = intercept;
    line.dash = dash;
    series.lines.push_back(line);
}

// The view's lines of a proportion f: ln q = -f d, or ln(-ln q) = ln f + ln d.
void addProportionLine(ChartSeries& series, PlotView view, ChartLineKind kind, std::optional<double> slope,
                       ChartDash dash) {
    if (!slope) return;
    if (view == PlotView::kFraction)
        addLine(series, kind, *slope, 0, dash);
    else if (*slope < 0)
        addLine(series, kind, 1, std::log(-*slope), dash);
}

ChartSeries seriesOf(const ChartAnalysis& analysis, ChartedFit fit, PlotView view, const SeriesStyle& style,
                     std::vector<PanelLine>& checks) {
    ChartSeries series;
    series.name = analysis.name;
    series.fit = fit;
    series.style = style;
    series.colour = style.colour;
    const DilutionSet pooled = pooledByDose(analysis.rows);
    series.points = pointsOf(pooled, view);
    const AnalysisResult* result = analysis.result ? &*analysis.result : nullptr;
    // The figures --json gives, from the one computation of them; those
    // of small assays only where the panel shows them.
    const bool small = isSmallAssay(pooled);
    BeyondReportStatistics figures = computeBeyondReport(pooled, result, small && !analysis.smallAssayFiguresGiven);
    if (small && analysis.smallAssayFiguresGiven) figures.smallAssayFigures = analysis.smallAssayFigures;
    double bound = std::numeric_limits<double>::quiet_NaN();
    if (result != nullptr) {
        series.slopes.fit = -result->proportion;
        series.slopes.lowerProportion95 = -result->lowerProportion95;
        series.slopes.upperProportion95 = -result->upperProportion95;
    } else if (figures.oneSidedBound95) {
        bound = figures.oneSidedBound95->proportion;
        series.slopes.oneSidedBound95 = -bound;
    }
    series.figure = figureOf(fit, result, bound);
    addProportionLine(series, view, ChartLineKind::kFit, series.slopes.fit, style.fitDash);
    addProportionLine(series, view, ChartLineKind::kLower95, series.slopes.lowerProportion95, ChartDash::kShortDash);
    addProportionLine(series, view, ChartLineKind::kUpper95, series.slopes.upperProportion95, ChartDash::kShortDash);
    addProportionLine(series, view, ChartLineKind::kOneSidedBound95, series.slopes.oneSidedBound95,
                      ChartDash::kShortDash);
    if (view == PlotView::kLogLog && figures.unitSlope && !unitSlopeNotTestable(*figures.unitSlope))
        addLine(series, ChartLineKind::kUnitSlopeFit, figures.unitSlope->slope, figures.unitSlope->intercept,
                ChartDash::kDot);
    checks = modelCheckLines(pooled, result, figures);
    return series;
}

// The slope of the series' own line: the fit's, or the bound's.
double mainSlope(const ChartSeries& series) {
    return series.slopes.fit ? *series.slopes.fit : series.slopes.oneSidedBound95.value_or(0);
}

// The depth the fraction view's y axis must reach: the lowest point, and
// where each series' own line is at its largest dose with a point on the
// scale (its largest dose, where there is none), so that a line through
// points all at ln 1, or past triangles only, is seen.
double lowestValue(const std::vector<ChartSeries>& series) {
    // Starting below 0 keeps the depth positive, and with it the height of the axis, even when no
    // point or line goes down.
    double lowest = -kLeastDepth;
    for (const ChartSeries& s : series) {
        double reach = 0;
        for (const ChartPoint& p : s.points) {
            if (p.logFraction) {
                lowest = std::min(lowest, *p.logFraction);
                reach = std::max(reach, p.dose);
            }
        }
        // Takes the last point for the largest dose, so the pooled rows have to be in ascending
        // order of dose.
        if (reach == 0 && !s.points.empty()) reach = s.points.back().dose;
        const double lineEnd = mainSlope(s) * reach;
        if (std::isfinite(lineEnd)) lowest = std::min(lowest, lineEnd);
    }
    return lowest;
}

// Falls back from the name to the source's part after its last slash, then to a number counted
// from 1. A source that ends in a slash leaves nothing and gets the number.
std::string seriesLabel(const ChartAnalysis& analysis, std::size_t index) {
    if (!analysis.name.empty()) return analysis.name;
    const std::size_t slash = analysis.source.find_last_of('/');
    std::string base = slash == std::string::npos ? analysis.source : analysis.source.substr(slash + 1);
    if (!base.empty()) return base;
    return "Analysis " + std::to_string(index + 1);
}

std::string captionWithScale(std::string caption, const AxisTicks& ticks) {
    if (!ticks.scaleNote.empty()) caption += " (" + ticks.scaleNote + ")";
    return caption;
}

struct DoseSpan {
    double smallest = std::numeric_limits<double>::infinity(), largest = 0;
};

DoseSpan doseSpan(const std::vector<ChartSeries>& series) {
    DoseSpan span;
    for (const ChartSeries& s : series)
        for (const ChartPoint& p : s.points) {
            span.smallest = std::min(span.smallest, p.dose);
            span.largest = std::max(span.largest, p.dose);
        }
    return span;
}

void placeDoseAxis(ChartAxis& x, const DoseSpan& doses, AxisScale scale, const std::string& doseCaption) {
    x.scale = scale;
    if (scale == AxisScale::kLinear) {
        const AxisTicks ticks = roundTicks(0, doses.largest, kWantedTicks);
        x.min = 0;
        x.max = doses.largest * (1 + kRightRoom);
        x.ticks = ticks.ticks;
        x.caption = captionWithScale(doseCaption, ticks);
        return;
    }
    // In logarithms: the doses' ratio itself can pass what a double holds.
    const double low = std::log10(doses.smallest), high = std::log10(doses.largest);
    const double room = std::max(kLeastLogRoom, kRightRoom * (high - low));
    // The room never takes an end past what a double holds: 0 has no
    // place on a log axis.
    x.min = std::pow(10.0, std::max(low - room, std::min(low, kLeastLogDoseExponent)));
    x.max = std::pow(10.0, std::min(high + room, std::max(high, kLargestLogDoseExponent)));
    x.ticks = logTicks(x.min, x.max, kWantedTicks).ticks;
    x.caption = doseCaption + " (log scale)";
}

// The fraction view's y axis: from ln 1 = 0 down past the lowest figure.
void placeFractionAxis(Chart& chart) {
    const double lowest = lowestValue(chart.series);
    const double depth = -lowest;
    // A round tick just below the lowest point still gets its label, but none
    // reaches the triangles' row, which stands for ln 0 and has no value.
    const AxisTicks yTicks = roundTicks(lowest - kTriangleRow / 2 * depth, 0, kWantedTicks);
    chart.y.min = lowest - kBottomRoom * depth;
    chart.y.max = kTopRoom * depth;
    chart.y.ticks = yTicks.ticks;
    chart.y.caption = captionWithScale("ln(fraction of wells not responding)", yTicks);
    const double triangleRow = lowest - kTriangleRow * depth;
    for (ChartSeries& s : chart.series)
        for (ChartPoint& p : s.points) p.drawnY = p.logFraction ? *p.logFraction : triangleRow;
}

double logLogValue(const ChartLine& line, double dose) { return line.intercept + line.slope * std::log(dose); }

// The log-log view's y axis: every point, and every line over the doses;
// rows of triangles above and below for the doses off the scale.
void placeLogLogAxis(Chart& chart, const DoseSpan& doses) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    bool above = false, below = false;
    const auto take = [&](double value) {
        if (!std::isfinite(value)) return;
        low = std::min(low, value);
        high = std::max(high, value);
    };
    for (const ChartSeries& s : chart.series) {
        for (const ChartPoint& p : s.points) {
            if (p.logMinusLogFraction) take(*p.logMinusLogFraction);
            above = above || p.marker == ChartMarker::kAllResponded;
            below = below || p.marker == ChartMarker::kNoneResponded;
        }
        for (const ChartLine& line : s.lines) {
            take(logLogValue(line, doses.smallest));
            take(logLogValue(line, doses.largest));
        }
    }
    if (!(high >= low)) low = high = 0;
    const double middle = (low + high) / 2;
    if (high - low < kLeastLogLogSpan) {
        low = middle - kLeastLogLogSpan / 2;
        high = middle + kLeastLogLogSpan / 2;
    }
    const double span = high - low;
    const AxisTicks yTicks = roundTicks(low - kTriangleRow / 2 * span, high + kTriangleRow / 2 * span, kWantedTicks);
    chart.y.min = low - (below ? kBottomRoom : kTopRoom) * span;
    chart.y.max = high + (above ? kBottomRoom : kTopRoom) * span;
    chart.y.ticks = yTicks.ticks;
    chart.y.caption = captionWithScale("ln(\u2212ln fraction of wells not responding)", yTicks);
    for (ChartSeries& s : chart.series)
        for (ChartPoint& p : s.points)
            p.drawnY = p.logMinusLogFraction                    ? *p.logMinusLogFraction
                       : p.marker == ChartMarker::kAllResponded ? high + kTriangleRow * span
                                                                : low - kTriangleRow * span;
}

// ln q = slope * d from the origin (or the axis's left end) to where it
// leaves the plot: a line on a linear dose axis, a curve on a log one.
void placeFractionLine(ChartLine& line, const ChartAxis& x, const ChartAxis& y) {
    const double end = line.slope < 0 ? std::min(x.max, y.min / line.slope) : x.max;
    line.path.clear();
    if (x.scale == AxisScale::kLinear) {
        line.path = {{0, 0}, {end, line.slope * end}};
        return;
    }
    if (!(end > x.min)) return;  // it leaves the plot before the axis begins
    const double start = std::max(x.min, end / std::pow(10.0, kCurveDecades));
    if (start > x.min) line.path.push_back({x.min, line.slope * x.min});
    const double ratio = std::log(end / start);
    for (int k = 0; k <= kCurvePoints; ++k) {
        const double d = k == kCurvePoints ? end : start * std::exp(ratio * k / kCurvePoints);
        line.path.push_back({d, line.slope * d});
    }
}

// ln(-ln q) = intercept + slope * ln d, a straight line on the log dose
// axis, cut to the plot.
void placeLogLogLine(ChartLine& line, const ChartAxis& x, const ChartAxis& y) {
    double low = std::log(x.min), high = std::log(x.max);
    if (line.slope != 0) {
        double atBottom = (y.min - line.intercept) / line.slope, atTop = (y.max - line.intercept) / line.slope;
        if (atBottom > atTop) std::swap(atBottom, atTop);
        low = std::max(low, atBottom);
        high = std::min(high, atTop);
    }
    line.path.clear();
    if (!(high > low)) return;
    line.path = {{std::exp(low), line.intercept + line.slope * low},
                 {std::exp(high), line.intercept + line.slope * high}};
}

void placeLines(Chart& chart) {
    for (ChartSeries& s : chart.series) {
        for (ChartLine& line : s.lines) {
            if (chart.view == PlotView::kFraction)
                placeFractionLine(line, chart.x, chart.y);
            else
                placeLogLogLine(line, chart.x, chart.y);
            if (!line.path.empty()) {
                line.from = line.path.front();
                line.to = line.path.back();
            }
        }
        // A line wholly off the plot is not drawn.
        std::erase_if(s.lines, [](const ChartLine& line) { return line.path.empty(); });
    }
}

std::vector<LegendEntry> legendOf(const Chart& chart) {
    const std::vector<ChartSeries>& series = chart.series;
    const bool logLog = chart.view == PlotView::kLogLog;
    bool anyFit = false, anyBound = false, anyPoint = false, anyAll = false, anyNone = false, anySlope = false;
    for (const ChartSeries& s : series) {
        (s.fit == ChartedFit::kFit ? anyFit : anyBound) = true;
        for (const ChartPoint& p : s.points) {
            anyPoint = anyPoint || p.marker == ChartMarker::kPoint;
            anyAll = anyAll || p.marker == ChartMarker::kAllResponded;
            anyNone = anyNone || p.marker == ChartMarker::kNoneResponded;
        }
        for (const ChartLine& line : s.lines) anySlope = anySlope || line.kind == ChartLineKind::kUnitSlopeFit;
    }
    std::vector<LegendEntry> legend;
    const bool several = series.size() > 1;
    const int keyColour = several ? -1 : series.front().colour;
    if (several) {
        for (const ChartSeries& s : series)
            legend.push_back({LegendSymbol::kSeries, s.colour, s.label, s.style.shape, s.style.fitDash});
    } else if (anyPoint) {
        legend.push_back({LegendSymbol::kPoint, keyColour, "Wells not responding, pooled by dose"});
    }
    if (anyAll)
        legend.push_back(
            {logLog ? LegendSymbol::kTriangleUp : LegendSymbol::kTriangleDown, keyColour, "Every well responded"});
    if (anyNone) legend.push_back({LegendSymbol::kTriangleDown, keyColour, "No well responded"});
    if (anyFit) {
        legend.push_back({LegendSymbol::kLine, keyColour, logLog ? "Single-hit fit: slope 1" : "Single-hit fit"});
        legend.push_back({LegendSymbol::kLine, keyColour,
                          anyBound ? "95% bounds (one-sided for 0% or 100% data)" : "95% confidence bounds",
                          ChartMarkerShape::kCircle, ChartDash::kShortDash});
    } else {
        legend.push_back({LegendSymbol::kLine, keyColour, "Exact one-sided 95% bound", ChartMarkerShape::kCircle,
                          ChartDash::kShortDash});
    }
    if (anySlope) {
        std::string text = "Fitted slope (unit-slope test)";
        if (!several)
            for (const ChartLine& line : series.front().lines)
                if (line.kind == ChartLineKind::kUnitSlopeFit)
                    text = "Fitted slope b = " + chartNumber(line.slope, 3) + " (unit-slope test)";
        legend.push_back({LegendSymbol::kLine, keyColour, text, ChartMarkerShape::kCircle, ChartDash::kDot});
    }
    return legend;
}

// Why rows that could be charted cannot be: numbers past what a double holds.
std::optional<std::string> unchartable(const DilutionSet& pooled) {
    double exposure = 0;
    for (const DilutionRow& row : pooled.rows) exposure += row.tested * row.dose;
    if (!(exposure <= kLargestExposure))
        return "its doses times their wells add up to more than 10\u00b3\u2070\u2077, too large to compute with";
    return std::nullopt;
}

}  // namespace

double axisFraction(const ChartAxis& axis, double value) {
    if (axis.scale == AxisScale::kLog)
        return (std::log(value) - std::log(axis.min)) / (std::log(axis.max) - std::log(axis.min));
    return (value - axis.min) / (axis.max - axis.min);
}

std::string frequencyText(double proportion) {
    const double cells = 1 / proportion;
    if (!(proportion > 0) || !std::isfinite(cells)) return "1 in more than 10\u00b3\u2070\u2078";
    // The report's "###,###" rounds a frequency below 1/2 to nothing; only a
    // bound for doses below one cell comes there.
    if (cells < 0.5) return "1 in " + formatFixed(cells, 3);
    if (cells >= kLargestGroupedCells) return "1 in " + chartScientific(cells);
    return "1 in " + formatGrouped(cells);
}

DilutionSet pooledByDose(const DilutionSet& rows) {
    DilutionSet pooled;
    pooled.name = rows.name;
    for (const WeightedRow& total : totalsByDose(rows))
        pooled.rows.push_back({total.dose, total.responses, total.tested});
    return pooled;
}

ChartedFit chartedFit(const ChartAnalysis& analysis) {
    if (analysis.result) return ChartedFit::kFit;
    const WellCounts wells = wellCounts(analysis.rows);
    // Tested before the comparisons below, since with no wells at all 0 responding would pass for
    // kNoResponses. Without a result, 0 of 48 and 48 of 48 can still be charted by a bound, while
    // 20 of 48 gives kNone and is left out.
    if (wells.tested <= 0) return ChartedFit::kNone;
    if (wells.responding == 0) return ChartedFit::kNoResponses;
    if (wells.responding == wells.tested) return ChartedFit::kAllResponding;
    return ChartedFit::kNone;
}

Chart buildChart(std::span<const ChartAnalysis> analyses, const std::string& doseCaption) {
    ChartOptions options;
    options.doseCaption = doseCaption;
    return buildChart(analyses, options);
}

Chart buildChart(std::span<const ChartAnalysis> analyses, const ChartOptions& options) {
    Chart chart;
    chart.view = options.view;
    std::vector<std::vector<PanelLine>> checks;
    for (std::size_t index = 0; index < analyses.size(); ++index) {
        const ChartAnalysis& analysis = analyses[index];
        const ChartedFit fit = chartedFit(analysis);
        if (fit == ChartedFit::kNone) continue;
        if (const std::optional<std::string> reason = unchartable(analysis.rows)) {
            chart.leftOut.push_back({index, *reason});
            continue;
        }
        // One analysis whose figures fail leaves the others' chart standing.
        std::vector<PanelLine> lines;
        const SeriesStyle style = seriesStyle(static_cast<int>(chart.series.size()));
        try {
            chart.series.push_back(seriesOf(analysis, fit, options.view, style, lines));
        } catch (const std::bad_alloc&) {
            chart.leftOut.push_back({index, "there was not enough memory for its figures"});
            continue;
        } catch (const RunTimeError& error) {
            chart.leftOut.push_back(
                {index, "its figures could not be formed (error " + std::to_string(error.number()) + ")"});
            continue;
        }
        checks.push_back(std::move(lines));
        ChartSeries& added = chart.series.back();
        added.analysis = index;
        added.label = seriesLabel(analysis, chart.series.size() - 1);
    }
    if (chart.series.empty()) return chart;

    const DoseSpan doses = doseSpan(chart.series);
    const AxisScale scale = options.view == PlotView::kLogLog
                                ? AxisScale::kLog
                                : options.doseScale.value_or(doses.largest / kLogAxisSpan > doses.smallest
                                                                 ? AxisScale::kLog
                                                                 : AxisScale::kLinear);
    placeDoseAxis(chart.x, doses, scale, options.doseCaption);
    if (options.view == PlotView::kFraction)
        placeFractionAxis(chart);
    else
        placeLogLogAxis(chart, doses);
    placeLines(chart);

    const bool several = chart.series.size() > 1;
    chart.title = several ? "Single-hit fits of " + std::to_string(chart.series.size()) + " analyses"
                          : titleOf(chart.series.front());
    chart.legend = legendOf(chart);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        PanelLine heading{several ? s.label : s.name.empty() ? "Model checks" : "Model checks: " + s.name, true};
        if (several) heading.series = static_cast<int>(i);
        chart.panel.push_back(heading);
        // The title cannot give each analysis's figures: its block does.
        if (several) chart.panel.push_back({s.figure});
        chart.panel.insert(chart.panel.end(), checks[i].begin(), checks[i].end());
    }
    return chart;
}

// Lines are parted by CR LF with none after the last; a heading gets an empty line before it,
// which sets the blocks apart.
std::string chartText(const Chart& chart) {
    std::string text = chart.title;
    for (const PanelLine& line : chart.panel) {
        text += "\r\n";
        if (line.heading) text += "\r\n";
        text += line.text;
    }
    return text;
}

}  // namespace titrex
