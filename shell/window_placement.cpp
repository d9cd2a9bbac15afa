#include "shell/window_placement.h"

#include <algorithm>

namespace titrex {

namespace {

// The start of a span of `length` moved into [low, low + room]: unchanged
// when it fits there already.
long long fitSpan(long long start, long long length, long long low, long long room) {
    return std::clamp(start, low, low + room - length);
}

}  // namespace

WindowRect placeOnScreen(WindowRect asked, WindowRect screen) {
    if (screen.width <= 0 || screen.height <= 0) return asked;  // no screen to go by
    WindowRect placed = asked;
    placed.width = std::min(asked.width, screen.width);
    placed.height = std::min(asked.height, screen.height);
    // in a wider type: a position near the ends of its range plus a size would overflow
    placed.left = static_cast<int>(fitSpan(asked.left, std::max(placed.width, 0), screen.left, screen.width));
    placed.top = static_cast<int>(fitSpan(asked.top, std::max(placed.height, 0), screen.top, screen.height));
    return placed;
}

}  // namespace titrex
