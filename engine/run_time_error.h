#pragma once

#include <stdexcept>
#include <string>

#include "engine/error_numbers.h"

namespace titrex {

// An arithmetic or conversion failure that ends the current command with
// its error number. Raised by checking results, never by floating-point traps.
class RunTimeError : public std::runtime_error {
public:
    explicit RunTimeError(int errorNumber)
        : std::runtime_error("run-time error " + std::to_string(errorNumber)), m_number(errorNumber) {}
    int number() const { return m_number; }

private:
    int m_number;
};

// The run-time error number of the exception being handled (call it only
// inside a catch block): its own number for a run-time error, 7 for lack
// of memory, 51 for anything else.
int currentErrorNumber();

// Checked arithmetic: each gives the value or raises the error the
// original run time would have raised for it.
double checkedExp(double x);
double checkedLog(double x);
double checkedDivide(double numerator, double denominator);
double checkedFinite(double x);

}  // namespace titrex
