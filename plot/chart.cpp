#include "plot/chart.h"

#include <algorithm>
#include <array>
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
// ln 1 = 0 stay off the frame, and the bottom row of triangles lies below
// the lowest point.
constexpr double kRightRoom = 0.04;
constexpr double kTopRoom = 0.04;
constexpr double kTriangleRow = 0.05;
constexpr double kBottomRoom = 0.09;
// The least depth of the y axis, so that points all at ln 1 still get a scale.
constexpr double kLeastDepth = 0.1;

const char* const kEnDash = " \u2013 ";
// Beyond this a grouped whole number is a row of digits nobody reads.
constexpr double kLargestGroupedCells = 1e15;
// Past this sum of doses times wells the axes' and lines' arithmetic
// overflows.
constexpr double kLargestExposure = 1e307;

// Okabe and Ito's colours, which stay apart for readers with a colour
// vision deficiency, blue first.
constexpr std::array<ChartRgb, 7> kColours = {{
    {0, 114, 178},
    {213, 94, 0},
    {0, 158, 115},
    {204, 121, 167},
    {230, 159, 0},
    {86, 180, 233},
    {0, 0, 0},
}};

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

std::vector<ChartPoint> pointsOf(const DilutionSet& pooled) {
    std::vector<ChartPoint> points;
    points.reserve(pooled.rows.size());
    for (const DilutionRow& row : pooled.rows) {
        ChartPoint point;
        point.dose = row.dose;
        point.wells = row.tested;
        point.nonResponding = row.tested - row.responses;
        if (point.nonResponding > 0) {
            point.logFraction = std::log(point.nonResponding / point.wells);
        } else {
            point.marker = ChartMarker::kAllResponded;
        }
        points.push_back(point);
    }
    return points;
}

void addLine(ChartSeries& series, ChartLineKind kind, std::optional<double> slope) {
    if (!slope || !std::isfinite(*slope)) return;
    ChartLine line;
    line.kind = kind;
    line.slope = *slope;
    line.dashed = kind != ChartLineKind::kFit;
    series.lines.push_back(line);
}

ChartSeries seriesOf(const ChartAnalysis& analysis, ChartedFit fit, std::vector<PanelLine>& checks) {
    ChartSeries series;
    series.name = analysis.name;
    series.fit = fit;
    const DilutionSet pooled = pooledByDose(analysis.rows);
    series.points = pointsOf(pooled);
    const AnalysisResult* result = analysis.result ? &*analysis.result : nullptr;
    // The figures --json gives, from the one computation of them; those
    // of small assays only where the panel shows them.
    const BeyondReportStatistics figures = computeBeyondReport(pooled, result, isSmallAssay(pooled));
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
    addLine(series, ChartLineKind::kFit, series.slopes.fit);
    addLine(series, ChartLineKind::kLower95, series.slopes.lowerProportion95);
    addLine(series, ChartLineKind::kUpper95, series.slopes.upperProportion95);
    addLine(series, ChartLineKind::kOneSidedBound95, series.slopes.oneSidedBound95);
    checks = modelCheckLines(pooled, result, figures);
    return series;
}

// The slope of the series' own line: the fit's, or the bound's.
double mainSlope(const ChartSeries& series) {
    return series.slopes.fit ? *series.slopes.fit : series.slopes.oneSidedBound95.value_or(0);
}

// The depth the y axis must reach: the lowest point, and where each series'
// own line is at its largest dose with a point on the scale (its largest
// dose, where there is none), so that a line through points all at ln 1,
// or past triangles only, is seen.
double lowestValue(const std::vector<ChartSeries>& series) {
    double lowest = -kLeastDepth;
    for (const ChartSeries& s : series) {
        double reach = 0;
        for (const ChartPoint& p : s.points) {
            if (p.logFraction) {
                lowest = std::min(lowest, *p.logFraction);
                reach = std::max(reach, p.dose);
            }
        }
        if (reach == 0 && !s.points.empty()) reach = s.points.back().dose;
        const double lineEnd = mainSlope(s) * reach;
        if (std::isfinite(lineEnd)) lowest = std::min(lowest, lineEnd);
    }
    return lowest;
}

