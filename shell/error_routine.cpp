/*
 * Shows the message for a run-time error number, ending the program if its style is critical, and
 * turns the exception being handled into such a number, so that a catch block can feed one
 * function into the other.
 */
#include "shell/error_routine.h"

#include <exception>
#include <new>

#include "engine/run_time_error.h"
#include "shell/error_message.h"

namespace titrex {

ErrorRoutineOutcome subErrorMessage(Platform& platform, int errorNumber) {
    const ErrorMessage message = runTimeErrorMessage(errorNumber);
    ErrorRoutineOutcome outcome;
    outcome.style = message.style;
    outcome.answer = platform.messageBox({message.text, message.title, message.style});
    if (message.endsProgram()) {
        platform.endProgram();
        outcome.programEnded = true;
    }
    return outcome;
}

int currentErrorNumber() {
    try {
        // Rethrows the exception in hand so that the handlers below can sort it by type. It must
        // run inside a catch block: with no exception in hand, a bare throw terminates the
        // program.
        throw;
    } catch (const RunTimeError& e) {
        return e.number();
    } catch (const std::bad_alloc&) {
        return 7;
    } catch (...) {
        return 51;
    }
}

}  // namespace titrex
