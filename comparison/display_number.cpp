#include "comparison/display_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "comparison/character_text.h"

namespace titrex {

namespace {

constexpr std::array<double, 16> kPowersOfTen = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The table's own texts, "-12.34567": at most 15 digits make an exact whole
// number, and one division by an exact power of ten rounds correctly, so
// this is the value from_chars would give, at a fraction of its cost.
std::optional<double> readPlainDecimal(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::uint64_t digits = 0;
    int digitCount = 0;
    int decimals = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (++digitCount > 15) return std::nullopt;
            if (decimals >= 0) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0) return std::nullopt;
    const double scale = kPowersOfTen[static_cast<std::size_t>(std::max(decimals, 0))];
    const double magnitude = static_cast<double>(digits) / scale;
    return text.starts_with('-') ? -magnitude : magnitude;
}

}  // namespace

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
    if (const std::optional<double> plain = readPlainDecimal(text)) return plain;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace titrex
