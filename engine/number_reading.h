#pragma once

#include <optional>
#include <string_view>

namespace titrex {

// A whole text as a decimal number: optional sign, digits with an optional
// point, optional exponent; nothing else, and never "inf" or "nan". Gives
// nothing when the text is not a number; raises overflow (error 6) for a
// number beyond the double range. Locale-free: the point is the separator.
std::optional<double> parseDecimal(std::string_view text);

// The lenient reading of a typed answer: leading blanks and TABs skipped,
// the longest leading number taken, the rest ignored; 0 when no number
// leads, and 0 for a number too small for a double. Raises overflow (error
// 6) for a number beyond the double range.
double leadingNumber(std::string_view text);

// Rounds to the nearest 32-bit integer, a half to the even neighbour;
// raises overflow (error 6) beyond the 32-bit range.
int roundToInt32(double value);

}  // namespace titrex
