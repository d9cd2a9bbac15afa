#pragma once

#include "plot/chart.h"

namespace titrex {

// A rectangle of a drawing, y downwards, in whatever unit the drawing
// lays the chart out in.
struct FrameRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Where a value pair of the chart lies in the plot's rectangle.
ChartXY framePoint(const Chart& chart, const FrameRect& plot, double x, double y);

// Whether a box in the plot would hide something drawn there: a marker of
// `markerRadius` about its point, or any part of a line.
bool coversAMark(const Chart& chart, const FrameRect& plot, const FrameRect& box, double markerRadius);

}  // namespace titrex
