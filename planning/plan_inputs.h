#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace titrex {

// A number as a person types it into a plan's field or option: blanks
// around it, a point as the decimal separator, and optionally "," between
// groups of three digits before the point ("100,000"). Nothing for another
// text or one beyond the range of a double.
std::optional<double> parsePlanNumber(std::string_view text);

// The same, a whole number that fits an int.
std::optional<int> parsePlanWholeNumber(std::string_view text);

// "A:B", A cells in B (as 1:1000), read as the frequency "1 in B / A";
// "1 in B" too. Nothing for another text; the frequency is not checked.
std::optional<double> parseFrequency(std::string_view text);

// "1:A,1:B" (the two frequencies of a range, a comma between them): the
// two frequencies in the order given. Grouping commas have no place here.
std::optional<std::pair<double, double>> parseFrequencyRange(std::string_view text);

}  // namespace titrex
