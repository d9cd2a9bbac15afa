#pragma once

#include <QRectF>

#include "plot/chart.h"

class QPainter;

namespace titrex {

// The chart's unit of size: a pixel of 1/96 inch, the screen's usual one.
inline constexpr double kChartPixelsPerInch = 96;

// Draws the chart into `target`, in the painter's device coordinates: the
// title, the plot with its axes, ticks, points, lines and legend, and the
// model-check panel beside it (below it on a target taller than wide). The
// one drawing of the chart: the window, the printer, PNG, SVG and PDF all
// come here. Sizes are laid out in pixels of 1/96 inch of the device, so
// a picture and a page of one shape show one picture.
void paintChart(QPainter& painter, const QRectF& target, const Chart& chart);

}  // namespace titrex
