#pragma once

#include <QRectF>

#include "gui/chart_layout.h"
#include "plot/chart.h"

class QPainter;
class QPaintDevice;

namespace titrex {

// Draws the chart into `target`, in the painter's device coordinates, as
// `layout` lays it out on the target's size in pixels of 1/96 inch: the
// title, the plot with its axes, ticks, points, lines and legend, and the
// model-check panel beside or below it, scrolled down by `panelScroll`
// pixels where it is longer than its room. The one drawing of the chart:
// the window, the printer, PNG, SVG and PDF all come here, so a picture
// and a page of one shape show one picture.
void paintChart(QPainter& painter, const QRectF& target, const Chart& chart, const ChartLayout& layout,
                double panelScroll = 0);

// The same, laid out for the window: the panel keeps every line and scrolls.
void paintChart(QPainter& painter, const QRectF& target, const Chart& chart, double panelScroll = 0);

// A page of the panel alone (layOutPanelPage), for a printout's pages after the chart's.
void paintPanelPage(QPainter& painter, const QRectF& target, const Chart& chart, const ChartLayout& layout);

// The size in pixels of 1/96 inch of a target drawn on `device`.
QSizeF chartCanvas(const QPaintDevice* device, const QRectF& target);

// Where the window's panel lies and how far it scrolls: its room in the
// target's coordinates, and the most it scrolls, in pixels of 1/96 inch.
struct PanelExtent {
    QRectF room;
    double scrollRange = 0;
    double step = 0;  // a line of its text
};
PanelExtent chartPanelExtent(const QPaintDevice* device, const QRectF& target, const Chart& chart);

}  // namespace titrex
