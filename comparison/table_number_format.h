#pragma once

#include <string>
#include <string_view>

namespace titrex {

// formatNumber for the table's fixed-point patterns ("##0.00000",
// "##0.0000"), at a fraction of its cost: the digits come from the double
// times 10^decimals, its rounding error taken into account where it could
// matter. Values of 10^15 units and more, and values not finite, go to
// formatNumber. The texts are always exactly formatNumber's.
std::string formatTableNumber(double value, std::string_view pattern);

// A cell's text formatted again with "##0.00000": a text that reads as a
// number is shown with five decimals, any other text stands as it is.
std::string fiveDecimalText(std::string_view cell);

}  // namespace titrex
