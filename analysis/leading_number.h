#pragma once

#include <string_view>

namespace titrex {

// The test that tells a caption line from a data line: the text, with blanks
// removed at both ends, read as a number from its start, gives zero.
// Reading skips blanks, TABs and line feeds wherever they occur, takes an
// optional sign, digits with one decimal point (always a period) and an
// optional exponent (E or e, optional sign, digits), and stops at any other
// character, a CR among them. No digits at all read as zero, and so does a
// number too small for a double.
bool startsWithZero(std::string_view text);

}  // namespace titrex
