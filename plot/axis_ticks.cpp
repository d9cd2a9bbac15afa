/*
 * Chooses round tick positions for linear and logarithmic chart axes and writes their labels. A
 * linear axis gets its step first, then a shared power-of-ten scale and enough decimals for that
 * step. A logarithmic axis takes whole decades when the range holds enough of them, else 1, 2 and
 * 5 times each power, and falls back to linear ticks when fewer than two fit. Ranges that are
 * empty, reversed or not finite give no ticks. Nothing is kept between calls.
 */
#include "plot/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "engine/number_format.h"

namespace titrex {

namespace {

const char* const kMinus = "\u2212";

// The exponent of the power of ten that a step is a multiple of.
int stepExponent(double step) { return static_cast<int>(std::floor(std::log10(step) + 1e-9)); }

}  // namespace

double roundStep(double span, int wanted) {
    wanted = std::max(wanted, 1);
    if (!(span > 0) || !std::isfinite(span)) return 1;
    // Of the round steps about span / wanted, the one whose count of ticks
    // comes nearest the wish; the smaller of two as near, for the finer scale.
    const double power = std::pow(10.0, std::floor(std::log10(span / wanted)));
    double best = power;
    double bestDistance = -1;
    for (const double factor : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        const double step = factor * power;
        // The 1e-9 counts a tick at the very end: 0.3 / 0.1 comes out just under 3 in doubles and
        // would lose one.
        const double count = std::floor(span / step + 1e-9) + 1;
        const double distance = std::fabs(count - wanted);
        if (bestDistance < 0 || distance < bestDistance) {
            best = step;
            bestDistance = distance;
        }
    }
    return best;
}

std::string chartNumber(double value, int decimals) {
    std::string text = formatFixed(std::fabs(value), decimals);
    // The sign goes on after rounding, so -0.004 at two decimals stays "0.00".
    if (value < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(0, kMinus);
    return text;
}

std::string powerOfTen(int exponent) {
    static const char* const kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                          "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string digits;
    // Takes the last digit first and puts each next one in front; the empty test lets exponent 0
    // still give one digit.
    for (int rest = std::abs(exponent); digits.empty() || rest > 0; rest /= 10) digits.insert(0, kDigits[rest % 10]);
    return std::string("10") + (exponent < 0 ? "\u207b" : "") + digits;
}

std::string chartScientific(double value) {
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    double mantissa = value / std::pow(10.0, exponent);
    int shown = exponent;
    if (formatFixed(mantissa, 2) == "10.00") {  // 9.996e-5 is 1.00 x 10^-4
        mantissa /= 10;
        ++shown;
    }
    return formatFixed(mantissa, 2) + "\u00a0\u00d7\u00a0" + powerOfTen(shown);
}

AxisTicks roundTicks(double low, double high, int wanted) {
    AxisTicks axis;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high)) return axis;
    axis.step = roundStep(high - low, wanted);
    const double largest = std::max(std::fabs(low), std::fabs(high));
    int scale = 0;
    // The floor steps down to a multiple of 3 for negative logarithms too: 250,000 gives 3, 0.005
    // gives -3.
    if (largest >= 1e5 || largest < 1e-2) scale = 3 * static_cast<int>(std::floor(std::log10(largest) / 3));
    if (scale != 0) axis.scaleNote = "\u00d7" + powerOfTen(scale);
    const double divisor = std::pow(10.0, scale);
    // Enough decimals to tell neighbouring labels apart after scaling: from 100,000 to 102,000 the
    // step is 500 and the scale 3, so one decimal gives 100.0, 100.5, 101.0.
    const int decimals = std::max(0, -(stepExponent(axis.step) - scale));
    // Counted in whole steps, so that no tick drifts by rounding.
    const auto first = static_cast<long long>(std::ceil(low / axis.step - 1e-9));
    const auto last = static_cast<long long>(std::floor(high / axis.step + 1e-9));
    for (long long k = first; k <= last; ++k) {
        const double value = static_cast<double>(k) * axis.step;
        axis.ticks.push_back({value, chartNumber(value / divisor, decimals)});
    }
    return axis;
}

namespace {

constexpr int kMostDecadeTicks = 9;

// A tick of a log axis: m x 10^e, m one of 1, 2, 5.
struct LogTick {
    int mantissa = 1, exponent = 0;
    double value() const { return mantissa * std::pow(10.0, exponent); }
};

bool plainlyWritten(const std::vector<LogTick>& ticks) {
    for (const LogTick& t : ticks)
        if (t.exponent < -4 || t.exponent > 4) return false;
    return true;
}

std::string logTickLabel(const LogTick& tick, bool plain) {
    if (plain) return chartNumber(tick.value(), std::max(0, -tick.exponent));
    const std::string power = powerOfTen(tick.exponent);
    return tick.mantissa == 1 ? power : std::to_string(tick.mantissa) + "\u00d7" + power;
}

}  // namespace

AxisTicks logTicks(double low, double high, int wanted) {
    AxisTicks axis;
    if (!(low > 0) || !(high > low) || !std::isfinite(high)) return axis;
    // With 1, a range holding no power of ten would pass the test below and end without ticks.
    wanted = std::max(wanted, 2);
    const double lowExponent = std::log10(low), highExponent = std::log10(high);
    const int first = static_cast<int>(std::ceil(lowExponent - 1e-9));
    const int last = static_cast<int>(std::floor(highExponent + 1e-9));
    std::vector<LogTick> ticks;
    if (last - first + 1 >= wanted - 1) {
        // Every power of ten while they are few enough to read; beyond,
        // every k-th, k itself round.
        const int step = last - first < kMostDecadeTicks
                             ? 1
                             : static_cast<int>(std::max(1.0, roundStep(static_cast<double>(last - first), wanted)));
        // Keeps multiples of the step wherever the range starts: over 12 decades with 5 wanted the
        // step is 2, so even exponents are labelled.
        for (int e = first; e <= last; ++e)
            if (e % step == 0) ticks.push_back({1, e});
        // Here the step counts decades, not axis units; the 1, 2, 5 branch leaves it 0.
        axis.step = step;
    } else {
        // Starts one power lower, since 2 or 5 times it may lie in range: 3 to 40 gives 5, 10, 20.
        for (int e = first - 1; e <= last; ++e)
            for (const int m : {1, 2, 5}) {
                const LogTick tick{m, e};
                if (tick.value() >= low * (1 - 1e-9) && tick.value() <= high * (1 + 1e-9)) ticks.push_back(tick);
            }
        if (ticks.size() < 2) return roundTicks(low, high, wanted);
    }
    // One style for the whole axis: a single tick outside the plain range turns every label into a
    // power of ten.
    const bool plain = plainlyWritten(ticks);
    for (const LogTick& tick : ticks) axis.ticks.push_back({tick.value(), logTickLabel(tick, plain)});
    return axis;
}

}  // namespace titrex
