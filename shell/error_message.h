#pragma once

#include <string>

namespace titrex {

// Message-box styles of the run-time error messages.
inline constexpr int kStyleWarning = 48;   // exclamation, OK
inline constexpr int kStyleCritical = 16;  // stop, OK; the program ends after it
inline constexpr int kStyleRetry = 53;     // exclamation, Retry and Cancel

// What the shared error routine shows for a run-time error number.
struct ErrorMessage {
    std::string text;
    std::string title;  // "Quorva Error #" and the number
    int style = kStyleWarning;
    bool endsProgram() const { return style == kStyleCritical; }
};

// The message for an error number; numbers it does not know get
// "Unexpected error." as a warning.
ErrorMessage runTimeErrorMessage(int errorNumber);

}  // namespace titrex
