/*
 * Shows a run-time error's message and returns its style and the user's answer, ending the program
 * after a critical one.
 */
#include "shell/error_routine.h"

#include "shell/error_message.h"

namespace titrex {

ErrorRoutineOutcome subErrorMessage(Platform& platform, int errorNumber) {
    const ErrorMessage message = runTimeErrorMessage(errorNumber);
    ErrorRoutineOutcome outcome;
    outcome.style = message.style;
    outcome.answer = platform.messageBox({message.text, message.title, message.style});
    if (message.endsProgram()) {
        platform.endProgram();
        // Tells the caller not to carry on, should endProgram return.
        outcome.programEnded = true;
    }
    return outcome;
}

}  // namespace titrex
