/*
 * Draws a finished ChartLayout with a QPainter. The drawing functions shift the painter to the
 * target's corner and scale it by the device's resolution, so the helpers work in the layout's own
 * pixels of 1/96 inch and need not know the device. Text, legend and panel go where the layout put
 * them, while ticks, lines and points go through Mapping from data to plot. The order of the calls
 * is the stacking order: what is drawn later covers what came before. Layout items index the
 * chart's legend and panel, so a layout must be drawn with the chart it was made from.
 */
#include "gui/chart_painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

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

// A negative index means no palette colour and gives the neutral dark grey; the palette is asked
// only for indexes from 0 up.
QColor colourOf(int index) {
    if (index < 0) return kNeutral;
    const ChartRgb rgb = chartColour(index);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// Device pixels to one canvas pixel: 1 at 96 dpi, 6.25 at 600 dpi. No device counts as 96 dpi. The
// horizontal resolution serves both directions, so shapes keep their proportions in device pixels.
double scaleOf(const QPaintDevice* device) {
    return (device != nullptr ? device->logicalDpiX() : kChartPixelsPerInch) / kChartPixelsPerInch;
}

// Data to canvas: the plot's ranges onto its rectangle.
struct Mapping {
    // Held by reference: a Mapping must not outlive its chart.
    const Chart& chart;
    QRectF plot;
    QPointF operator()(double x, double y) const {
        // The canvas's y grows downward, so the y fraction is taken off the bottom edge: in a plot
        // with its bottom at 500 and a height of 400, a fraction of 0.25 lands at 400.
        return {plot.left() + axisFraction(chart.x, x) * plot.width(),
                plot.bottom() - axisFraction(chart.y, y) * plot.height()};
    }
};

// Each line of the block at its own baseline, so that every output breaks
// the text where the layout did; centred in `width` where asked.
void drawBlock(QPainter& painter, const TextBlock& block, QPointF topLeft, double width = 0) {
    painter.setFont(block.font);
    const QFontMetricsF metrics(block.font);
    // drawText places the baseline, not the top, so the first line starts one ascent below the
    // block's top.
    double y = topLeft.y() + block.ascent;
    for (const QString& line : block.lines) {
        // A 200 pixel line in a width of 300 starts 50 in; a line wider than `width` sticks out
        // equally on both sides.
        const double x = width > 0 ? topLeft.x() + (width - metrics.horizontalAdvance(line)) / 2 : topLeft.x();
        painter.drawText(QPointF(x, y), line);
        y += block.lineHeight;
    }
}

// `at` is a point inside the triangle, not its tip. With r = 10 and pointing up, the tip is 9
// above it, the base 6 below and 20 wide. Pen and brush are the caller's to set beforehand.
void drawTriangle(QPainter& painter, QPointF at, bool up, double r) {
    const double tip = up ? -r * 0.9 : r * 0.9, base = up ? r * 0.6 : -r * 0.6;
    painter.drawPolygon(QPolygonF(
        {QPointF(at.x() - r, at.y() + base), QPointF(at.x() + r, at.y() + base), QPointF(at.x(), at.y() + tip)}));
}

void drawMarker(QPainter& painter, QPointF at, ChartMarkerShape shape, const QColor& colour, const ChartMetrics& m) {
    // The thin white edge keeps markers apart where they overlap.
    painter.setPen(QPen(Qt::white, m.base * 0.08));
    painter.setBrush(colour);
    const std::span<const double> outline = markerOutline(shape);
    // An empty outline stands for the circle.
    if (outline.empty()) {
        painter.drawEllipse(at, m.marker, m.marker);
        return;
    }
    // The outline is a flat list of x, y pairs in units of the marker's radius; an odd number left
    // at its end is skipped.
    QPolygonF polygon;
    for (std::size_t i = 0; i + 1 < outline.size(); i += 2)
        polygon << QPointF(at.x() + outline[i] * m.marker, at.y() + outline[i + 1] * m.marker);
    painter.drawPolygon(polygon);
}

void drawPoint(QPainter& painter, QPointF at, const ChartPoint& point, const ChartSeries& series,
               const ChartMetrics& m) {
    // Only a plain point takes its series' marker shape; any other kind becomes a triangle, 1.3
    // times the marker's size, whose direction comes from the point.
    if (point.marker == ChartMarker::kPoint) {
        drawMarker(painter, at, series.style.shape, colourOf(series.colour), m);
        return;
    }
    painter.setPen(QPen(Qt::white, m.base * 0.08));
    painter.setBrush(colourOf(series.colour));
    drawTriangle(painter, at, point.pointsUp, m.marker * 1.3);
}

QPen linePen(const QColor& colour, ChartDash dash, bool fit, const ChartMetrics& m) {
    QPen pen(colour, fit ? m.fitPen : m.boundPen);
    // Qt's default square cap lengthens a dash by half the pen's width at both ends and would eat
    // into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    const std::span<const double> pattern = dashPattern(dash);
    // Qt counts a dash pattern in pen widths: with a pen 1.5 wide, a pattern of 4, 2 would give
    // dashes of 6 and gaps of 3. An empty pattern leaves the line solid.
    if (!pattern.empty()) pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
    return pen;
}

bool isFitLine(const ChartLine& line) { return line.kind == ChartLineKind::kFit; }

void drawLegendSymbol(QPainter& painter, const LegendEntry& entry, QRectF box, const ChartMetrics& m) {
    const QColor colour = colourOf(entry.colour);
    const QPointF centre = box.center();
    const QLineF line(box.left(), centre.y(), box.right(), centre.y());
    switch (entry.symbol) {
    case LegendSymbol::kPoint: drawMarker(painter, centre, entry.shape, colour, m); break;
    case LegendSymbol::kTriangleDown:
    case LegendSymbol::kTriangleUp:
        painter.setPen(QPen(Qt::white, m.base * 0.08));
        painter.setBrush(colour);
        drawTriangle(painter, centre, entry.symbol == LegendSymbol::kTriangleUp, m.marker * 1.3);
        break;
    case LegendSymbol::kLine:
        // A legend entry does not say whether its line is a fit, so a solid one gets the fit's
        // wider pen and a dashed one the thinner. In the plot the line's kind decides this
        // instead.
        painter.setPen(linePen(colour, entry.dash, entry.dash == ChartDash::kSolid, m));
        painter.drawLine(line);
        break;
    case LegendSymbol::kSeries:
        painter.setPen(linePen(colour, entry.dash, true, m));
        painter.drawLine(line);
        drawMarker(painter, centre, entry.shape, colour, m);
        break;
    }
}

void drawLegend(QPainter& painter, const Chart& chart, const ChartLayout& layout) {
    if (layout.legend.empty()) return;
    const ChartMetrics& m = layout.m;
    // Within the plot the legend needs a ground of its own, white and nearly opaque, so that grid
    // and curves do not disturb its text; below the plot the page is ground enough.
    if (!layout.legendOutside) {
        painter.setPen(QPen(QColor(200, 200, 200), m.base * 0.06));
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRect(layout.legendBox);
    }
    // The text starts 2.65 times the base right of the item's corner, 26.5 for a base of 10. The
    // box and line breaks are already fixed by the layout, so changing these factors here alone
    // would push text out of place.
    const double symbol = m.base * 2.2, gap = m.base * 0.45;
    for (const ChartLayout::LegendItem& item : layout.legend) {
        const QPointF at = layout.legendBox.topLeft() + item.at;
        // The summary has no legend entry, so its index must not be used; its text starts at the
        // item's own corner.
        if (!item.summary)
            drawLegendSymbol(painter, chart.legend[item.entry], QRectF(at, QSizeF(symbol, item.text.lineHeight)), m);
        painter.setPen(kInk);
        drawBlock(painter, item.text, at + QPointF(item.summary ? 0 : symbol + gap, 0));
    }
}

void drawAxes(QPainter& painter, const Chart& chart, const Mapping& map, const ChartLayout& layout) {
    const ChartMetrics& m = layout.m;
    const QRectF plot = map.plot;
    const QFont tickFont = chartFont(m.base * 0.82), captionFont = chartFont(m.base * 0.9);
    painter.setFont(tickFont);
    const QFontMetricsF ticks(tickFont);
    const QPen tickPen(kFrame, m.base * 0.07);
    // A label that would run into the one before it is left out; its tick stays.
    double labelledTo = -1e300;
    for (const AxisTick& tick : chart.x.ticks) {
        // Only x is used; the axis minimum just fills the other argument.
        const double x = map(tick.value, chart.y.min).x();
        painter.setPen(tickPen);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + m.tick));
        painter.setPen(kInk);
        const QString label = toQt(tick.label);
        const double width = ticks.horizontalAdvance(label);
        // With a base of 10 and the last label ending at 100, a label 30 wide centred at 118 would
        // start at 103, short of 105, and is dropped; centred at 121 it starts at 106 and is
        // drawn. A dropped label does not move the limit. This relies on ticks in ascending order.
        if (x - width / 2 < labelledTo + m.base * 0.5) continue;
        painter.drawText(QPointF(x - width / 2, plot.bottom() + m.tick * 1.5 + ticks.ascent()), label);
        labelledTo = x + width / 2;
    }
    const double widest = layout.tickLabelWidth;
    // The y labels are placed from the bottom up, so the limit is the top of the last one drawn;
    // the huge start value lets the first through.
    double labelledAbove = 1e300;
    for (const AxisTick& tick : chart.y.ticks) {
        const double y = map(chart.x.min, tick.value).y();
        painter.setPen(tickPen);
        painter.drawLine(QPointF(plot.left() - m.tick, y), QPointF(plot.left(), y));
        painter.setPen(kInk);
        if (y + ticks.height() / 2 > labelledAbove) continue;
        const QString label = toQt(tick.label);
        painter.drawText(QPointF(plot.left() - m.tick * 1.5 - ticks.horizontalAdvance(label),
                                 y - ticks.height() / 2 + ticks.ascent()),
                         label);
        labelledAbove = y - ticks.height() / 2;
    }
    painter.setFont(captionFont);
    const QFontMetricsF caption(captionFont);
    painter.setPen(kInk);
    // A caption longer than its axis is cut short, with an ellipsis.
    const QString xCaption = caption.elidedText(toQt(chart.x.caption), Qt::ElideRight, plot.width());
    painter.drawText(QPointF(plot.center().x() - caption.horizontalAdvance(xCaption) / 2,
                             plot.bottom() + m.tick * 1.5 + ticks.height() + m.base * 0.3 + caption.ascent()),
                     xCaption);
    painter.save();
    // The origin becomes the caption's left edge at the plot's mid-height, past tick, widest label
    // and gap: with a tick of 4, labels 30 wide, a base of 10 and a caption 12 high, 6 + 30 + 5 +
    // 12 = 53 left of the plot.
    painter.translate(plot.left() - m.tick * 1.5 - widest - m.base * 0.5 - caption.height(), plot.center().y());
    // After the turn, x runs up the page and y to the right, so the centring below is along the
    // axis and the ascent moves the baseline towards the plot.
    painter.rotate(-90);
    const QString yCaption = caption.elidedText(toQt(chart.y.caption), Qt::ElideRight, plot.height());
    painter.drawText(QPointF(-caption.horizontalAdvance(yCaption) / 2, caption.ascent()), yCaption);
    painter.restore();
}

