/*
 * Maps a button-set number to labelled answers in one switch, and flattens that same list into
 * text, so both forms agree on order and answers.
 */
#include "web/message_buttons.h"

#include "engine/message_style.h"

namespace titrex {

std::vector<MessageButton> messageButtons(int buttonSet) {
    switch (buttonSet) {
    case 1: return {{"OK", kAnswerOk}, {"Cancel", kAnswerCancel}};
    case kButtonsYesNoCancel: return {{"Yes", kAnswerYes}, {"No", kAnswerNo}, {"Cancel", kAnswerCancel}};
    case kButtonsYesNo: return {{"Yes", kAnswerYes}, {"No", kAnswerNo}};
    case kButtonsRetryCancel: return {{"Retry", kAnswerRetry}, {"Cancel", kAnswerCancel}};
    // A number with no case of its own gets a lone OK, so the list is never empty.
    default: return {{"OK", kAnswerOk}};
    }
}

std::string messageButtonsText(int buttonSet) {
    std::string text;
    for (const MessageButton& button : messageButtons(buttonSet)) {
        if (!text.empty()) text += '|';
        text += button.label + "=" + std::to_string(button.answer);
    }
    return text;
}

}  // namespace titrex
