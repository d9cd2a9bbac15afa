#include "statistics/one_sided_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/bracketed_root.h"
#include "statistics/cloglog_terms.h"

namespace titrex {

namespace {

// Doubling steps in ln f pass any finite bound long before this.
constexpr int kProbeLimit = 2100;

}  // namespace

double upperProportionWithoutResponses(std::span<const WeightedRow> doses) {
    double exposure = 0;  // sum T d: the expected responding cells per unit f
    for (const WeightedRow& d : doses) exposure += d.multiplicity * d.tested * d.dose;
    if (std::isfinite(exposure)) return -std::log(kOneSidedLevel) / exposure;
    // Doses near the largest double: the sum from the logarithms of its
    // terms, scaled by the largest; the bound itself is a double.
    double largest = -std::numeric_limits<double>::infinity(), scaled = 0;
    for (const WeightedRow& d : doses)
        if (d.multiplicity * d.tested > 0) largest = std::max(largest, std::log(d.multiplicity * d.tested) + d.logDose);
    for (const WeightedRow& d : doses)
        if (d.multiplicity * d.tested > 0)
            scaled += std::exp(std::log(d.multiplicity * d.tested) + d.logDose - largest);
    return std::exp(std::log(-std::log(kOneSidedLevel)) - largest - std::log(scaled));
}

double lowerProportionAllResponding(std::span<const WeightedRow> doses) {
    // ln prod (1 - e^-u)^T - ln 0.05 rises with a = ln f; its slope is the
    // score of rows whose wells all responded. u = e^(a + ln d) stays finite
    // and nonzero for doses far from 1, where e^a alone would not.
    const double target = std::log(kOneSidedLevel);
    double lastA = std::nan("");
    RootProbe last{};
    const auto excess = [&](double a) {
        if (a == lastA) return last;
        double value = 0, slope = 0;
        for (const WeightedRow& d : doses) {
            const double tested = d.multiplicity * d.tested;
            const CloglogTerms t = cloglogTerms(std::exp(a + d.logDose), tested, tested);
            value += t.value;
            slope += t.score;
        }
        lastA = a;
        last = {value - target, slope};
        return last;
    };
    // Any row alone reaches the level at the f below, so the product of
    // every row does not yet: each gives a lower end, the largest the
    // closest. (1 - e^-u)^T = 0.05 there: e^-u = 1 - 0.05^(1/T), formed by
    // expm1 so that it keeps its digits for any number of wells. A row of
    // so few wells that its f lies below the double range gives none.
    double lower = -std::numeric_limits<double>::infinity();
    for (const WeightedRow& d : doses) {
        const double survive = -std::expm1(std::log(kOneSidedLevel) / (d.multiplicity * d.tested));
        lower = std::max(lower, std::log(-std::log(survive)) - d.logDose);
    }
    // No row says anything against any proportion the doubles hold.
    if (!std::isfinite(lower)) return 0;
    double step = 1, upper = lower + step;
    for (int probe = 0; !(excess(upper).value > 0); ++probe) {
        if (probe == kProbeLimit) return std::numeric_limits<double>::quiet_NaN();
        lower = upper;
        step *= 2;
        upper = lower + step;
    }
    return std::exp(bracketedRoot(excess, lower, upper, true, upper, 1e-11));
}

}  // namespace titrex
