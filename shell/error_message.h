#pragma once

#include <string>

#include "engine/message_style.h"

namespace titrex {

// What the shared error routine shows for a run-time error number.
struct ErrorMessage {
    std::string text;
    std::string title;  // "Quorva Error #" and the number
    int style = kStyleExclamationOk;
    // The critical style, stop and OK: the program ends after the message.
    bool endsProgram() const { return style == kStyleStopOk; }
};

// The message for an error number; numbers it does not know get
// "Unexpected error." as a warning.
ErrorMessage runTimeErrorMessage(int errorNumber);

}  // namespace titrex