void drawData(QPainter& painter, const Chart& chart, const Mapping& map, const ChartMetrics& m) {
    painter.save();
    // Curves may run beyond the axis ranges and are cut at the plot's edge.
    painter.setClipRect(map.plot);
    painter.setBrush(Qt::NoBrush);
    for (const ChartSeries& s : chart.series) {
        for (const ChartLine& line : s.lines) {
            painter.setPen(linePen(colourOf(s.colour), line.dash, isFitLine(line), m));
            QPolygonF path;
            for (const ChartXY& p : line.path) path << map(p.x, p.y);
            painter.drawPolyline(path);
        }
    }
    painter.restore();
    // Points come after the clip is lifted, so a marker on the edge stays whole, and after the
    // lines of all series, so no curve covers one.
    for (const ChartSeries& s : chart.series)
        for (const ChartPoint& p : s.points) drawPoint(painter, map(p.dose, p.drawnY), p, s, m);
}

void drawPanel(QPainter& painter, const Chart& chart, const ChartLayout& layout, double scroll) {
    if (layout.panel.empty()) return;
    const ChartMetrics& m = layout.m;
    const QRectF room = layout.panelRoom;
    const double pad = m.base * 0.6;
    // The ground is as tall as the text or the room, whichever is less: with a base of 10, 80 of
    // text in a room of 200 gets a box 92 high.
    const QRectF box(room.left() - pad, room.top() - pad, room.width() + 2 * pad,
                     std::min(layout.panelHeight, room.height()) + 2 * pad);
    painter.setPen(QPen(kPanelFrame, m.base * 0.06));
    painter.setBrush(kPanelFill);
    painter.drawRoundedRect(box, pad * 0.6, pad * 0.6);
    painter.save();
    // Scrolled lines are cut exactly at the room's top and bottom; the sides get the padding as
    // leeway.
    painter.setClipRect(room.adjusted(-pad, 0, pad, 0));
    for (const ChartLayout::PanelItem& item : layout.panel) {
        const QPointF at = room.topLeft() + item.at - QPointF(0, scroll);
        // Items wholly out of the room are skipped; those partly in it are drawn and cut by the
        // clip.
        if (at.y() + item.text.height() < room.top() || at.y() > room.bottom()) continue;
        // A legend key is no panel line, so this branch must end before `item.line` is used as an
        // index.
        if (item.legendEntry >= 0) {
            drawLegendSymbol(painter, chart.legend[static_cast<std::size_t>(item.legendEntry)],
                             QRectF(at, QSizeF(item.indent - m.base * 0.45, item.text.lineHeight)), m);
            painter.setPen(kInk);
            drawBlock(painter, item.text, at + QPointF(item.indent, 0));
            continue;
        }
        const PanelLine& line = chart.panel[item.line];
        // A line without a valid series is drawn without a marker.
        if (line.series >= 0 && static_cast<std::size_t>(line.series) < chart.series.size()) {
            const ChartSeries& s = chart.series[static_cast<std::size_t>(line.series)];
            drawMarker(painter, at + QPointF(m.marker * 1.2, item.text.lineHeight / 2), s.style.shape,
                       colourOf(s.colour), m);
        }
        painter.setPen(line.reading ? kReading : kInk);
        drawBlock(painter, item.text, at + QPointF(item.indent, 0));
    }
    painter.restore();
}

}  // namespace

