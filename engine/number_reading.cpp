#include "engine/number_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fast_float/fast_float.h>

#include "engine/run_time_error.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

// The longest decimal number at the start of a text: its length (0 if
// none) and, while the mantissa has at most 15 significant digits, its
// value as a whole number and a power of ten.
struct NumberSpan {
    std::size_t length = 0;
    long long exponent = 0;     // as written after the E
    std::uint64_t digits = 0;   // significant digits as a whole number
    long long scale = 0;        // the value is digits * 10^scale
    bool shortMantissa = true;  // digits holds them all
};

NumberSpan scanNumber(std::string_view text) {
    NumberSpan span;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digitCount = 0;
    int significant = 0;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDecimalDigit(c)) break;
        ++digitCount;
        if (afterPoint) --span.scale;
        if (span.digits == 0 && c == '0') continue;
        if (++significant > 15) span.shortMantissa = false;
        if (span.shortMantissa) span.digits = span.digits * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (digitCount == 0) return {};
    span.length = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        if (j < text.size() && isDecimalDigit(text[j])) {
            long long exponent = 0;
            while (j < text.size() && isDecimalDigit(text[j])) {
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            span.exponent = negative ? -exponent : exponent;
            span.length = j;
        }
    }
    span.scale += span.exponent;
    return span;
}

double convert(std::string_view text, const NumberSpan& span) {
    // Most typed numbers have few digits: a mantissa below 2^53 and a power
    // of ten up to 22 are both exact doubles, and one multiplication or
    // division rounds correctly, as a full conversion would.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (span.shortMantissa && (span.digits == 0 || (span.scale >= -22 && span.scale <= 22))) {
        double value = 0;
        if (span.digits != 0) {
            value = static_cast<double>(span.digits);
            value = span.scale >= 0 ? value * kPowers[span.scale] : value / kPowers[-span.scale];
        }
        return text[0] == '-' ? -value : value;
    }
    std::string_view number = text.substr(0, span.length);
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    // Correctly rounded like the standard from_chars, and the same in every
    // build; it gives infinity past the largest double and a zero below the
    // smallest, whose sign is dropped.
    double value = 0;
    const auto [ptr, ec] = fast_float::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || ptr != number.data() + number.size() || value == 0) return 0.0;
    if (std::isinf(value)) throw RunTimeError(kErrOverflow);
    return value;
}
}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    const NumberSpan span = scanNumber(text);
    if (span.length == 0 || span.length != text.size()) return std::nullopt;
    return convert(text, span);
}

double leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    const NumberSpan span = scanNumber(text);
    if (span.length == 0) return 0.0;
    return convert(text, span);
}

int roundToInt32(double value) {
    const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw RunTimeError(kErrOverflow);
    return static_cast<int>(rounded);
}

}  // namespace titrex
