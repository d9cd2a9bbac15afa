#pragma once

#include <string>
#include <vector>

namespace titrex {

struct MessageButton {
    std::string label;
    int answer = 0;
};

// The buttons of a message box's button set (the style's low four bits),
// in the order they stand, with the answer each gives.
std::vector<MessageButton> messageButtons(int buttonSet);

// The buttons as one text for the page: "Yes=6|No=7|Cancel=2".
std::string messageButtonsText(int buttonSet);

}  // namespace titrex
