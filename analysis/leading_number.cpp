#include "analysis/leading_number.h"

#include <string>

#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool canBeInANumber(char c) { return isDecimalDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

}  // namespace

bool startsWithZero(std::string_view text) {
    // Skipping blanks, TABs and line feeds wherever they occur is reading
    // the text without them; it needs taking only as far as a number can
    // reach. Blanks at both ends go with them.
    std::string number;
    for (const char c : text) {
        if (isSkipped(c)) continue;
        if (!canBeInANumber(c)) break;
        number.push_back(c);
    }
    try {
        return leadingNumber(number) == 0;  // no digits read as 0, and so does an underflow
    } catch (const RunTimeError&) {
        return false;  // beyond the double range: far from zero
    }
}

}  // namespace titrex