void placeLines(ChartSeries& series, const ChartAxis& x, const ChartAxis& y) {
    for (ChartLine& line : series.lines) {
        const double end = line.slope < 0 ? std::min(x.max, y.min / line.slope) : x.max;
        line.from = {0, 0};
        line.to = {end, line.slope * end};
    }
}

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

std::vector<LegendEntry> legendOf(const std::vector<ChartSeries>& series) {
    bool anyFit = false, anyBound = false, anyPoint = false, anyTriangle = false;
    for (const ChartSeries& s : series) {
        (s.fit == ChartedFit::kFit ? anyFit : anyBound) = true;
        for (const ChartPoint& p : s.points) (p.marker == ChartMarker::kPoint ? anyPoint : anyTriangle) = true;
    }
    std::vector<LegendEntry> legend;
    const bool several = series.size() > 1;
    const int keyColour = several ? -1 : series.front().colour;
    if (several) {
        for (const ChartSeries& s : series) legend.push_back({LegendSymbol::kSeries, s.colour, s.label});
    } else if (anyPoint) {
        legend.push_back({LegendSymbol::kPoint, keyColour, "Wells not responding, pooled by dose"});
    }
    if (anyTriangle) legend.push_back({LegendSymbol::kAllResponded, keyColour, "Every well responded"});
    if (anyFit) {
        legend.push_back({LegendSymbol::kSolidLine, keyColour, "Single-hit fit"});
        legend.push_back({LegendSymbol::kDashedLine, keyColour,
                          anyBound ? "95% bounds (one-sided for 0% or 100% data)" : "95% confidence bounds"});
    } else {
        legend.push_back({LegendSymbol::kDashedLine, keyColour, "Exact one-sided 95% bound"});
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

std::span<const ChartRgb> chartColours() { return kColours; }

ChartRgb chartColour(int index) {
    const auto count = static_cast<int>(kColours.size());
    return kColours[static_cast<std::size_t>(((index % count) + count) % count)];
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
    if (wells.tested <= 0) return ChartedFit::kNone;
    if (wells.responding == 0) return ChartedFit::kNoResponses;
    if (wells.responding == wells.tested) return ChartedFit::kAllResponding;
    return ChartedFit::kNone;
}

Chart buildChart(std::span<const ChartAnalysis> analyses, const std::string& doseCaption) {
    Chart chart;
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
        try {
            chart.series.push_back(seriesOf(analysis, fit, lines));
        } catch (const std::bad_alloc&) {
            chart.leftOut.push_back({index, "there was not enough memory for its figures"});
            continue;
        } catch (const RunTimeError& error) {
            chart.leftOut.push_back({index, "its figures could not be formed (error " +
                                                std::to_string(error.number()) + ")"});
            continue;
        }
        checks.push_back(std::move(lines));
        ChartSeries& added = chart.series.back();
        added.analysis = index;
        added.colour = static_cast<int>(chart.series.size() - 1);
        added.label = seriesLabel(analysis, chart.series.size() - 1);
    }
    if (chart.series.empty()) return chart;

    double largestDose = 0;
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points) largestDose = std::max(largestDose, p.dose);
    const AxisTicks xTicks = roundTicks(0, largestDose, kWantedTicks);
    chart.x.min = 0;
    chart.x.max = largestDose * (1 + kRightRoom);
    chart.x.ticks = xTicks.ticks;
    chart.x.caption = captionWithScale(doseCaption, xTicks);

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
    for (ChartSeries& s : chart.series) {
        for (ChartPoint& p : s.points) p.drawnY = p.logFraction ? *p.logFraction : triangleRow;
        placeLines(s, chart.x, chart.y);
    }

    const bool several = chart.series.size() > 1;
    chart.title = several ? "Single-hit fits of " + std::to_string(chart.series.size()) + " analyses"
                          : titleOf(chart.series.front());
    chart.legend = legendOf(chart.series);
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& s = chart.series[i];
        chart.panel.push_back({several ? s.label : s.name.empty() ? "Model checks" : "Model checks: " + s.name, true});
        // The title cannot give each analysis's figures: its block does.
        if (several) chart.panel.push_back({s.figure});
        chart.panel.insert(chart.panel.end(), checks[i].begin(), checks[i].end());
    }
    return chart;
}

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
