#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace titrex {

// A double as an integer of type I, toward zero, where it lies within I's
// range: nothing for NaN, the infinities and what lies beyond, whose cast
// is undefined.
template <std::integral I>
std::optional<I> integerIn(double value) {
    // Both limits are powers of two (or 0), exactly doubles.
    constexpr double lowest = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double beyond = 2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
    if (!(value >= lowest && value < beyond)) return std::nullopt;
    return static_cast<I>(value);
}

// The nearest integer to a double held within [lowest, highest] (NaN to
// lowest), clamped before it is converted.
template <std::integral I>
I nearestWithin(double value, I lowest, I highest) {
    const double rounded = std::floor(value + 0.5);
    if (!(rounded > static_cast<double>(lowest))) return lowest;
    if (!(rounded < static_cast<double>(highest))) return highest;
    return static_cast<I>(rounded);
}

}  // namespace titrex
