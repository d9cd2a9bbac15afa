#include "engine/number_format.h"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/run_time_error.h"

namespace titrex {

namespace {

// Room for the 309 integer digits of the largest double plus decimals.
constexpr std::size_t kBufferSize = 400;

std::string toFixedChars(double value, int precision) {
    std::array<char, kBufferSize> buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, precision);
    if (ec != std::errc()) throw RunTimeError(kErrOverflow);
    return std::string(buffer.data(), end);
}

// Adds one unit in the last place to a digit string such as "-12.99".
void incrementLastDigit(std::string& text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        char& c = text[i];
        if (c == '.') continue;
        if (c == '-') {
            text.insert(i + 1, 1, '1');
            return;
        }
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    text.insert(0, 1, '1');
}

void dropNegativeZero(std::string& text) {
    if (text.empty() || text[0] != '-') return;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] >= '1' && text[i] <= '9') return;
    text.erase(0, 1);
}

}  // namespace

std::string formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) throw RunTimeError(kErrOverflow);
    // A tie at `decimals` places needs an exact expansion of decimals + 1
    // places, so value * 2^(decimals + 1) must be whole. Otherwise to_chars
    // already rounds the exact value correctly and no tie can occur.
    const double scaled = std::ldexp(value, decimals + 1);
    std::string text;
    if (std::isfinite(scaled) && scaled == std::trunc(scaled)) {
        text = toFixedChars(value, decimals + 1);  // exact digits
        const char dropped = text.back();
        text.pop_back();
        if (decimals == 0) text.pop_back();  // the point
        if (dropped >= '5') incrementLastDigit(text);
    } else {
        text = toFixedChars(value, decimals);
    }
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
    std::array<char, 64> buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::general, 15);
    if (ec != std::errc()) throw RunTimeError(kErrOverflow);
    std::string text(buffer.data(), end);
    for (char& c : text)
        if (c == 'e') c = 'E';
    dropNegativeZero(text);
    return text;
}

std::string formatLongDate(int year, int month, int day) {
    static constexpr std::array<const char*, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    std::string text = (month >= 1 && month <= 12) ? kMonths[static_cast<std::size_t>(month - 1)] : "";
    text += ' ';
    if (day < 10) text += '0';
    text += std::to_string(day);
    text += ", ";
    text += std::to_string(year);
    return text;
}

}  // namespace titrex
