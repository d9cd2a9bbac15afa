#pragma once

#include <string>
#include <vector>

namespace titrex {

enum class PageOrientation { Portrait, Landscape };

struct PrintFont {
    std::string name;
    double pointSize = 10;
    bool bold = false;
    bool operator==(const PrintFont&) const = default;
};

// One printed line in one font; an empty text is an empty line of that
// font's height.
struct PrintLine {
    PrintFont font;
    std::string text;
    bool operator==(const PrintLine&) const = default;
};

// Everything one printout puts on paper, composed by the window's logic and
// handed whole to the printer, which starts a new page wherever the next
// line no longer fits.
struct PrintJob {
    PageOrientation orientation = PageOrientation::Portrait;
    // Moves the drawing origin this far into the printable area from its
    // left edge, so that the printout keeps a margin.
    int originOffsetTwips = 0;
    // A TAB moves on to the next stop, every so many twips from the margin.
    int tabStopTwips = 960;
    std::vector<PrintLine> lines;
};

}  // namespace titrex
