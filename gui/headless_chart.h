#pragma once

#include <string>

#include "plot/chart.h"
#include "plot/chart_format.h"

namespace titrex {

// The bytes of a PNG, SVG or PDF file of the chart at width x height pixels
// of 1/96 inch, drawn as the Chart window draws it but with no display:
// where no Qt application runs yet, one is started on Qt's offscreen
// platform for the drawing. For the command line, which knows no Qt.
std::string headlessChartFile(const Chart& chart, ChartFormat format, int width, int height);

}  // namespace titrex
