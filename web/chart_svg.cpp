/*
 * Turns a finished Chart into one SVG string, appended piece by piece in the order of painting:
 * background, title, axes, series and legend. A Frame maps the chart's units to pixels, and small
 * helpers write the lines and markers that the plot and the legend share. Each number that matters
 * appears twice, rounded to hundredths of a pixel for drawing and at full precision in data
 * attributes for reading back. Texts taken from the chart pass through escapedMarkup on their way
 * in.
 */
#include "web/chart_svg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "engine/decimal_expansion.h"
#include "engine/number_format.h"
#include "plot/xml_text.h"

namespace titrex {

namespace {

// Pixels kept free around the plot. The space below it holds the tick labels, 18 pixels under the
// frame, and the axis caption at 38; the legend starts after all 58.
constexpr double kLeft = 78, kRight = 24, kTop = 44, kBottom = 58;
constexpr double kLegendLine = 18;
constexpr double kMarkerRadius = 4.5;

std::string px(double value) { return formatFixed(value, 2); }

// Seventeen significant digits are enough to tell any two doubles apart, so a reader of the
// attribute gets the same value back.
std::string exactValue(double value) { return exactGeneralText(value, 17); }
// A value that does not exist is written as the word null, which keeps it apart from a zero.
std::string exactValue(const std::optional<double>& value) { return value ? exactValue(*value) : "null"; }

std::string rgb(int colour) {
    // A negative number stands for no colour of the palette and gives a dark grey.
    if (colour < 0) return "rgb(64,64,64)";
    const ChartRgb c = chartColour(colour);
    return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

// These words become the data-kind attribute, and the tests search for them, so a changed word
// needs a change there too. The switch has no default, which lets a compiler warn when a new kind
// is left out.
const char* lineKindName(ChartLineKind kind) {
    switch (kind) {
    case ChartLineKind::kFit: return "fit";
    case ChartLineKind::kLower95: return "lowerProportion95";
    case ChartLineKind::kUpper95: return "upperProportion95";
    case ChartLineKind::kOneSidedBound95: return "oneSidedBound95";
    case ChartLineKind::kUnitSlopeFit: return "unitSlopeFit";
    }
    return "";
}

const char* markerName(ChartMarker marker) {
    switch (marker) {
    case ChartMarker::kPoint: return "point";
    case ChartMarker::kAllResponded: return "allResponded";
    case ChartMarker::kNoneResponded: return "noneResponded";
    }
    return "";
}

// The plot's frame in pixels and the mapping of the chart's units onto it,
// on a linear or a log axis alike.
struct Frame {
    // The members are filled by position when a Frame is made, so their order matters. The chart
    // is held by reference and must outlive the frame.
    double left, top, width, height;
    const Chart& chart;
    double x(double value) const { return left + axisFraction(chart.x, value) * width; }
    // SVG counts y downwards, so the fraction is turned round. With top 44 and height 300, a
    // fraction of 0 lands at 344, the bottom, 0.25 at 269 and 1 at 44.
    double y(double value) const { return top + (1 - axisFraction(chart.y, value)) * height; }
};

constexpr double kPenWidth = 2;

// A line's pattern as SVG takes it: lengths in pixels of a pen of kPenWidth.
std::string dashArray(ChartDash dash) {
    const std::span<const double> pattern = dashPattern(dash);
    // An empty pattern is a solid line and gets no attribute at all.
    if (pattern.empty()) return {};
    std::string lengths;
    for (const double length : pattern) {
        if (!lengths.empty()) lengths += ' ';
        // The pattern is given in pen widths: a dash of 4 and a gap of 2 become 8.00 and 4.00
        // pixels. The result starts with a space, so callers can append it directly to a tag.
        lengths += px(length * kPenWidth);
    }
    return " stroke-dasharray=\"" + lengths + "\"";
}

// A marker of the series' shape about (cx, cy), its attributes to follow.
std::string marker(ChartMarkerShape shape, double cx, double cy, const std::string& fill) {
    const std::span<const double> outline = markerOutline(shape);
    // A shape without an outline is the circle. In both forms the tag is left open, and the caller
    // has to close it.
    if (outline.empty())
        return "<circle cx=\"" + px(cx) + "\" cy=\"" + px(cy) + "\" r=\"" + px(kMarkerRadius) + "\" fill=\"" + fill +
               "\"";
    std::string path;
    // The outline is a flat list of x and y in turn, in units of the marker's radius. The first
    // pair moves the pen, the rest draw lines, and the final Z closes the shape. A pair of 0 and
    // -1 about (100, 50) gives 100.00 45.50, above the centre as y grows downwards.
    for (std::size_t i = 0; i + 1 < outline.size(); i += 2) {
        path += i == 0 ? 'M' : 'L';
        path += px(cx + outline[i] * kMarkerRadius);
        path += ' ';
        path += px(cy + outline[i + 1] * kMarkerRadius);
    }
    return "<path d=\"" + path + "Z\" fill=\"" + fill + "\"";
}

// The triangle of a dose off the scale, pointing down or, `up`, up.
std::string triangle(double cx, double cy, const std::string& fill, bool up = false) {
    // Here r is 5.5, a little more than the other markers. Pointing down, the flat edge lies 3.3
    // above the centre and the tip 5.5 below it; pointing up, both signs change.
    const double r = kMarkerRadius + 1, flat = up ? r * 0.6 : -r * 0.6, tip = up ? -r : r;
    return "<path d=\"M" + px(cx - r) + " " + px(cy + flat) + "L" + px(cx + r) + " " + px(cy + flat) + "L" + px(cx) +
           " " + px(cy + tip) + "Z\" fill=\"" + fill + "\"";
}

std::string shortLine(double x, double y, const std::string& colour, ChartDash dash) {
    // The line is 24 pixels long, which is why legendSymbol sets its markers at x + 12, the
    // middle.
    return "<line x1=\"" + px(x) + "\" y1=\"" + px(y) + "\" x2=\"" + px(x + 24) + "\" y2=\"" + px(y) + "\" stroke=\"" +
           colour + "\" stroke-width=\"" + px(kPenWidth) + "\"" + dashArray(dash) + "/>";
}

std::string legendSymbol(const LegendEntry& entry, double x, double y) {
    const std::string colour = rgb(entry.colour);
    switch (entry.symbol) {
    case LegendSymbol::kPoint: return marker(entry.shape, x + 12, y, colour) + "/>";
    case LegendSymbol::kTriangleDown: return triangle(x + 12, y, colour) + "/>";
    case LegendSymbol::kTriangleUp: return triangle(x + 12, y, colour, true) + "/>";
    case LegendSymbol::kLine: return shortLine(x, y, colour, entry.dash);
    case LegendSymbol::kSeries:
        // The line comes first so that the marker is painted over it. The marker and triangle
        // helpers leave their tags open, while shortLine closes its own.
        return shortLine(x, y, colour, entry.dash) + marker(entry.shape, x + 12, y, colour) + "/>";
    }
    return "";
}

}  // namespace

// Works in a single pass over the input, so the ampersands it writes are not escaped again. Quotes
// are replaced as well because the result also goes into quoted attributes. UTF-8 passes
// unchanged, since no byte of a longer character equals one of the five.
std::string escapedMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string chartSvg(const Chart& shownChart, int width, int height) {
    // A name or a file name may hold what XML cannot: the page's SVG too is XML.
    const Chart chart = withXmlCharacters(shownChart);
    const bool logLog = chart.view == PlotView::kLogLog;
    // Eighteen pixels for each entry and 8 to spare at the bottom: three entries take 62.
    const double legendHeight = kLegendLine * static_cast<double>(chart.legend.size()) + 8;
    // The plot gets what the margins and the legend leave over. At 720 by 500 with three legend
    // entries that is 618 by 500 - 44 - 58 - 62 = 336. On a small canvas or with a long legend,
    // the lower limit of 40 keeps either size from turning negative.
    const Frame frame{kLeft, kTop, std::max(40.0, width - kLeft - kRight),
                      std::max(40.0, height - kTop - kBottom - legendHeight), chart};
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"12\"" +
                      " role=\"img\" aria-label=\"" + escapedMarkup(chart.title) + "\" data-x-min=\"" +
                      exactValue(chart.x.min) + "\" data-x-max=\"" + exactValue(chart.x.max) + "\" data-y-min=\"" +
                      exactValue(chart.y.min) + "\" data-y-max=\"" + exactValue(chart.y.max) + "\" data-view=\"" +
                      (logLog ? "loglog" : "fraction") + "\" data-x-axis=\"" +
                      (chart.x.scale == AxisScale::kLog ? "log" : "linear") + "\">";
    // Must come first, as SVG paints in document order and this rectangle would cover whatever
    // stood before it.
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>";
    svg += "<text x=\"" + px(width / 2.0) +
           "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" + escapedMarkup(chart.title) +
           "</text>";
    const double right = frame.left + frame.width, bottom = frame.top + frame.height;
    svg += "<rect x=\"" + px(frame.left) + "\" y=\"" + px(frame.top) + "\" width=\"" + px(frame.width) +
           "\" height=\"" + px(frame.height) + "\" fill=\"none\" stroke=\"black\"/>";
    for (const AxisTick& tick : chart.x.ticks) {
        const double x = frame.x(tick.value);
        svg += "<line x1=\"" + px(x) + "\" y1=\"" + px(bottom) + "\" x2=\"" + px(x) + "\" y2=\"" + px(bottom + 5) +
               "\" stroke=\"black\"/><text x=\"" + px(x) + "\" y=\"" + px(bottom + 18) + "\" text-anchor=\"middle\">" +
               escapedMarkup(tick.label) + "</text>";
    }
    // Each tick gets a short mark outside the frame and a grey line across the plot. The series
    // come later in the string and so are drawn over these lines. The 4 pixels added for the label
    // lower its baseline, so that the text sits about level with the tick.
    for (const AxisTick& tick : chart.y.ticks) {
        const double y = frame.y(tick.value);
        svg += "<line x1=\"" + px(frame.left - 5) + "\" y1=\"" + px(y) + "\" x2=\"" + px(frame.left) + "\" y2=\"" +
               px(y) + "\" stroke=\"black\"/><line x1=\"" + px(frame.left) + "\" y1=\"" + px(y) + "\" x2=\"" +
               px(right) + "\" y2=\"" + px(y) + "\" stroke=\"rgb(225,225,225)\"/><text x=\"" + px(frame.left - 8) +
               "\" y=\"" + px(y + 4) + "\" text-anchor=\"end\">" + escapedMarkup(tick.label) + "</text>";
    }
    svg += "<text x=\"" + px(frame.left + frame.width / 2) + "\" y=\"" + px(bottom + 38) +
           "\" text-anchor=\"middle\">" + escapedMarkup(chart.x.caption) + "</text>";
    // The caption is moved to its place and then turned about that point, so it reads upwards.
    // Rotating before the move would swing the offset round as well.
    svg += "<text transform=\"translate(18 " + px(frame.top + frame.height / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + escapedMarkup(chart.y.caption) + "</text>";

    // Limits the series to the plot's frame, so a line that runs beyond the axis range is cut at
    // the edge. Ticks, captions and legend stand outside the series groups and are not clipped.
    svg += "<defs><clipPath id=\"plot\"><rect x=\"" + px(frame.left) + "\" y=\"" + px(frame.top) + "\" width=\"" +
           px(frame.width) + "\" height=\"" + px(frame.height) + "\"/></clipPath></defs>";
    for (const ChartSeries& s : chart.series) {
        const std::string colour = rgb(s.colour);
        svg += "<g class=\"series\" clip-path=\"url(#plot)\" data-name=\"" + escapedMarkup(s.name) +
               "\" data-label=\"" + escapedMarkup(s.label) + "\" data-fit=\"" + exactValue(s.slopes.fit) +
               "\" data-lower-proportion95=\"" + exactValue(s.slopes.lowerProportion95) +
               "\" data-upper-proportion95=\"" + exactValue(s.slopes.upperProportion95) +
               "\" data-one-sided-bound95=\"" + exactValue(s.slopes.oneSidedBound95) + "\">";
        // Lines go before the points, which keeps the markers visible on top.
        for (const ChartLine& line : s.lines) {
            std::string points;
            for (const ChartXY& at : line.path) {
                if (!points.empty()) points += ' ';
                // Every point of the path is mapped on its own, so the same code serves linear and
                // log axes.
                points += px(frame.x(at.x));
                points += ',';
                points += px(frame.y(at.y));
            }
            svg += "<polyline class=\"line\" data-kind=\"" + std::string(lineKindName(line.kind)) + "\" data-slope=\"" +
                   exactValue(line.slope) + "\" data-intercept=\"" + exactValue(line.intercept) + "\" points=\"" +
                   points + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + px(kPenWidth) + "\"" +
                   dashArray(line.dash) + "/>";
        }
        for (const ChartPoint& p : s.points) {
            std::string values = " class=\"point\" data-dose=\"" + exactValue(p.dose) + "\" data-wells=\"" +
                                 exactValue(p.wells) + "\" data-non-responding=\"" + exactValue(p.nonResponding) + "\"";
            // Each view writes only its own values, and a reader can tell the two apart by the
            // attributes present. The logarithm of the dose is the natural one.
            if (logLog)
                values += " data-log-dose=\"" + exactValue(std::log(p.dose)) + "\" data-log-minus-log-fraction=\"" +
                          exactValue(p.logMinusLogFraction) + "\"";
            else
                values += " data-log-fraction=\"" + exactValue(p.logFraction) + "\"";
            values += " data-marker=\"" + std::string(markerName(p.marker)) + "\"";
            // The height comes from drawnY and not from the value in the attributes, which may be
            // missing and then reads null while the marker still has a place.
            const double cx = frame.x(p.dose), cy = frame.y(p.drawnY);
            // Only a point of the ordinary kind takes the shape of its series; the other two kinds
            // are drawn as triangles, in the direction given by pointsUp.
            if (p.marker == ChartMarker::kPoint)
                svg += marker(s.style.shape, cx, cy, colour) + values + "/>";
            else
                svg += triangle(cx, cy, colour, p.pointsUp) + values + "/>";
        }
        svg += "</g>";
    }
    // The middle of the first legend row, 58 + 9 pixels under the frame. The rows then end 8
    // pixels above the lower edge of the image, as long as the plot's height was not raised to its
    // minimum.
    double legendY = bottom + kBottom + kLegendLine / 2;
    for (const LegendEntry& entry : chart.legend) {
        svg += legendSymbol(entry, frame.left, legendY);
        // Starts 8 pixels after the symbol, which is 24 wide.
        svg += "<text x=\"" + px(frame.left + 32) + "\" y=\"" + px(legendY + 4) + "\">" + escapedMarkup(entry.text) +
               "</text>";
        legendY += kLegendLine;
    }
    return svg + "</svg>";
}

}  // namespace titrex
