#pragma once

#include <string>
#include <string_view>

namespace titrex {

// A JSON string literal, quotes included, always valid UTF-8: each byte of
// the text that is not part of a UTF-8 character (a file name in another
// encoding, say) becomes U+FFFD, the replacement character.
std::string jsonString(std::string_view text);

// A JSON number: the shortest text that reads back as the same double;
// null for values JSON cannot hold.
std::string jsonNumber(double value);

}  // namespace titrex
