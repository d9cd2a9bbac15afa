#pragma once

#include "platform/platform.h"

namespace titrex {

struct ErrorRoutineOutcome {
    int style = 0;   // the style the message was shown with
    int answer = 0;  // the button the user pressed
    bool programEnded = false;
};

// Shows the message of a run-time error number; for a critical error the
// program then ends. The caller learns the style and the answer, so that
// it can try the failed step again after Retry.
ErrorRoutineOutcome subErrorMessage(Platform& platform, int errorNumber);

}  // namespace titrex
