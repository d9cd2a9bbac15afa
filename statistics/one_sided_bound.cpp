#include "statistics/one_sided_bound.h"

#include <algorithm>
#include <cmath>

#include "statistics/bracketed_root.h"
#include "statistics/cloglog_terms.h"

namespace titrex {

double upperProportionWithoutResponses(std::span<const WeightedRow> doses) {
    double exposure = 0;  // sum T d: the expected responding cells per unit f
    for (const WeightedRow& d : doses) exposure += d.multiplicity * d.tested * d.dose;
    return -std::log(kOneSidedLevel) / exposure;
}

double lowerProportionAllResponding(std::span<const WeightedRow> doses) {
    // ln prod (1 - e^-u)^T - ln 0.05 rises with a = ln f; its slope is the
    // score of rows whose wells all responded.
    const double target = std::log(kOneSidedLevel);
    double lastA = std::nan("");
    RootProbe last{};
    const auto excess = [&](double a) {
        if (a == lastA) return last;
        const double proportion = std::exp(a);
        double value = 0, slope = 0;
        for (const WeightedRow& d : doses) {
            const double tested = d.multiplicity * d.tested;
            const CloglogTerms t = cloglogTerms(proportion * d.dose, tested, tested);
            value += t.value;
            slope += t.score;
        }
        lastA = a;
        last = {value - target, slope};
        return last;
    };
    // The smallest dose alone reaches the level at the f below, so the
    // product of every row does not yet: a lower end.
    const auto smallest = std::min_element(doses.begin(), doses.end(),
                                           [](const WeightedRow& x, const WeightedRow& y) { return x.dose < y.dose; });
    double smallestTested = 0;
    for (const WeightedRow& d : doses)
        if (d.dose == smallest->dose) smallestTested += d.multiplicity * d.tested;
    double lower = std::log(-std::log1p(-std::pow(kOneSidedLevel, 1 / smallestTested))) - std::log(smallest->dose);
    double step = 1, upper = lower + step;
    while (!(excess(upper).value > 0)) {
        lower = upper;
        step *= 2;
        upper = lower + step;
    }
    return std::exp(bracketedRoot(excess, lower, upper, true, upper, 1e-11));
}

}  // namespace titrex
