/*
 * Places chart values in a drawing and tells whether a box laid there would hide data. coversAMark
 * puts each series' markers, then its lines, through framePoint before testing them against the
 * box, and stops at the first hit. Plot, box and marker radius must therefore share one unit.
 */
#include "plot/chart_frame.h"

#include <algorithm>

namespace titrex {

namespace {

bool overlaps(const FrameRect& a, const FrameRect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Whether the segment from p to q passes through the box (Liang and Barsky's
// clipping: the part of the segment inside each pair of the box's edges).
bool segmentCrosses(ChartXY p, ChartXY q, const FrameRect& box) {
    // A point the fraction t of the way from p to q is inside an edge while t * towards <= room.
    // From (0, 5) to (10, 5), with a box from 4 to 6 both ways, the left edge raises enter to 0.4
    // and the right lowers leave to 0.6: it crosses.
    double enter = 0, leave = 1;
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double edges[4][2] = {{-dx, p.x - box.left},
                                {dx, box.right() - p.x},
                                {-dy, p.y - box.top},
                                {dy, box.bottom() - p.y}};
    for (const auto& [towards, room] : edges) {
        // Parallel to this edge: the segment is wholly outside it, or the edge sets no limit.
        if (towards == 0) {
            if (room < 0) return false;
            continue;
        }
        const double t = room / towards;
        if (towards < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

ChartXY framePoint(const Chart& chart, const FrameRect& plot, double x, double y) {
    return {plot.left + axisFraction(chart.x, x) * plot.width, plot.bottom() - axisFraction(chart.y, y) * plot.height};
}

bool coversAMark(const Chart& chart, const FrameRect& plot, const FrameRect& box, double markerRadius) {
    for (const ChartSeries& s : chart.series) {
        for (const ChartPoint& p : s.points) {
            const ChartXY at = framePoint(chart, plot, p.dose, p.drawnY);
            // The marker counts as the square around its circle, whatever its shape.
            if (overlaps(box, {at.x - markerRadius, at.y - markerRadius, 2 * markerRadius, 2 * markerRadius}))
                return true;
        }
        for (const ChartLine& line : s.lines)
            for (std::size_t i = 1; i < line.path.size(); ++i)
                if (segmentCrosses(framePoint(chart, plot, line.path[i - 1].x, line.path[i - 1].y),
                                   framePoint(chart, plot, line.path[i].x, line.path[i].y), box))
                    return true;
    }
    return false;
}

}  // namespace titrex
