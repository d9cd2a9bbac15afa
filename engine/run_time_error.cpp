/*
 * Turns caught exceptions and out-of-range arithmetic into run-time error numbers, testing plain
 * doubles before or after each operation.
 */
#include "engine/run_time_error.h"

#include <cmath>
#include <new>

namespace titrex {

int currentErrorNumber() {
    try {
        throw;
    } catch (const RunTimeError& e) {
        return e.number();
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    } catch (...) {
        return kErrInternal;
    }
}

double checkedExp(double x) {
    const double result = std::exp(x);
    if (!std::isfinite(result)) throw RunTimeError(kErrOverflow);
    return result;
}

double checkedLog(double x) {
    // Negated so that a NaN, which fails every comparison, is refused along with zero and
    // negatives.
    if (!(x > 0)) throw RunTimeError(kErrInvalidArgument);
    return std::log(x);
}

double checkedDivide(double numerator, double denominator) {
    // Tested first, since 1/0 gives infinity and would be reported as overflow.
    if (denominator == 0) throw RunTimeError(kErrDivisionByZero);
    return checkedFinite(numerator / denominator);
}

double checkedFinite(double x) {
    if (!std::isfinite(x)) throw RunTimeError(kErrOverflow);
    return x;
}

}  // namespace titrex
