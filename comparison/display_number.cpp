#include "comparison/display_number.h"

#include <charconv>
#include <cmath>

#include "comparison/character_text.h"

namespace titrex {

std::optional<double> readDisplayNumber(std::string_view text) {
    text = trimBlanks(text);
    // from_chars takes no "+"; "-" it reads itself, so "+-1" stays refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // Refuses "inf" and "nan", which from_chars would accept.
    if (digits.empty() || !(digits[0] == '.' || (digits[0] >= '0' && digits[0] <= '9'))) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace titrex
