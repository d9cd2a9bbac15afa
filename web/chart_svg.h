#pragma once

#include <string>

#include "plot/chart.h"

namespace titrex {

// The chart as an SVG picture of `width` by `height` pixels: the plot with
// its axes, ticks, points, lines, title and legend, drawn from the chart's
// plain values and nothing else. Every series, point and axis also carries
// its values in data- attributes, written to round-trip (17 significant
// digits, "null" for none), so that what the page shows can be checked
// against the command line's values.
std::string chartSvg(const Chart& chart, int width, int height);

// Text made safe for XML and HTML: & < > " ' as references.
std::string escapedMarkup(const std::string& text);

}  // namespace titrex
