#include "comparison/table_number_format.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "comparison/display_number.h"
#include "engine/number_format.h"

namespace titrex {

namespace {

constexpr std::array<double, 7> kPowersOfTen = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// Products from here on leave too few bits for the fraction.
constexpr double kLargestFastProduct = 1e15;

// Digits after the point of a fixed-point pattern; -1 for a grouped one.
int patternDecimals(std::string_view pattern) {
    int decimals = 0;
    bool afterPoint = false;
    for (char c : pattern) {
        if (c == ',') return -1;
        if (afterPoint) ++decimals;
        if (c == '.') afterPoint = true;
    }
    return decimals;
}

// Whether the text is [-]digits.digits as formatTableNumber writes it, with
// at most 9 digits before the point: within that range the nearest double
// lies far closer than half a unit of the fifth decimal, so reading and
// writing the text again gives it back unchanged.
bool isOwnFixedText(std::string_view text, std::size_t decimals) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0 || integerDigits > 9 || (integerDigits > 1 && text[integerStart] == '0')) return false;
    if (i >= text.size() || text[i] != '.' || text.size() - i - 1 != decimals) return false;
    bool nonZero = false;
    for (std::size_t k = integerStart; k < text.size(); ++k) {
        if (k == i) continue;
        if (text[k] < '0' || text[k] > '9') return false;
        nonZero = nonZero || text[k] != '0';
    }
    return nonZero || integerStart == 0;  // "-0.00000" is not written
}

}  // namespace

std::string formatTableNumber(double value, std::string_view pattern) {
    const int decimals = patternDecimals(pattern);
    if (decimals < 0 || decimals >= static_cast<int>(kPowersOfTen.size()))
        return formatNumber(value, pattern);
    const double magnitude = std::fabs(value);
    const double scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
    const double product = magnitude * scale;
    if (!(product < kLargestFastProduct)) return formatNumber(value, pattern);
    const double whole = std::floor(product);
    const double fraction = product - whole;  // exact below 2^52
    // Rounding the product never carries it past a half, which is a double
    // here; only when it lands on the half does the rounding error decide,
    // and fma gives that error exactly. An exact tie goes away from zero.
    bool up = fraction > 0.5;
    if (fraction == 0.5) up = std::fma(magnitude, scale, -product) >= 0;
    auto units = static_cast<std::uint64_t>(whole) + (up ? 1 : 0);
    // Never "-0.00000": only a value that shows a digit other than 0 is signed.
    const bool negative = value < 0 && units != 0;
    std::array<char, 32> buffer;
    char* start = buffer.data() + buffer.size();
    for (int i = 0; i < decimals; ++i, units /= 10) *--start = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--start = '.';
    do {
        *--start = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units > 0);
    if (negative) *--start = '-';
    return std::string(start, buffer.data() + buffer.size());
}

std::string fiveDecimalText(std::string_view cell) {
    // The table's own log proportions and S.E.s skip the reading and writing.
    if (isOwnFixedText(cell, 5)) return std::string(cell);
    if (isOwnFixedText(cell, 4)) return std::string(cell) + '0';
    const std::optional<double> value = readDisplayNumber(cell);
    return value ? formatTableNumber(*value, kPattern5) : std::string(cell);
}

}  // namespace titrex
