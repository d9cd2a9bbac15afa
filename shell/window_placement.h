#pragma once

namespace titrex {

// A window's outer rectangle, or a screen's area, in one unit throughout.
struct WindowRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// Where the main window goes for the placement the settings ask, on a
// screen whose available area (without its panels) is `screen`: as asked
// when it lies wholly inside that area; otherwise no larger than the area
// and moved into it, so that its title bar can be reached. The settings
// themselves keep the values read.
WindowRect placeOnScreen(WindowRect asked, WindowRect screen);

}  // namespace titrex
