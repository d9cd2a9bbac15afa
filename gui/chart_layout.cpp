#include "gui/chart_layout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "gui/qt_text.h"
#include "plot/chart_frame.h"

namespace titrex {

namespace {

// Room either side of the panel, the least width of a column of it, and its
// most columns below the plot.
constexpr double kPadShare = 0.6;
constexpr double kColumnBases = 20;
constexpr int kMostColumns = 3;
// The legend within the plot takes at most these parts of it; outside,
// below the plot, at most this part of the plot's block.
constexpr double kInsideLegendHeight = 0.45, kInsideLegendWidth = 0.7;
constexpr double kOutsideLegendHeight = 0.3;
// The least part of its block a plot keeps beside a legend below it.
constexpr double kLeastPlotShare = 0.45;

QString rightTrimmed(QString text) {
    while (!text.isEmpty() && text.back() == QLatin1Char(' ')) text.chop(1);
    return text;
}

TextBlock wrapped(const QFont& font, const QString& text, double width) {
    TextBlock block;
    block.font = font;
    const QFontMetricsF metrics(font);
    block.lineHeight = metrics.lineSpacing();
    block.ascent = metrics.ascent();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        block.lines.push_back(rightTrimmed(text.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    if (block.lines.isEmpty()) block.lines.push_back(QString());
    return block;
}

double widestLine(const TextBlock& block) {
    const QFontMetricsF metrics(block.font);
    double widest = 0;
    for (const QString& line : block.lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

double baseFor(double width, double height) {
    return std::clamp(std::min(width, height) / 40, kLeastTextPixels / 0.8, 15.0);
}

// Headings bold, figures in the panel's text, the sentences that read them
// a little smaller and lighter.
QFont panelFont(const PanelLine& line, const ChartMetrics& m, double size) {
    return chartFont(m.base * size * (line.heading ? 1 : line.reading ? 0.8 : 0.86), line.heading);
}

// The sizes the panel's text is tried in, largest first, down to the one
// whose smallest text (the readings, 0.8 of the base) is still readable.
std::vector<double> panelSizes(const ChartMetrics& m) {
    const double least = std::min(1.0, kLeastTextPixels / (0.8 * m.base));
    std::vector<double> sizes;
    for (double size = 1; size > least + 1e-9; size -= 0.08) sizes.push_back(size);
    sizes.push_back(least);
    return sizes;
}

struct FlowLine {
    TextBlock text;
    double gapBefore = 0, after = 0, indent = 0;
    bool heading = false;
    std::size_t panelLine = 0;
    int legendEntry = -1;
};

std::vector<FlowLine> panelLines(const Chart& chart, double width, const ChartMetrics& m, double size = 1) {
    std::vector<FlowLine> lines;
    lines.reserve(chart.panel.size());
    for (std::size_t i = 0; i < chart.panel.size(); ++i) {
        const PanelLine& line = chart.panel[i];
        FlowLine flow;
        flow.heading = line.heading;
        // The heading of one analysis of several starts with its marker.
        flow.indent = line.series >= 0 ? m.base * 1.5 : 0;
        flow.text = wrapped(panelFont(line, m, size), toQt(line.text), width - flow.indent);
        if (line.heading && i > 0) flow.gapBefore = m.base * size * 0.8;
        // A figure after the sentence of the one before starts a group.
        if (!line.heading && !line.reading && i > 0 && chart.panel[i - 1].reading) flow.gapBefore = m.base * size * 0.3;
        flow.after = m.base * size * (line.heading ? 0.35 : 0.3);
        flow.panelLine = i;
        lines.push_back(std::move(flow));
    }
    return lines;
}

double legendSymbolWidth(const ChartMetrics& m) { return m.base * 2.2; }

// The legend's entries as lines that head the panel, each after its symbol.
std::vector<FlowLine> keyLines(const Chart& chart, double width, const ChartMetrics& m) {
    std::vector<FlowLine> lines;
    const double indent = legendSymbolWidth(m) + m.base * 0.45;
    for (std::size_t i = 0; i < chart.legend.size(); ++i) {
        FlowLine flow;
        flow.indent = indent;
        flow.text = wrapped(chartFont(m.base * 0.82), toQt(chart.legend[i].text), width - indent);
        flow.after = m.base * (i + 1 == chart.legend.size() ? 0.5 : 0.1);
        flow.legendEntry = static_cast<int>(i);
        lines.push_back(std::move(flow));
    }
    return lines;
}

struct Flow {
    std::vector<ChartLayout::PanelItem> items;
    double height = 0;
    std::size_t end = 0;
};

// The lines from `first` down columns of `width` no taller than `limit`,
// as many as fit in `columns` of them (at least one line, so that a page
// always takes one); a heading never ends a column.
Flow fill(const std::vector<FlowLine>& lines, std::size_t first, int columns, double width, double gap, double limit) {
    Flow flow;
    int column = 0;
    double y = 0;
    std::size_t i = first;
    for (; i < lines.size(); ++i) {
        const FlowLine& line = lines[i];
        double before = y > 0 ? line.gapBefore : 0;
        double needed = before + line.text.height();
        if (line.heading && i + 1 < lines.size()) needed += line.after + lines[i + 1].text.height();
        if (y > 0 && y + needed > limit) {
            if (++column == columns) break;
            y = 0;
            before = 0;
        }
        if (y == 0 && column == columns - 1 && i > first && line.text.height() > limit) break;
        flow.items.push_back(
            {line.panelLine, line.text, QPointF(column * (width + gap), y + before), line.indent, line.legendEntry});
        y += before + line.text.height();
        flow.height = std::max(flow.height, y);
        y += line.after;
    }
    flow.end = i;
    return flow;
}

// Every line from `first`, in `columns` as even as the breaks allow.
Flow balanced(const std::vector<FlowLine>& lines, std::size_t first, int columns, double width, double gap) {
    const Flow single = fill(lines, first, 1, width, gap, 1e300);
    if (columns <= 1) return single;
    double low = 0, high = single.height;
    for (const FlowLine& line : lines) low = std::max(low, line.text.height());
    Flow best = single;
    for (int step = 0; step < 40 && high - low > 0.5; ++step) {
        const double middle = (low + high) / 2;
        Flow tried = fill(lines, first, columns, width, gap, middle);
        if (tried.end == lines.size()) {
            best = std::move(tried);
            high = middle;
        } else {
            low = middle;
        }
    }
    return best;
}

int columnsIn(double width, const ChartMetrics& m) {
    return std::clamp(static_cast<int>(width / (m.base * kColumnBases)), 1, kMostColumns);
}

// The legend's entries as laid out in columns of `columnWidth`; the first
// `shown` of them, then a summary of the rest.
struct LegendPlan {
    std::vector<ChartLayout::LegendItem> items;
    QSizeF size;
};

LegendPlan planLegend(const Chart& chart, const ChartMetrics& m, double textWidth, int columns, double heightLimit) {
    const QFont font = chartFont(m.base * 0.82);
    const double pad = m.base * 0.5, gap = m.base * 0.45, symbol = legendSymbolWidth(m);
    std::vector<ChartLayout::LegendItem> all;
    double widest = 0;
    for (std::size_t i = 0; i < chart.legend.size(); ++i) {
        ChartLayout::LegendItem item;
        item.entry = i;
        item.text = wrapped(font, toQt(chart.legend[i].text), textWidth);
        widest = std::max(widest, widestLine(item.text));
        all.push_back(std::move(item));
    }
    const double rowHeight = wrapped(font, QStringLiteral("X"), textWidth).lineHeight;
    // Analyses past the room give way to one line that says how many; the
    // keys to the lines and triangles always stay.
    std::size_t series = 0;
    while (series < all.size() && chart.legend[series].symbol == LegendSymbol::kSeries) ++series;
    const auto heightOf = [&](const std::vector<ChartLayout::LegendItem>& items) {
        std::vector<double> heights(static_cast<std::size_t>(columns), 0);
        const std::size_t perColumn =
            (items.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
        for (std::size_t i = 0; i < items.size(); ++i)
            heights[i / std::max<std::size_t>(perColumn, 1)] += std::max(rowHeight, items[i].text.height());
        return *std::max_element(heights.begin(), heights.end());
    };
    std::vector<ChartLayout::LegendItem> items = all;
    for (std::size_t kept = series; heightOf(items) + 2 * pad > heightLimit && kept > 0;) {
        --kept;
        items.clear();
        for (std::size_t i = 0; i < kept; ++i) items.push_back(all[i]);
        ChartLayout::LegendItem summary;
        summary.summary = true;
        summary.text = wrapped(
            font,
            QStringLiteral("\u2026 and %1 more analyses: the panel names each beside its marker").arg(series - kept),
            textWidth);
        widest = std::max(widest, widestLine(summary.text));
        items.push_back(std::move(summary));
        for (std::size_t i = series; i < all.size(); ++i) items.push_back(all[i]);
    }
    LegendPlan plan;
    const double columnWidth = symbol + gap + widest;
    const std::size_t perColumn = std::max<std::size_t>(1, (items.size() + static_cast<std::size_t>(columns) - 1) /
                                                               static_cast<std::size_t>(columns));
    double height = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t column = i / perColumn;
        double y = pad;
        for (std::size_t j = column * perColumn; j < i; ++j) y += std::max(rowHeight, items[j].text.height());
        items[i].at = QPointF(pad + static_cast<double>(column) * (columnWidth + m.base), y);
        height = std::max(height, y + std::max(rowHeight, items[i].text.height()));
    }
    const std::size_t usedColumns = (items.size() + perColumn - 1) / perColumn;
    plan.size =
        QSizeF(2 * pad + static_cast<double>(usedColumns) * columnWidth + static_cast<double>(usedColumns - 1) * m.base,
               height + pad);
    plan.items = std::move(items);
    return plan;
}

void placeLegend(const Chart& chart, ChartLayout& layout, QRectF block, double axisBelow) {
    if (chart.legend.empty()) return;
    const ChartMetrics& m = layout.m;
    const QRectF plot = layout.plot;
    LegendPlan inside =
        planLegend(chart, m, std::min(plot.width() * 0.5, m.base * 22), 1, plot.height() * kInsideLegendHeight);
    const bool allShown = std::none_of(inside.items.begin(), inside.items.end(),
                                       [](const ChartLayout::LegendItem& item) { return item.summary; });
    if (allShown && inside.size.width() <= plot.width() * kInsideLegendWidth &&
        inside.size.height() <= plot.height() * kInsideLegendHeight) {
        const double inset = m.base * 0.6;
        const QSizeF size = inside.size;
        const double left = plot.left() + inset, right = plot.right() - inset - size.width();
        const double top = plot.top() + inset, bottom = plot.bottom() - inset - size.height();
        const double centreX = plot.center().x() - size.width() / 2, middleY = plot.center().y() - size.height() / 2;
        // The lines fall from the top left, so the bottom left is mostly empty.
        const std::array<QPointF, 8> corners = {QPointF(left, bottom),    QPointF(right, top),
                                                QPointF(right, bottom),   QPointF(left, top),
                                                QPointF(centreX, bottom), QPointF(centreX, top),
                                                QPointF(right, middleY),  QPointF(left, middleY)};
        const FrameRect frame{plot.left(), plot.top(), plot.width(), plot.height()};
        const double reach = m.marker * 1.3 + m.base * 0.15;
        for (const QPointF& corner : corners) {
            const FrameRect box{corner.x(), corner.y(), size.width(), size.height()};
            if (coversAMark(chart, frame, box, reach)) continue;
            layout.legendBox = QRectF(corner, size);
            layout.legend = std::move(inside.items);
            return;
        }
    }
    // No corner is free, or the legend is too large for one: below the plot,
    // in columns across the block, the plot giving up the room.
    const double width = block.width();
    const double columnText = std::min(m.base * 18, width - legendSymbolWidth(m) - m.base * 2);
    const int columns = std::max(1, static_cast<int>(width / (columnText + legendSymbolWidth(m) + m.base * 1.5)));
    LegendPlan below = planLegend(chart, m, columnText, columns, block.height() * kOutsideLegendHeight);
    layout.legendOutside = true;
    layout.legendBox = QRectF(QPointF(block.left(), block.bottom() - below.size.height()), below.size);
    layout.plot.setBottom(layout.legendBox.top() - m.base * 0.5 - axisBelow);
    layout.legend = std::move(below.items);
}

// The room below the plot for the x axis's ticks and caption; left of it
// for the y axis's.
double axisRoomBelow(const ChartMetrics& m) {
    return m.tick * 1.5 + QFontMetricsF(chartFont(m.base * 0.82)).height() + m.base * 0.3 +
           QFontMetricsF(chartFont(m.base * 0.9)).height();
}

}  // namespace

QFont chartFont(double pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // No ligatures: the text of a PDF or SVG stays the text it says ("fi",
    // not one sign), so it is found and copied as written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
    font.setBold(bold);
    return font;
}

ChartLayout layOutChart(const Chart& chart, QSizeF canvas, PanelOverflow overflow, double requestedHeight) {
    const double width = canvas.width();
    const bool grown = requestedHeight > 0 && canvas.height() > requestedHeight + 0.5;
    const double frameHeight = grown ? requestedHeight : canvas.height();
    ChartLayout layout(baseFor(width, frameHeight));
    layout.canvas = canvas;
    const ChartMetrics& m = layout.m;
    const double pad = m.base * kPadShare;

    const auto roomBeside = [&](double panel) { return width - panel - 2 * (m.margin + pad) - m.base >= m.base * 24; };
    double panelWidth = std::clamp(width * 0.32, m.base * 13, m.base * 26);
    const bool beside = !grown && !chart.panel.empty() && width >= 1.2 * frameHeight && roomBeside(panelWidth);
    if (beside) {
        // A wider panel, while the plot keeps its room, before one that scrolls.
        const double least = panelSizes(m).back();
        const double roomHeight = frameHeight - 2 * (m.margin + pad) -
                                  QFontMetricsF(chartFont(m.base * 1.25, true)).lineSpacing() - m.base * 0.8;
        for (const double share : {0.32, 0.37, 0.42}) {
            const double tried = std::clamp(width * share, m.base * 13, m.base * 30);
            if (!roomBeside(tried)) break;
            if (fill(panelLines(chart, tried, m, least), 0, 1, tried, 0, roomHeight).end == chart.panel.size()) {
                panelWidth = tried;
                break;
            }
        }
    }
    QRectF block(m.margin, 0, width - 2 * m.margin, 0);
    if (beside) block.setRight(width - m.margin - pad - panelWidth - pad - m.base);

    layout.title = wrapped(chartFont(m.base * 1.25, true), toQt(chart.title), block.width());
    layout.titleRect = QRectF(block.left(), m.margin, block.width(), layout.title.height());
    const double top = m.margin + layout.title.height() + m.base * 0.8;
    block.setTop(top);
    block.setBottom(frameHeight - m.margin);

    if (!chart.panel.empty()) {
        // The panel's text in the largest size, down to the least readable
        // one, that fits its room; past that it scrolls (the window), goes on
        // to the next page (a printout) or grows the picture.
        const std::vector<double> sizes = panelSizes(m);
        if (beside) {
            layout.panelRoom = QRectF(width - m.margin - pad - panelWidth, top + pad, panelWidth,
                                      canvas.height() - m.margin - pad - top - pad);
            Flow flow;
            for (const double size : sizes) {
                layout.panelSize = size;
                flow = fill(panelLines(chart, panelWidth, m, size), 0, 1, panelWidth, 0, layout.panelRoom.height());
                if (flow.end == chart.panel.size()) break;
            }
            if (flow.end < chart.panel.size() && overflow == PanelOverflow::kScroll)
                flow = fill(panelLines(chart, panelWidth, m, layout.panelSize), 0, 1, panelWidth, 0, 1e300);
            layout.panel = std::move(flow.items);
            layout.panelHeight = flow.height;
            layout.panelEnd = flow.end;
        } else {
            const double roomWidth = width - 2 * (m.margin + pad);
            const int columns = columnsIn(roomWidth, m);
            const double columnWidth = (roomWidth - (columns - 1) * m.base) / columns;
            // The plot keeps at least half of the block.
            const double most = grown ? 1e300 : block.height() * 0.5 - pad - m.base;
            // A grown picture has room: its text keeps the full size.
            std::vector<double> tried = sizes;
            if (grown) tried.assign(1, 1.0);
            Flow flow;
            for (const double size : tried) {
                layout.panelSize = size;
                flow = balanced(panelLines(chart, columnWidth, m, size), 0, columns, columnWidth, m.base);
                if (flow.height <= most) break;
            }
            double roomHeight = flow.height;
            if (!grown) {
                if (flow.height > most) {
                    roomHeight = most;
                    if (overflow == PanelOverflow::kContinue) {
                        flow = fill(panelLines(chart, columnWidth, m, layout.panelSize), 0, columns, columnWidth,
                                    m.base, most);
                    } else {
                        // A scrolled panel reads down one column.
                        flow = fill(panelLines(chart, roomWidth, m, layout.panelSize), 0, 1, roomWidth, 0, 1e300);
                    }
                }
                block.setBottom(frameHeight - m.margin - roomHeight - pad - m.base);
            }
            layout.panelRoom = QRectF(m.margin + pad, block.bottom() + m.base + pad, roomWidth, roomHeight);
            layout.panel = std::move(flow.items);
            layout.panelHeight = flow.height;
            layout.panelEnd = flow.end;
        }
    }

    double widestTick = 0;
    const QFontMetricsF ticks(chartFont(m.base * 0.82));
    for (const AxisTick& tick : chart.y.ticks)
        widestTick = std::max(widestTick, ticks.horizontalAdvance(toQt(tick.label)));
    layout.tickLabelWidth = widestTick;
    const double captionHeight = QFontMetricsF(chartFont(m.base * 0.9)).height();
    const double left = block.left() + captionHeight + m.base * 0.5 + widestTick + m.tick * 1.5;
    const double below = axisRoomBelow(m);
    layout.plot = QRectF(QPointF(left, block.top()), QPointF(block.right(), block.bottom() - below));
    const QRectF plot = layout.plot;
    placeLegend(chart, layout, block, below);
    // A legend below the plot in a small window would leave no plot: the
    // window's panel, which scrolls, takes it at its head instead.
    if (overflow == PanelOverflow::kScroll && layout.legendOutside &&
        layout.plot.height() < std::max(block.height() * kLeastPlotShare, m.base * 8)) {
        layout.plot = plot;
        layout.legend.clear();
        layout.legendBox = QRectF();
        layout.legendOutside = false;
        layout.legendInPanel = true;
        const double roomWidth = layout.panelRoom.width();
        std::vector<FlowLine> lines = keyLines(chart, roomWidth, m);
        std::vector<FlowLine> panel = panelLines(chart, roomWidth, m, layout.panelSize);
        if (!panel.empty()) panel.front().gapBefore = 0;
        lines.insert(lines.end(), std::make_move_iterator(panel.begin()), std::make_move_iterator(panel.end()));
        Flow flow = fill(lines, 0, 1, roomWidth, 0, 1e300);
        layout.panel = std::move(flow.items);
        layout.panelHeight = flow.height;
        layout.panelEnd = chart.panel.size();
    }
    return layout;
}

ChartLayout layOutPanelPage(const Chart& chart, QSizeF canvas, std::size_t first) {
    ChartLayout layout(baseFor(canvas.width(), canvas.height()));
    layout.canvas = canvas;
    const ChartMetrics& m = layout.m;
    const double pad = m.base * kPadShare;
    layout.title =
        wrapped(chartFont(m.base * 1.25, true), toQt(chart.title + " (continued)"), canvas.width() - 2 * m.margin);
    layout.titleRect = QRectF(m.margin, m.margin, canvas.width() - 2 * m.margin, layout.title.height());
    const double top = m.margin + layout.title.height() + m.base * 0.8;
    const double roomWidth = canvas.width() - 2 * (m.margin + pad);
    const int columns = columnsIn(roomWidth, m);
    const double columnWidth = (roomWidth - (columns - 1) * m.base) / columns;
    layout.panelRoom = QRectF(m.margin + pad, top + pad, roomWidth, canvas.height() - m.margin - pad - top - pad);
    Flow flow = fill(panelLines(chart, columnWidth, m), first, columns, columnWidth, m.base, layout.panelRoom.height());
    layout.panel = std::move(flow.items);
    layout.panelHeight = flow.height;
    layout.panelEnd = flow.end;
    return layout;
}

ChartPicture chartPicture(const Chart& chart, QSizeF requested) {
    const ChartLayout asked = layOutChart(chart, requested, PanelOverflow::kContinue);
    if (asked.panelEnd >= chart.panel.size()) return {requested, 0};
    // The plot keeps the requested height and the panel goes below it, in
    // columns across the picture.
    const ChartLayout grown = layOutChart(chart, QSizeF(requested.width(), requested.height() + 1),
                                          PanelOverflow::kScroll, requested.height());
    const double height = grown.panelRoom.top() + grown.panelHeight + grown.m.base * kPadShare + grown.m.margin;
    return {QSizeF(requested.width(), std::ceil(std::max(height, requested.height() + 1))), requested.height()};
}

}  // namespace titrex
