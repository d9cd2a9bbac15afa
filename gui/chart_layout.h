#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <cstddef>
#include <vector>

#include "plot/chart.h"

namespace titrex {

// The chart's unit of size: a pixel of 1/96 inch, the screen's usual one.
inline constexpr double kChartPixelsPerInch = 96;
// No text of the chart is drawn smaller than this, in pixels of 1/96 inch
// (about 7 points): where it would not fit, the picture grows, the window's
// panel scrolls or a printout goes on to another page.
inline constexpr double kLeastTextPixels = 9;

// The chart's type face at a size in pixels of 1/96 inch.
QFont chartFont(double pixels, bool bold = false);

// Sizes of one drawing, from the base size of its text.
struct ChartMetrics {
    explicit ChartMetrics(double b)
        : base(b), margin(b), tick(b * 0.4), marker(b * 0.4), fitPen(b * 0.15), boundPen(b * 0.11) {}
    double base, margin, tick, marker, fitPen, boundPen;
};

// A text broken into the lines it is drawn in, each line one item: the
// same breaks on the screen, the printer and in every picture file.
struct TextBlock {
    QFont font;
    QStringList lines;
    double lineHeight = 0, ascent = 0;
    double height() const { return lineHeight * static_cast<double>(lines.size()); }
};

// The chart laid out on a canvas of pixels of 1/96 inch.
struct ChartLayout {
    explicit ChartLayout(double base) : m(base) {}

    ChartMetrics m;
    QSizeF canvas;
    TextBlock title;
    QRectF titleRect;
    QRectF plot;
    // The y axis's tick labels and caption lie in this much room left of the
    // plot; the x axis's below it.
    double tickLabelWidth = 0;

    struct LegendItem {
        std::size_t entry = 0;  // into the legend's entries; none for the summary
        bool summary = false;
        TextBlock text;
        QPointF at;  // the symbol's top left
    };
    QRectF legendBox;
    std::vector<LegendItem> legend;
    bool legendOutside = false;  // below the plot: no free corner within it
    // A window too small for the plot and a legend below it: the legend's
    // entries head the panel, which scrolls.
    bool legendInPanel = false;

    struct PanelItem {
        std::size_t line = 0;  // into the chart's panel
        TextBlock text;
        QPointF at;  // the text's top left, from the panel's room's top left
        double indent = 0;
        int legendEntry = -1;  // a key to the plot (into the legend's entries), not a line of the panel
    };
    QRectF panelRoom;      // where the panel is drawn: it is cut to this
    double panelSize = 1;  // its text's size, as a part of the base: less where that fits its room
    std::vector<PanelItem> panel;
    double panelHeight = 0;    // of its lines as laid out, which may be more than the room
    std::size_t panelEnd = 0;  // one past the last line laid out
};

// How a drawing meets a panel longer than its room.
enum class PanelOverflow {
    kScroll,    // the window: the panel keeps every line and is scrolled within its room
    kContinue,  // a printed page, or a picture: the lines that do not fit go on to the next page, or the
                // picture grows (chartPicture)
};

// The chart on a canvas of `canvas` pixels; for a picture grown to show the
// whole panel, `requestedHeight` is the height asked for, which the plot
// keeps above the panel.
ChartLayout layOutChart(const Chart& chart, QSizeF canvas, PanelOverflow overflow, double requestedHeight = 0);

// A page of the panel alone, from its line `first`, for the pages a
// printout needs after the chart's.
ChartLayout layOutPanelPage(const Chart& chart, QSizeF canvas, std::size_t first);

// A picture that shows every line of the panel: `requested` where the panel
// fits there, else as wide and taller, the panel below the plot in columns.
struct ChartPicture {
    QSizeF size;
    double requestedHeight = 0;  // for layOutChart; 0 where the requested size holds it all
};
ChartPicture chartPicture(const Chart& chart, QSizeF requested);

}  // namespace titrex
