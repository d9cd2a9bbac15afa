#pragma once

#include <optional>
#include <string_view>

namespace titrex {

// A number as a table cell or an analysis file shows it: blanks and tabs
// around it are ignored, then the whole text must be one decimal number
// with a point as separator, an optional sign ("+" or "-") and an optional
// exponent. No locale, no grouping, no hexadecimal, no infinity or NaN;
// anything else, the empty text included, is no number.
std::optional<double> readDisplayNumber(std::string_view text);

}  // namespace titrex
