#pragma once

#include <span>

namespace titrex {

struct ChartRgb {
    int red = 0, green = 0, blue = 0;
};

// The series' colours, one after another for several analyses; the same
// list again after the last.
std::span<const ChartRgb> chartColours();
ChartRgb chartColour(int index);

// The shape of a series' markers. Triangles are kept for the doses that lie
// off the scale (every well, or no well, responded).
enum class ChartMarkerShape { kCircle, kSquare, kDiamond, kHexagon, kStar };

// The outline of a marker of radius 1 about (0, 0), y downwards, as the
// corners of a polygon; none for the circle.
std::span<const double> markerOutline(ChartMarkerShape shape);  // x0, y0, x1, y1, ...

// The pattern of a line: on and off lengths in widths of its pen, one
// after another; none for a solid line.
enum class ChartDash { kSolid, kShortDash, kDot, kDashDot, kLongDash, kDashDotDot };
std::span<const double> dashPattern(ChartDash dash);

// How the series of one index is told apart from the others: by colour
// first; past the palette, by the shape of its markers; past those, by
// the pattern of its fitted line (which the bounds' short dashes never
// take).
struct SeriesStyle {
    int colour = 0;
    ChartMarkerShape shape = ChartMarkerShape::kCircle;
    ChartDash fitDash = ChartDash::kSolid;
};
SeriesStyle seriesStyle(int index);

// How many series the styles tell apart before they repeat.
int distinctSeriesStyles();

}  // namespace titrex
