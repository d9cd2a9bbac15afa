#pragma once

#include <string>
#include <string_view>

namespace titrex {

// A cell's text formatted again with "##0.00000": a text that reads as a
// number is shown with five decimals, any other text stands as it is.
std::string fiveDecimalText(std::string_view cell);

}  // namespace titrex
