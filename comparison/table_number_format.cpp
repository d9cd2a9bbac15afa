#include "comparison/table_number_format.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "comparison/display_number.h"
#include "engine/number_format.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

// Whether the text is [-]digits.digits as formatNumber writes it, with
// at most 9 digits before the point: within that range the nearest double
// lies far closer than half a unit of the fifth decimal, so reading and
// writing the text again gives it back unchanged.
bool isOwnFixedText(std::string_view text, std::size_t decimals) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && isDecimalDigit(text[i])) ++i;
    const std::size_t integerDigits = i - integerStart;
    if (integerDigits == 0 || integerDigits > 9 || (integerDigits > 1 && text[integerStart] == '0')) return false;
    if (i >= text.size() || text[i] != '.' || text.size() - i - 1 != decimals) return false;
    bool nonZero = false;
    for (std::size_t k = integerStart; k < text.size(); ++k) {
        if (k == i) continue;
        if (!isDecimalDigit(text[k])) return false;
        nonZero = nonZero || text[k] != '0';
    }
    return nonZero || integerStart == 0;  // "-0.00000" is not written
}

}  // namespace

std::string fiveDecimalText(std::string_view cell) {
    // The table's own log proportions and S.E.s skip the reading and writing.
    if (isOwnFixedText(cell, 5)) return std::string(cell);
    if (isOwnFixedText(cell, 4)) return std::string(cell) + '0';
    const std::optional<double> value = readDisplayNumber(cell);
    return value ? formatNumber(*value, kPattern5) : std::string(cell);
}

}  // namespace titrex
