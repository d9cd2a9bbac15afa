#include "statistics/profile_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "statistics/bracketed_root.h"

namespace titrex {

namespace {

constexpr double kLogTolerance = 1e-11;

// Probes pass any finite a long before this; it only bounds a search on
// data whose likelihood has no value.
constexpr int kProbeLimit = 2100;

using Statistic = std::function<RootProbe(double)>;

// One end of the interval, searched outward from the maximum: below it
// (toward -1) or above it (toward +1, up to a = 0 at most). Nothing where the
// statistic stays below the point up to a = 0; NaN where it has no value.
std::optional<double> intervalEnd(const Statistic& statistic, double maximum, double halfWidth, int toward) {
    const auto held = [&](double a) { return toward > 0 ? std::min(a, 0.0) : a; };
    double inner = maximum, outer = held(maximum + toward * halfWidth);
    RootProbe innerProbe{-kChiSquare95OneDf, 0};
    for (int probe = 0; probe < kProbeLimit; ++probe) {
        const RootProbe at = statistic(outer);
        if (at.value > 0) {
            // Newton starts from the probe nearer the root.
            const double start = inner != maximum && std::fabs(innerProbe.value) < at.value ? inner : outer;
            return bracketedRoot(statistic, std::min(inner, outer), std::max(inner, outer), toward > 0, start,
                                 kLogTolerance);
        }
        if (outer == 0) return std::nullopt;
        // The statistic is convex, so from inside the interval Newton's step
        // lands beyond the root: the next probe, unless doubling the distance
        // from the maximum stays nearer. A step that short has the root.
        const double newton = outer - at.value / at.slope;
        const bool beyond = std::isfinite(newton) && (newton - outer) * toward > 0;
        if (beyond && std::fabs(newton - outer) < kLogTolerance) return newton;
        const double doubled = maximum + 2 * (outer - maximum);
        inner = outer;
        innerProbe = at;
        outer = held(beyond && std::fabs(newton - maximum) < std::fabs(doubled - maximum) ? newton : doubled);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

ProfileInterval profileLikelihoodInterval(std::span<const WeightedRow> rows, const Likelihood& maximum) {
    const double top = maximum.value;
    ProfileInterval interval;
    if (!std::isfinite(top)) {
        interval.lowerLogProportion = interval.upperLogProportion = std::numeric_limits<double>::quiet_NaN();
        return interval;
    }
    // The statistic minus the point; its slope in a is -2 score. The last
    // probe starts the root search, so it is kept.
    double lastA = std::nan("");
    RootProbe last{};
    const Statistic statistic = [&](double a) {
        if (a == lastA) return last;
        const Likelihood at = evaluateLikelihood(rows, a, true);
        lastA = a;
        last = {2 * (top - at.value) - kChiSquare95OneDf, -2 * at.score};
        return last;
    };
    // The ends lie about a Wald half-width out where the likelihood is near
    // quadratic; that is the first probe.
    const double seLog = maximum.fisher > 0 ? 1 / std::sqrt(maximum.fisher) : 1;
    const double halfWidth = std::isfinite(seLog) && seLog > 0 ? std::sqrt(kChiSquare95OneDf) * seLog : 1;

    // An interval this narrow is its quadratic approximation to within the
    // tolerance; its ends may not even be distinct doubles from the maximum.
    if (halfWidth < kLogTolerance) {
        interval.lowerLogProportion = maximum.a - halfWidth;
        interval.upperLogProportion = std::min(maximum.a + halfWidth, 0.0);
        interval.upperAtProportionOne = interval.upperLogProportion == 0;
        return interval;
    }
    // Below the maximum the statistic always passes the point: the
    // likelihood falls to -inf as f -> 0.
    interval.lowerLogProportion = intervalEnd(statistic, maximum.a, halfWidth, -1).value_or(std::nan(""));
    const std::optional<double> upper = intervalEnd(statistic, maximum.a, halfWidth, +1);
    interval.upperLogProportion = upper.value_or(0);
    interval.upperAtProportionOne = !upper;
    return interval;
}

}  // namespace titrex
