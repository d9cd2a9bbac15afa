/*
 * Lays out and draws a whole chart with one QPainter, whatever device is behind it. paintChart
 * scales the device to units of 1/96 inch, derives the text and line sizes from the canvas, fits
 * the check panel, and gives the plot the space that is left after axis labels and captions. A
 * Mapping then carries data values to that plot rectangle for the grid, data, axes and legend.
 * Drawing order matters, because later parts cover earlier ones and the helpers leave their pen,
 * brush and font set on the painter. Text is measured with the same fonts it is drawn in, so the
 * two must change together.
 */
#include "gui/chart_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>

#include "gui/qt_text.h"

namespace titrex {

namespace {

const QColor kInk(34, 34, 34);
const QColor kFrame(68, 68, 68);
const QColor kGrid(230, 230, 230);
const QColor kNeutral(51, 51, 51);
const QColor kPanelFill(246, 246, 246);
const QColor kReading(85, 85, 85);
const QColor kPanelFrame(215, 215, 215);

// A negative index means the neutral dark grey and never reaches chartColour.
QColor colourOf(int index) {
    if (index < 0) return kNeutral;
    const ChartRgb rgb = chartColour(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QFont fontOf(double pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // No ligatures: the text of a PDF or SVG stays the text it says ("fi",
    // not one sign), so it is found and copied as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Rounds to whole pixels, so 7.38 gives 7, and stays at 1 or more because Qt rejects a pixel
    // size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    font.setBold(bold);
    return font;
}

// Sizes of one drawing, from the base size of its text.
struct Metrics {
    explicit Metrics(double b)
        : base(b), margin(b), tick(b * 0.4), marker(b * 0.4), fitPen(b * 0.15), boundPen(b * 0.11) {}
    double base, margin, tick, marker, fitPen, boundPen;
};

// Data to canvas: the plot's ranges onto its rectangle.
struct Mapping {
    const ChartAxis& x;
    const ChartAxis& y;
    QRectF plot;
    QPointF operator()(double dataX, double dataY) const {
        return {plot.left() + (dataX - x.min) / (x.max - x.min) * plot.width(),
                plot.bottom() - (dataY - y.min) / (y.max - y.min) * plot.height()};
    }
};

void drawPoint(QPainter& painter, QPointF at, ChartMarker marker, const QColor& colour, const Metrics& m) {
    painter.setPen(QPen(Qt::white, m.base * 0.08));
    painter.setBrush(colour);
    if (marker == ChartMarker::kPoint) {
        painter.drawEllipse(at, m.marker, m.marker);
        return;
    }
    const double r = m.marker * 1.3;
    const QPolygonF triangle({QPointF(at.x() - r, at.y() - r * 0.6), QPointF(at.x() + r, at.y() - r * 0.6),
                              QPointF(at.x(), at.y() + r * 0.9)});
    painter.drawPolygon(triangle);
}

QPen linePen(const QColor& colour, bool dashed, const Metrics& m) {
    QPen pen(colour, dashed ? m.boundPen : m.fitPen);
    // Qt measures dashes in pen widths, so at a width of 1.1 they are 5.5 long with gaps of 3.85.
    // The default square cap would lengthen each dash by half a width at both ends and narrow the
    // gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (dashed) pen.setDashPattern({5, 3.5});
    return pen;
}

// The panel's lines laid out in a column of the given width: each line's
// rectangle, and the height of them all, in text of `size` times the base.
struct PanelLayout {
    double size = 1;
    std::vector<QRectF> rects;
    double height = 0;
};

// Headings bold, figures in the panel's text, the sentences that read them
// a little smaller and lighter.
QFont panelFont(const PanelLine& line, const PanelLayout& layout, const Metrics& m) {
    return fontOf(m.base * layout.size * (line.heading ? 1 : line.reading ? 0.8 : 0.86), line.heading);
}

// Stacks the lines from the top, adding each line's wrapped height and the gaps around it. With a
// base of 10 at size 1, an ordinary line leaves 3 units after it and a later heading adds 8 before
// itself, so the two stand 11 apart. The painter is needed for measuring, and its font is left
// changed.
PanelLayout layOutPanel(QPainter& painter, const Chart& chart, double width, double size, const Metrics& m) {
    PanelLayout layout;
    layout.size = size;
    double y = 0;
    for (std::size_t i = 0; i < chart.panel.size(); ++i) {
        const PanelLine& line = chart.panel[i];
        if (line.heading && i > 0) y += m.base * size * 0.8;
        // A figure after the sentence of the one before starts a group.
        if (!line.heading && !line.reading && i > 0 && chart.panel[i - 1].reading) y += m.base * size * 0.3;
        painter.setFont(panelFont(line, layout, m));
        // The huge height leaves the width as the only limit, so the result is the full wrapped
        // height. The stored rectangle keeps the whole width, so that drawing breaks the lines at
        // the same places.
        const QRectF needed =
            painter.boundingRect(QRectF(0, y, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, toQt(line.text));
        layout.rects.push_back(QRectF(0, y, width, needed.height()));
        y += needed.height() + m.base * size * (line.heading ? 0.35 : 0.3);
    }
    layout.height = y;
    return layout;
}

// The panel in the largest text, down to 0.6 of the base, that fits the
// height; several analyses' checks may need the smaller.
PanelLayout fittedPanel(QPainter& painter, const Chart& chart, double width, double height, const Metrics& m) {
    PanelLayout layout = layOutPanel(painter, chart, width, 1, m);
    // Tries 0.92, 0.84, 0.76, 0.68 and 0.6 in turn and stops at the first that fits. Fonts round
    // to whole pixels, so a step may shrink only the gaps: with a base of 9, a reading is 7 pixels
    // at both 1 and 0.92. If nothing fits, the smallest layout is returned and drawPanel leaves
    // out the lines that overflow.
    for (double size = 0.92; layout.height > height && size >= 0.6; size -= 0.08)
        layout = layOutPanel(painter, chart, width, size, m);
    return layout;
}

void drawPanel(QPainter& painter, const Chart& chart, const PanelLayout& layout, QRectF area, const Metrics& m) {
    if (chart.panel.empty()) return;
    const double pad = m.base * 0.6;
    // The frame reaches pad beyond the area at the left, top and right. Its lower edge is level
    // with the end of the layout, where the gap after the last line serves as padding.
    const QRectF box(area.left() - pad, area.top() - pad, area.width() + 2 * pad,
                     std::min(layout.height, area.height()) + pad);
    painter.setPen(QPen(kPanelFrame, m.base * 0.06));
    painter.setBrush(kPanelFill);
    painter.drawRoundedRect(box, pad * 0.6, pad * 0.6);
    painter.setPen(kInk);
    for (std::size_t i = 0; i < chart.panel.size(); ++i) {
        const QRectF rect = layout.rects[i].translated(area.topLeft());
        if (rect.bottom() > area.bottom() + 1) break;  // no half lines where even the smallest text overflows
        painter.setFont(panelFont(chart.panel[i], layout, m));
        painter.setPen(chart.panel[i].reading ? kReading : kInk);
        painter.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft, toQt(chart.panel[i].text));
    }
}

void drawLegendSymbol(QPainter& painter, const LegendEntry& entry, QRectF box, const Metrics& m) {
    const QColor colour = colourOf(entry.colour);
    const QPointF centre = box.center();
    const QLineF line(box.left(), centre.y(), box.right(), centre.y());
    switch (entry.symbol) {
    case LegendSymbol::kPoint: drawPoint(painter, centre, ChartMarker::kPoint, colour, m); break;
    case LegendSymbol::kAllResponded: drawPoint(painter, centre, ChartMarker::kAllResponded, colour, m); break;
    case LegendSymbol::kSolidLine:
        painter.setPen(linePen(colour, false, m));
        painter.drawLine(line);
        break;
    case LegendSymbol::kDashedLine:
        painter.setPen(linePen(colour, true, m));
        painter.drawLine(line);
        break;
    case LegendSymbol::kSeries:
        // The marker goes on after the line, as in the plot, so it stays whole.
        painter.setPen(linePen(colour, false, m));
        painter.drawLine(line);
        drawPoint(painter, centre, ChartMarker::kPoint, colour, m);
        break;
    }
}

// How much of the chart a box in the plot would hide: the markers under it
// and the points of each line that it covers.
int coverage(const QRectF& box, const Chart& chart, const Mapping& map) {
    int covered = 0;
    for (const ChartSeries& s : chart.series) {
        for (const ChartPoint& p : s.points) covered += box.contains(map(p.dose, p.drawnY)) ? 100 : 0;
        for (const ChartLine& line : s.lines)
            for (int k = 0; k <= 20; ++k) {
                const double t = k / 20.0;
                covered += box.contains(map(line.from.x + t * (line.to.x - line.from.x),
                                            line.from.y + t * (line.to.y - line.from.y)))
                               ? 1
                               : 0;
            }
    }
    return covered;
}

void drawLegend(QPainter& painter, const Chart& chart, const Mapping& map, const Metrics& m) {
    if (chart.legend.empty()) return;
    const QFont font = fontOf(m.base * 0.82);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double symbolWidth = m.base * 2.2, gap = m.base * 0.45, pad = m.base * 0.5;
    // The last term is the inset on both sides, so the widest legend just fits the plot: with a
    // base of 10 and a plot 400 wide, text may take 351.5 and the box 388, leaving 6 at each side.
    // In a very narrow plot the floor of four times the base wins.
    const double textLimit = std::max(m.base * 4, map.plot.width() - 2 * pad - symbolWidth - gap - m.base * 1.2);
    double textWidth = 0, height = 0;
    std::vector<double> heights;
    for (const LegendEntry& entry : chart.legend) {
        const QRectF needed = painter.boundingRect(QRectF(0, 0, textLimit, 1e6), Qt::TextWordWrap, toQt(entry.text));
        textWidth = std::max(textWidth, needed.width());
        // A row is at least one line of text high, which also leaves room for the symbol.
        heights.push_back(std::max(needed.height(), metrics.height()));
        height += heights.back();
    }
    const QSizeF size(pad * 2 + symbolWidth + gap + textWidth, pad * 2 + height);
    const double inset = m.base * 0.6;
    const QRectF plot = map.plot;
    // The corner where the legend hides least, bottom left first: the
    // lines fall from the top left, so that corner is mostly empty.
    const std::array<QPointF, 4> corners = {
        QPointF(plot.left() + inset, plot.bottom() - inset - size.height()),
        QPointF(plot.right() - inset - size.width(), plot.top() + inset),
        QPointF(plot.right() - inset - size.width(), plot.bottom() - inset - size.height()),
        QPointF(plot.left() + inset, plot.top() + inset),
    };
    QRectF box(corners[0], size);
    int least = coverage(box, chart, map);
    for (const QPointF& corner : corners) {
        const QRectF candidate(corner, size);
        const int covered = coverage(candidate, chart, map);
        // A strict comparison lets the earlier corner win a tie, so the order of the array is the
        // order of preference.
        if (covered < least) {
            least = covered;
            box = candidate;
        }
    }
    painter.setPen(QPen(QColor(200, 200, 200), m.base * 0.06));
    // Slightly transparent, so data under the legend still shows faintly.
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRect(box);
    double y = box.top() + pad;
    for (std::size_t i = 0; i < chart.legend.size(); ++i) {
        const LegendEntry& entry = chart.legend[i];
        // The symbol's box is one line high, so beside wrapped text it stays level with the first
        // line.
        drawLegendSymbol(painter, entry, QRectF(box.left() + pad, y, symbolWidth, metrics.height()), m);
        painter.setPen(kInk);
        painter.setFont(font);
        // The extra unit of width keeps rounding from wrapping text that measured exactly
        // textWidth.
        painter.drawText(QRectF(box.left() + pad + symbolWidth + gap, y, textWidth + 1, heights[i]),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, toQt(entry.text));
        y += heights[i];
    }
}

// Works outwards from the plot's edges through ticks, labels and captions. The distances repeat
// the sums by which paintChart placed the plot, so a change to one needs the same change in the
// other, or the captions leave their space.
void drawAxes(QPainter& painter, const Chart& chart, const Mapping& map, const Metrics& m, const QFont& tickFont,
              const QFont& captionFont) {
    const QRectF plot = map.plot;
    painter.setFont(tickFont);
    const QFontMetricsF ticks(tickFont, painter.device());
    const QPen tickPen(kFrame, m.base * 0.07);
    for (const AxisTick& tick : chart.x.ticks) {
        const double x = map(tick.value, 0).x();
        painter.setPen(tickPen);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + m.tick));
        painter.setPen(kInk);
        const QString label = toQt(tick.label);
        const double width = ticks.horizontalAdvance(label);
        // The rectangle runs one label width to each side of x, which centres the label on its
        // tick.
        painter.drawText(QRectF(x - width, plot.bottom() + m.tick * 1.5, width * 2, ticks.height()), Qt::AlignCenter,
                         label);
    }
    double widest = 0;
    for (const AxisTick& tick : chart.y.ticks) widest = std::max(widest, ticks.horizontalAdvance(toQt(tick.label)));
    for (const AxisTick& tick : chart.y.ticks) {
        const double y = map(0, tick.value).y();
        painter.setPen(tickPen);
        painter.drawLine(QPointF(plot.left() - m.tick, y), QPointF(plot.left(), y));
        painter.setPen(kInk);
        painter.drawText(QRectF(plot.left() - m.tick * 1.5 - widest, y - ticks.height() / 2, widest, ticks.height()),
                         Qt::AlignRight | Qt::AlignVCenter, toQt(tick.label));
    }
    painter.setFont(captionFont);
    const QFontMetricsF caption(captionFont, painter.device());
    painter.setPen(kInk);
    painter.drawText(QRectF(plot.left(), plot.bottom() + m.tick * 1.5 + ticks.height() + m.base * 0.3, plot.width(),
                            caption.height()),
                     Qt::AlignHCenter | Qt::AlignTop, toQt(chart.x.caption));
    painter.save();
    // The origin moves to the caption's left edge at mid plot before the turn. After it, text runs
    // up the page, and a rectangle from minus to plus the plot's height is centred on the plot,
    // with room for a caption longer than the axis.
    painter.translate(plot.left() - m.tick * 1.5 - widest - m.base * 0.5 - caption.height(), plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height(), 0, plot.height() * 2, caption.height()), Qt::AlignHCenter | Qt::AlignTop,
                     toQt(chart.y.caption));
    painter.restore();
}

void drawData(QPainter& painter, const Chart& chart, const Mapping& map, const Metrics& m) {
    painter.save();
    // Lines are cut at the plot's edge. The markers come after the restore, unclipped, so one on
    // the edge stays whole, and after the lines of all series, so no line crosses them.
    painter.setClipRect(map.plot);
    painter.setBrush(Qt::NoBrush);
    for (const ChartSeries& s : chart.series) {
        for (const ChartLine& line : s.lines) {
            painter.setPen(linePen(colourOf(s.colour), line.dashed, m));
            painter.drawLine(map(line.from.x, line.from.y), map(line.to.x, line.to.y));
        }
    }
    painter.restore();
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points) drawPoint(painter, map(p.dose, p.drawnY), p.marker, colourOf(s.colour), m);
}

}  // namespace