QSizeF chartCanvas(const QPaintDevice* device, const QRectF& target) { return target.size() / scaleOf(device); }

void paintChart(QPainter& painter, const QRectF& target, const Chart& chart, const ChartLayout& layout,
                double panelScroll) {
    const double scale = scaleOf(painter.device());
    const QSizeF canvas = target.size() / scale;
    // Returns before the painter is touched, so nothing is left to restore.
    if (canvas.width() <= 0 || canvas.height() <= 0) return;

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // ChartWidget declares its paint opaque, so Qt clears nothing for it; without this fill old
    // pixels would show through.
    painter.fillRect(QRectF(QPointF(0, 0), canvas), Qt::white);
    const ChartMetrics& m = layout.m;
    const Mapping map{chart, layout.plot};

    // Without series there is no plot or legend, but title and panel are still drawn.
    if (!chart.series.empty()) {
        painter.setPen(QPen(kGrid, m.base * 0.06));
        for (const AxisTick& tick : chart.x.ticks)
            painter.drawLine(map(tick.value, chart.y.min), map(tick.value, chart.y.max));
        for (const AxisTick& tick : chart.y.ticks)
            painter.drawLine(map(chart.x.min, tick.value), map(chart.x.max, tick.value));
        drawData(painter, chart, map, m);
        painter.setPen(QPen(kFrame, m.base * 0.08));
        // The markers leave their colour in the brush, and drawRect would fill the whole plot with
        // it.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(map.plot);
        drawAxes(painter, chart, map, layout);
        drawLegend(painter, chart, layout);
    }
    painter.setPen(kInk);
    drawBlock(painter, layout.title, layout.titleRect.topLeft(), layout.titleRect.width());
    // The furthest scroll, 0 where the panel fits. The widget's scroll bar rounds its range up to
    // whole pixels, so at its end 201 may arrive for a range of 200.4 and is held to 200.4.
    const double most = std::max(0.0, layout.panelHeight - layout.panelRoom.height());
    drawPanel(painter, chart, layout, std::clamp(panelScroll, 0.0, most));
    painter.restore();
}

