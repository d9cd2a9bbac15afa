#include "engine/number_format.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/decimal_expansion.h"
#include "engine/run_time_error.h"

namespace titrex {

namespace {

void dropNegativeZero(std::string& text) {
    if (text.empty() || text[0] != '-') return;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] >= '1' && text[i] <= '9') return;
    text.erase(0, 1);
}

// Most report numbers need few decimals and have few digits: then the
// digits come from value * 10^decimals below 10^15. The product's rounding
// can never carry it past a half, which is a double there; only when it
// lands exactly on a half does its rounding error decide, and fma gives
// that error exactly. Gives false when the value is out of that range.
bool formatFixedShort(double value, int decimals, std::string& text) {
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (decimals < 0 || decimals > 7) return false;
    const double magnitude = std::fabs(value);
    const double scale = kPowers[decimals];
    const double product = magnitude * scale;
    if (!(product < 1e15)) return false;
    auto units = static_cast<std::uint64_t>(product);              // the floor: product is not negative
    const double fraction = product - static_cast<double>(units);  // exact below 2^52
    bool up = fraction > 0.5;
    if (fraction == 0.5) up = std::fma(magnitude, scale, -product) >= 0;  // a tie goes away from zero
    units += up ? 1 : 0;
    const bool negative = value < 0 && units != 0;  // never "-0"
    std::array<char, 32> buffer;
    char* start = buffer.data() + buffer.size();
    for (int i = 0; i < decimals; ++i, units /= 10) *--start = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--start = '.';
    do {
        *--start = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    if (negative) *--start = '-';
    text.assign(start, buffer.data() + buffer.size());
    return true;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) throw RunTimeError(kErrOverflow);
    std::string text;
    if (formatFixedShort(value, decimals, text)) return text;
    text = exactFixedText(value, decimals, DecimalTie::AwayFromZero);
    dropNegativeZero(text);
    return text;
}

std::string formatGrouped(double value) {
    std::string digits = formatFixed(value, 0);
    if (digits == "0") return {};
    const std::size_t firstDigit = digits[0] == '-' ? 1 : 0;
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const std::size_t count = digits.size() - firstDigit;
    grouped.append(digits, 0, firstDigit);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[firstDigit + i]);
    }
    return grouped;
}

std::string formatNumber(double value, std::string_view pattern) {
    if (pattern.find(',') != std::string_view::npos) return formatGrouped(value);
    const std::size_t point = pattern.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    return formatFixed(value, decimals);
}

std::string formatGeneral(double value) {
    if (!std::isfinite(value)) throw RunTimeError(kErrOverflow);
    std::string text = exactGeneralText(value, 15);
    for (char& c : text)
        if (c == 'e') c = 'E';
    dropNegativeZero(text);
    return text;
}

std::string formatLongDate(int year, int month, int day) {
    static constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                            "May",       "June",     "July",     "August",
                                                            "September", "October",  "November", "December"};
    std::string text = (month >= 1 && month <= 12) ? kMonths[static_cast<std::size_t>(month - 1)] : "";
    text += ' ';
    if (day < 10) text += '0';
    text += std::to_string(day);
    text += ", ";
    text += std::to_string(year);
    return text;
}

}  // namespace titrex
