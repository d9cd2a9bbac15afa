/*
 * Turns a series' index into a colour, a marker shape and a line pattern, and holds the tables
 * that describe them. seriesStyle counts through the three lists like digits, the colour changing
 * fastest. Its colour is an index for chartColour, while its shape and pattern go to markerOutline
 * and dashPattern. The spans handed out point into constant tables, so they stay valid and nobody
 * frees them.
 */
#include "plot/series_style.h"

#include <array>

namespace titrex {

namespace {

// Okabe and Ito's colours, which stay apart for readers with a colour
// vision deficiency, blue first.
constexpr std::array<ChartRgb, 7> kColours = {{
    {0, 114, 178},
    {213, 94, 0},
    {0, 158, 115},
    {204, 121, 167},
    {230, 159, 0},
    {86, 180, 233},
    {0, 0, 0},
}};

// Must match the number of ChartMarkerShape values, because seriesStyle casts 0 to kShapes - 1
// straight to that type.
constexpr int kShapes = 5;
// The fitted line's patterns, after solid: none is the bounds' short dash.
constexpr std::array<ChartDash, 4> kFitDashes = {ChartDash::kSolid, ChartDash::kDashDot, ChartDash::kLongDash,
                                                 ChartDash::kDashDotDot};

// Each of area near that of the circle, so that no shape looks heavier.
constexpr double kSquare[] = {-0.9, -0.9, 0.9, -0.9, 0.9, 0.9, -0.9, 0.9};
// Half the product of the diagonals, 2.5 * 2.5 / 2 = 3.125, against the circle's 3.14.
constexpr double kDiamond[] = {0, -1.25, 1.25, 0, 0, 1.25, -1.25, 0};
constexpr double kHexagon[] = {1.1, 0, 0.55, -0.953, -0.55, -0.953, -1.1, 0, -0.55, 0.953, 0.55, 0.953};
// Ten corners, by turns 1.35 and 0.58 from the centre.
constexpr double kStar[] = {0, -1.35, 0.341,  -0.469, 1.284,  -0.417, 0.552,  0.179,  0.794,  1.092,
                            0, 0.58,  -0.794, 1.092,  -0.552, 0.179,  -1.284, -0.417, -0.341, -0.469};

constexpr double kShortDash[] = {5, 3.5};
constexpr double kDot[] = {1, 2};
constexpr double kDashDot[] = {7, 2.5, 1.5, 2.5};
constexpr double kLongDash[] = {12, 4};
constexpr double kDashDotDot[] = {7, 2.5, 1.5, 2.5, 1.5, 2.5};

}  // namespace

std::span<const ChartRgb> chartColours() { return kColours; }

ChartRgb chartColour(int index) {
    const auto count = static_cast<int>(kColours.size());
    // The second remainder brings a negative index into range: -1 gives 6, the last colour.
    return kColours[static_cast<std::size_t>(((index % count) + count) % count)];
}

std::span<const double> markerOutline(ChartMarkerShape shape) {
    switch (shape) {
    case ChartMarkerShape::kCircle: break;
    case ChartMarkerShape::kSquare: return kSquare;
    case ChartMarkerShape::kDiamond: return kDiamond;
    case ChartMarkerShape::kHexagon: return kHexagon;
    case ChartMarkerShape::kStar: return kStar;
    }
    return {};
}

std::span<const double> dashPattern(ChartDash dash) {
    switch (dash) {
    case ChartDash::kSolid: break;
    case ChartDash::kShortDash: return kShortDash;
    case ChartDash::kDot: return kDot;
    case ChartDash::kDashDot: return kDashDot;
    case ChartDash::kLongDash: return kLongDash;
    case ChartDash::kDashDotDot: return kDashDotDot;
    }
    return {};
}

// Index 38 has colour 38 % 7 = 3 and round 5; the round gives shape 5 % 5 = 0, the circle, and
// pattern 5 / 5 = 1, dash-dot. The index must not be negative, as nothing here wraps it. From 140
// on (7 * 5 * 4) the styles repeat.
SeriesStyle seriesStyle(int index) {
    const int colours = static_cast<int>(kColours.size());
    const int round = index / colours;
    SeriesStyle style;
    style.colour = index % colours;
    style.shape = static_cast<ChartMarkerShape>(round % kShapes);
    style.fitDash = kFitDashes[static_cast<std::size_t>(round / kShapes % static_cast<int>(kFitDashes.size()))];
    return style;
}

int distinctSeriesStyles() { return static_cast<int>(kColours.size() * kShapes * kFitDashes.size()); }

}  // namespace titrex