void paintChart(QPainter& painter, const QRectF& target, const Chart& chart, double panelScroll) {
    const QSizeF canvas = chartCanvas(painter.device(), target);
    if (canvas.width() <= 0 || canvas.height() <= 0) return;
    // Laid out anew at each call, with the same canvas and overflow as chartPanelExtent, so that
    // the scroll bar and the drawing agree.
    paintChart(painter, target, chart, layOutChart(chart, canvas, PanelOverflow::kScroll), panelScroll);
}

void paintPanelPage(QPainter& painter, const QRectF& target, const Chart& chart, const ChartLayout& layout) {
    const double scale = scaleOf(painter.device());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The page is the layout's canvas here, not the target's size, so the layout must have been
    // made for this target.
    painter.fillRect(QRectF(QPointF(0, 0), layout.canvas), Qt::white);
    painter.setPen(kInk);
    drawBlock(painter, layout.title, layout.titleRect.topLeft(), layout.titleRect.width());
    // No scroll: lines that do not fit belong to the next page, laid out from `panelEnd`.
    drawPanel(painter, chart, layout, 0);
    painter.restore();
}

PanelExtent chartPanelExtent(const QPaintDevice* device, const QRectF& target, const Chart& chart) {
    const double scale = scaleOf(device);
    const QSizeF canvas = target.size() / scale;
    // An empty extent has no scroll range, which makes the widget hide its bar.
    if (canvas.width() <= 0 || canvas.height() <= 0) return {};
    const ChartLayout layout = layOutChart(chart, canvas, PanelOverflow::kScroll);
    const QRectF room = layout.panelRoom;
    PanelExtent extent;
    // Only the room is scaled to the device: at 144 dpi a room 200 wide becomes 300. The range and
    // step stay in canvas pixels, the unit paintChart takes its scroll in.
    extent.room = QRectF(target.topLeft() + room.topLeft() * scale, room.size() * scale);
    extent.scrollRange = std::max(0.0, layout.panelHeight - room.height());
    extent.step = QFontMetricsF(chartFont(layout.m.base * 0.86)).lineSpacing();
    return extent;
}

}  // namespace titrex
