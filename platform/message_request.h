#pragma once

#include <string>
#include <vector>

#include "engine/message_style.h"

namespace titrex {

// A message box as the logic asks for it. The style is the composed flags
// (icon + buttons + default button), so a request can be built from the
// style numbers the program's messages are written with.
struct MessageRequest {
    std::string text;
    std::string title;
    int style = kButtonsOk;
    // Captions for the style's buttons, in their order, where the standard
    // ones (Yes, No, Cancel) would not say what each does; none for those.
    std::vector<std::string> buttonCaptions = {};

    // The icon flags are the multiples of 16 below 256, the button sets 0 to 15.
    int icon() const { return style & 0xF0; }
    int buttons() const { return style & 0x0F; }
    // 1 for the first button, 2 for the second.
    int defaultButton() const { return (style & kSecondButtonDefault) != 0 ? 2 : 1; }
};

}  // namespace titrex
