#pragma once

#include <string>

namespace titrex {

// Decimal text of a finite double from its exact value, written with the
// standard library alone: the same text wherever the program is built,
// whatever the process locale, and independent of the library's
// floating-point to_chars, which not every C++ library has.

enum class DecimalTie { ToEven, AwayFromZero };

// Fixed point with `decimals` digits after the point, as std::to_chars's
// fixed form with that precision writes it ("-0.00" stays as it is) when
// `tie` is ToEven; AwayFromZero rounds an exact half away from zero.
std::string exactFixedText(double value, int decimals, DecimalTie tie = DecimalTie::ToEven);

// As std::to_chars's general form (printf's %g) with `significant` digits:
// fixed or exponent form by the exponent, trailing zeros dropped, ties to
// even ("1e-05", "2.5", "1e+15").
std::string exactGeneralText(double value, int significant);

// As std::to_chars's scientific form with `decimals` digits after the
// point: "1.500e+20", ties to even.
std::string exactScientificText(double value, int decimals);

// As std::to_chars with no format: the fewest significant digits that read
// back as the same double, in the fixed or the exponent form, whichever is
// shorter (the fixed one where they are as long): "100", "1e+20", "0.1".
std::string shortestRoundTripText(double value);

}  // namespace titrex