void paintChart(QPainter& painter, const QRectF& target, const Chart& chart) {
    const QPaintDevice* device = painter.device();
    // A 1200 dpi device gives a scale of 12.5, so a target of 12000 by 6000 becomes a canvas of
    // 960 by 480. Without a device the scale is 1.
    const double scale = (device != nullptr ? device->logicalDpiX() : kChartPixelsPerInch) / kChartPixelsPerInch;
    const QSizeF canvas = target.size() / scale;
    if (canvas.width() <= 0 || canvas.height() <= 0) return;

    painter.save();
    // Moving comes before scaling because the target's corner is in device coordinates.
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), canvas), Qt::white);

    // A fortieth of the shorter side, held between 9 and 15: a height of 480 gives 12, one of 240
    // would give 6 and is raised to 9.
    const Metrics m(std::clamp(std::min(canvas.width(), canvas.height()) / 40, 9.0, 15.0));
    const QFont titleFont = fontOf(m.base * 1.25, true);
    const QFont tickFont = fontOf(m.base * 0.82);
    const QFont captionFont = fontOf(m.base * 0.9);
    const QFontMetricsF titleMetrics(titleFont, device);
    const QFontMetricsF tickMetrics(tickFont, device);
    const QFontMetricsF captionMetrics(captionFont, device);

    // The panel beside the plot on a wide target, below it on a tall one.
    const bool beside = canvas.width() >= 1.2 * canvas.height();
    const double pad = m.base * 0.6;
    const double top = m.margin + titleMetrics.height() + m.base * 0.8;
    QRectF block(m.margin, top, canvas.width() - 2 * m.margin, canvas.height() - top - m.margin);
    QRectF panelArea;
    PanelLayout panel;
    if (beside) {
        const double width = std::clamp(canvas.width() * 0.32, m.base * 13, m.base * 26);
        // The area is for the text alone; it stays pad inside the space because drawPanel's frame
        // reaches that far out.
        panelArea = QRectF(canvas.width() - m.margin - pad - width, top + pad, width,
                           canvas.height() - m.margin - pad - top - pad);
        panel = fittedPanel(painter, chart, width, panelArea.height(), m);
        block.setRight(panelArea.left() - pad - m.base);
    } else {
        const double width = canvas.width() - 2 * (m.margin + pad);
        panel = fittedPanel(painter, chart, width, block.height() * 0.5, m);
        // The plot and its axes keep at least half the block, and more when the panel is short.
        // The panel's area then starts below a gap of one base and the frame's padding.
        block.setBottom(
            std::max(block.top() + block.height() * 0.5, canvas.height() - m.margin - panel.height - pad - m.base));
        panelArea = QRectF(m.margin + pad, block.bottom() + m.base + pad, width,
                           canvas.height() - m.margin - (block.bottom() + m.base + pad));
    }

    double widestY = 0;
    for (const AxisTick& tick : chart.y.ticks)
        widestY = std::max(widestY, tickMetrics.horizontalAdvance(toQt(tick.label)));
    // Reserves exactly what drawAxes uses for the y caption, the widest label and the ticks; the
    // next line does the same below the plot.
    const double left = block.left() + captionMetrics.height() + m.base * 0.5 + widestY + m.tick * 1.5;
    const double bottom = block.bottom() - m.tick * 1.5 - tickMetrics.height() - m.base * 0.3 - captionMetrics.height();
    const Mapping map{chart.x, chart.y, QRectF(QPointF(left, block.top()), QPointF(block.right(), bottom))};

    painter.setPen(QPen(kGrid, m.base * 0.06));
    for (const AxisTick& tick : chart.x.ticks)
        painter.drawLine(map(tick.value, chart.y.min), map(tick.value, chart.y.max));
    for (const AxisTick& tick : chart.y.ticks)
        painter.drawLine(map(chart.x.min, tick.value), map(chart.x.max, tick.value));

    drawData(painter, chart, map, m);
    painter.setPen(QPen(kFrame, m.base * 0.08));
    // The markers leave their fill colour on the painter, and without this the frame would be
    // filled with it and hide the data.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(map.plot);
    drawAxes(painter, chart, map, m, tickFont, captionFont);
    // Comes after the data and axes, since its box is meant to lie over them.
    drawLegend(painter, chart, map, m);

    painter.setFont(titleFont);
    painter.setPen(kInk);
    // The title is centred over the plot, not the canvas, and may run past the plot's edges
    // instead of being cut.
    painter.drawText(QRectF(map.plot.left(), m.margin, map.plot.width(), titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, toQt(chart.title));
    drawPanel(painter, chart, panel, panelArea, m);
    painter.restore();
}

}  // namespace titrex
