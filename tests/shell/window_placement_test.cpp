/*
 * Checks how placeOnScreen() fits a window asked for into the usable area of a screen. Rectangles
 * are left, top, width and height in pixels, and the area need not start at 0.
 */
#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace titrex {
namespace {

struct PlacementCase {
    const char* what;
    WindowRect asked, placed;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// A 1280 x 1024 screen whose top 30 pixels are a panel.
constexpr WindowRect kScreen{0, 30, 1280, 994};

// The size is cut to the area first, then the position is moved. At left 1000 a width of 640 would
// end at 1640, so left becomes 1280 - 640 = 640. The case with the ends of the integers needs
// edges worked out without int overflow.
TEST_P(Placement, KeepsTheWindowWhereItCanBeReached) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(placeOnScreen(c.asked, kScreen), c.placed);
}

// Pixels of the largest and smallest 16-bit twips values: 32767 twips are 2184 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"a window on the screen stays as asked", {80, 60, 640, 480}, {80, 60, 640, 480}},
        PlacementCase{"a window filling the area stays as asked", {0, 30, 1280, 994}, {0, 30, 1280, 994}},
        PlacementCase{"far right and below, larger than the screen", {2184, 2184, 2184, 2184}, {0, 30, 1280, 994}},
        PlacementCase{"far left and above", {-2184, -2184, 640, 480}, {0, 30, 640, 480}},
        PlacementCase{"under the panel", {100, 0, 640, 480}, {100, 30, 640, 480}},
        PlacementCase{"partly off the right edge", {1000, 100, 640, 480}, {640, 100, 640, 480}},
        PlacementCase{"taller than the area", {100, 100, 640, 2000}, {100, 30, 640, 994}},
        PlacementCase{"the ends of the integers",
                      {2147483647, -2147483647, 2147483647, 2147483647},
                      {0, 30, 1280, 994}}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// An empty area leaves nothing to fit into, so even 5000, 5000 comes back unchanged.
TEST(Placement, OnAScreenOfNoSizeTheWindowStaysAsAsked) {
    const WindowRect asked{5000, 5000, 640, 480};
    EXPECT_EQ(placeOnScreen(asked, {}), asked);
}

}  // namespace
}  // namespace titrex
