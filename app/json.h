#pragma once

#include <string>
#include <string_view>

namespace titrex {

// A JSON string literal, quotes included. Text is UTF-8.
std::string jsonString(std::string_view text);

// A JSON number: the shortest text that reads back as the same double;
// null for values JSON cannot hold.
std::string jsonNumber(double value);

}  // namespace titrex
