/*
 * Reads the numbers and frequencies of a plan from typed text, giving nothing where the text does
 * not fit. The readers build on each other: a range is split into two frequencies, a frequency
 * into two numbers, and each number is trimmed, freed of its grouping commas and handed to
 * parseDecimal. No state is kept between calls.
 */
#include "planning/plan_inputs.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/number_reading.h"
#include "engine/run_time_error.h"

namespace titrex {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits before the point without their grouping commas, or nothing
// where a comma does not stand between groups of three.
std::optional<std::string> ungrouped(std::string_view text) {
    if (text.find(',') == std::string_view::npos) return std::string(text);
    std::size_t end = 0;
    while (end < text.size() && (isDigit(text[end]) || text[end] == ',' || text[end] == '+' || text[end] == '-')) ++end;
    // For "1,000.5" the whole part is "1,000" and the rest ".5", joined again at the end as
    // "1000.5". A comma in the rest, as in "1.5,000", refuses the text.
    const std::string_view whole = text.substr(0, end);
    if (text.substr(end).find(',') != std::string_view::npos) return std::nullopt;
    std::string digits;
    std::size_t groupLength = 0;
    bool grouped = false;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            // The first group has one to three digits, every later one three.
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3)) return std::nullopt;
            grouped = true;
            groupLength = 0;
            continue;
        }
        // A sign is kept but not counted, so "-100,000" still has a first group of three.
        if (isDigit(c)) ++groupLength;
        digits += c;
    }
    // The loop checks a group only at the comma that follows it, so the last one is checked here:
    // "1,00" fails.
    if (grouped && groupLength != 3) return std::nullopt;
    return digits + std::string(text.substr(end));
}

}  // namespace

std::optional<double> parsePlanNumber(std::string_view text) {
    const std::optional<std::string> plain = ungrouped(trimmed(text));
    if (!plain || plain->empty()) return std::nullopt;
    try {
        return parseDecimal(*plain);
    } catch (const RunTimeError&) {
        return std::nullopt;
    }
}

std::optional<int> parsePlanWholeNumber(std::string_view text) {
    const std::optional<double> number = parsePlanNumber(text);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. A NaN already fails the comparison with its floor.
    if (!number || *number != std::floor(*number) || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<double> parseFrequency(std::string_view text) {
    text = trimmed(text);
    std::size_t split = text.find(':');
    std::size_t after = split + 1;
    if (split == std::string_view::npos) {
        // In "1 in 500" the separator is found at 1 and the second number starts at 5, past its
        // four characters.
        split = text.find(" in ");
        after = split + 4;
    }
    if (split == std::string_view::npos) return std::nullopt;
    const std::optional<double> cells = parsePlanNumber(text.substr(0, split));
    const std::optional<double> among = parsePlanNumber(text.substr(after));
    if (!cells || !among) return std::nullopt;
    return *among / *cells;
}

std::optional<std::pair<double, double>> parseFrequencyRange(std::string_view text) {
    // Exactly one comma may stand in the text. "1:1,000" has one too, but its second half "000"
    // holds no separator, so it gives nothing.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
    const std::optional<double> first = parseFrequency(text.substr(0, comma));
    const std::optional<double> second = parseFrequency(text.substr(comma + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

}  // namespace titrex
