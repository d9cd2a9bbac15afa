#pragma once

#include <string>
#include <string_view>

namespace titrex {

// The display patterns used by the reports.
inline constexpr std::string_view kPattern7 = "0.0000000";
inline constexpr std::string_view kPattern5 = "##0.00000";
inline constexpr std::string_view kPattern4 = "#0.0000";
inline constexpr std::string_view kPattern4Wide = "##0.0000";
inline constexpr std::string_view kPattern3 = "##0.000";
inline constexpr std::string_view kPatternP = "0.0000";
inline constexpr std::string_view kPatternGrouped = "###,###";

// Formats `value` by a pattern of the forms "##0.00000" (at least one digit
// before the point, as many after it as the pattern has) or "###,###" (a
// grouped whole number, empty when it rounds to 0). Halves round away from
// zero on the double's exact decimal value; the result never depends on the
// process locale and never reads "-0". A non-finite value raises overflow.
std::string formatNumber(double value, std::string_view pattern);

// Fixed point with `decimals` digits after the point (0 to 20).
std::string formatFixed(double value, int decimals);

// Whole number with "," between groups of three; "" when it rounds to 0.
std::string formatGrouped(double value);

// The general number form: up to 15 significant digits, no trailing zeros,
// exponent form below 1E-04 and from 1E+15 ("2.5", "-5", "1E-05").
std::string formatGeneral(double value);

// "mmmm dd, yyyy" with English month names: "December 20, 2001".
std::string formatLongDate(int year, int month, int day);

}  // namespace titrex
