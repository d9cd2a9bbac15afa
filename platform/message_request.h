#pragma once

#include <string>

#include "engine/message_style.h"

namespace titrex {

// A message box as the logic asks for it. The style is the composed flags
// (icon + buttons + default button), so a request can be built from the
// style numbers the program's messages are written with.
struct MessageRequest {
    std::string text;
    std::string title;
    int style = kStyleOk;

    int icon() const { return style & kIconMask; }
    int buttons() const { return style & kButtonsMask; }
    // 1 for the first button, 2 for the second.
    int defaultButton() const { return (style & kDefaultButton2) != 0 ? 2 : 1; }
};

}  // namespace titrex
