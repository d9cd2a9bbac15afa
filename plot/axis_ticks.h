#pragma once

#include <string>
#include <vector>

namespace titrex {

struct AxisTick {
    double value = 0;
    std::string label;
};

// The round ticks of an axis: multiples of 1, 2 or 5 times a power of ten,
// about `wanted` of them over [low, high], each inside it. Where the
// numbers would be long (from 10^5 on, or all below 10^-2), the labels are
// scaled by a power of ten that is a multiple of 3 and `scaleNote` holds
// it ("×10³") for the axis caption.
struct AxisTicks {
    double step = 0;
    std::vector<AxisTick> ticks;
    std::string scaleNote;
};

AxisTicks roundTicks(double low, double high, int wanted);

// The ticks of a logarithmic axis over [low, high], both above 0: powers
// of ten (each of up to nine, else every second, fifth... of them), or 1,
// 2 and 5 times them over a few decades, or round ticks as on a linear axis
// over less than one; about `wanted` of them. Labels are plain numbers from
// 0.0001 to 99,999 and powers of ten beyond ("10⁶", "2×10⁶").
AxisTicks logTicks(double low, double high, int wanted);

// The round step (1, 2 or 5 times a power of ten) whose ticks over a span
// come nearest `wanted` in number.
double roundStep(double span, int wanted);

// A number of the chart as it is written on it: `decimals` after the point,
// a minus sign (U+2212) for negative numbers, never "−0".
std::string chartNumber(double value, int decimals);

// Ten to a power, the exponent in superscript digits: "10⁻³".
std::string powerOfTen(int exponent);

// A positive finite number in the chart's powers of ten, to three
// significant digits, its parts held together by no-break spaces:
// "3.61 × 10⁻⁷".
std::string chartScientific(double value);

}  // namespace titrex
