#include "statistics/profile_interval.h"

#include <cmath>

#include "statistics/bracketed_root.h"

namespace titrex {

namespace {

constexpr double kLogTolerance = 1e-11;

}  // namespace

ProfileInterval profileLikelihoodInterval(std::span<const WeightedRow> rows, const Likelihood& maximum) {
    const double top = maximum.value;
    // The statistic minus the point; its slope in a is -2 score. The last
    // probe of the bracket starts the root search, so it is kept.
    double lastA = std::nan("");
    RootProbe last{};
    const auto statistic = [&](double a) {
        if (a == lastA) return last;
        const Likelihood at = evaluateLikelihood(rows, a, true);
        lastA = a;
        last = {2 * (top - at.value) - kChiSquare95OneDf, -2 * at.score};
        return last;
    };
    // The roots lie about a Wald half-width out where the likelihood is near
    // quadratic; that starts the probing.
    const double seLog = maximum.fisher > 0 ? 1 / std::sqrt(maximum.fisher) : 1;
    const double halfWidth = std::isfinite(seLog) && seLog > 0 ? std::sqrt(kChiSquare95OneDf) * seLog : 1;

    ProfileInterval interval;
    // Outward from the maximum, the step doubling, until the statistic
    // passes the point; the root search starts from that probe.
    {
        double inner = maximum.a, step = halfWidth, outer = maximum.a - step;
        while (!(statistic(outer).value > 0)) {
            inner = outer;
            step *= 2;
            outer = maximum.a - step;
        }
        interval.lowerLogProportion = bracketedRoot(statistic, outer, inner, false, outer, kLogTolerance);
    }
    {
        double inner = maximum.a, step = halfWidth, outer = maximum.a + step;
        for (;;) {
            if (outer >= 0) {
                outer = 0;
                if (!(statistic(0).value > 0)) {
                    interval.upperLogProportion = 0;
                    interval.upperAtProportionOne = true;
                    return interval;
                }
                break;
            }
            if (statistic(outer).value > 0) break;
            inner = outer;
            step *= 2;
            outer = maximum.a + step;
        }
        interval.upperLogProportion = bracketedRoot(statistic, inner, outer, true, outer, kLogTolerance);
    }
    return interval;
}

}  // namespace titrex
