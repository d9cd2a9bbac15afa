#include "statistics/ratio_interval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "statistics/bracketed_root.h"
#include "statistics/one_sided_bound.h"
#include "statistics/profile_interval.h"

namespace titrex {

namespace {

constexpr double kLogTolerance = 1e-11;
// Past a ratio of e^600 the shifted doses would leave the doubles' range;
// no assay's interval ends out there.
constexpr double kWidestLogRatio = 600;
constexpr int kProbeLimit = 64;

// The profile statistic 2 (top - l*(r)) - kChiSquare95OneDf and its slope.
// l*(r) is the single-hit maximum of both analyses' rows with the first's
// doses multiplied by e^r (or, for r > 0, the second's by e^-r, which gives
// the same maximum): doses only shrink, so none overflows. The slope is
// -2 dl*/dr, and dl*/dr is the first analysis's own score at the profile's
// maximum (the envelope theorem).
class RatioProfile {
public:
    RatioProfile(std::span<const WeightedRow> rows1, std::span<const WeightedRow> rows2, double top, double a1,
                 double a2)
        : m_rows1(rows1), m_rows2(rows2), m_top(top), m_a1(a1), m_a2(a2) {
        m_rows.insert(m_rows.end(), rows1.begin(), rows1.end());
        m_rows.insert(m_rows.end(), rows2.begin(), rows2.end());
    }

    RootProbe operator()(double r) {
        if (r == m_lastR) return m_last;
        const bool shiftFirst = r <= 0;
        for (std::size_t i = 0; i < m_rows1.size(); ++i) shift(m_rows[i], m_rows1[i], shiftFirst ? r : 0);
        for (std::size_t i = 0; i < m_rows2.size(); ++i)
            shift(m_rows[m_rows1.size() + i], m_rows2[i], shiftFirst ? 0 : -r);
        // The search starts from the last maximum, in the form this r uses.
        const double start = shiftFirst ? m_a2 : m_a1;
        const Likelihood at = commonMaximum(m_rows, std::span(&start, 1));
        m_a1 = shiftFirst ? at.a + r : at.a;
        m_a2 = shiftFirst ? at.a : at.a - r;
        const double firstScore = evaluateLikelihood(std::span(m_rows).first(m_rows1.size()), at.a, false).score;
        m_lastR = r;
        m_last = {2 * (m_top - at.value) - kChiSquare95OneDf, -2 * firstScore};
        return m_last;
    }

private:
    static void shift(WeightedRow& shifted, const WeightedRow& row, double by) {
        shifted.logDose = row.logDose + by;
        shifted.dose = by == 0 ? row.dose : std::exp(shifted.logDose);
    }

    std::span<const WeightedRow> m_rows1, m_rows2;
    double m_top;
    double m_a1, m_a2;  // the last profile maximum, as each analysis's own a
    std::vector<WeightedRow> m_rows;
    double m_lastR = std::numeric_limits<double>::quiet_NaN();
    RootProbe m_last{};
};

// One end, searched from `inner` (where the statistic is below the point)
// outward (toward = +1 or -1) in doubling steps; the statistic is convex,
// so it rises all the way out. +-inf where it stays below up to the widest
// ratio; NaN where it has no value.
double intervalEnd(RatioProfile& statistic, double inner, double step, int toward) {
    for (int probe = 0; probe < kProbeLimit; ++probe) {
        const double outer = inner + toward * step;
        if (std::fabs(outer) > kWidestLogRatio) return toward * std::numeric_limits<double>::infinity();
        const RootProbe at = statistic(outer);
        if (std::isnan(at.value)) return std::numeric_limits<double>::quiet_NaN();
        if (at.value > 0)
            return bracketedRoot(std::ref(statistic), std::min(inner, outer), std::max(inner, outer), toward > 0, outer,
                                 kLogTolerance);
        inner = outer;
        step *= 2;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// A finite ln f that stands for an analysis in the first probe: its
// maximum, or its one-sided bound where the maximum is at an end.
double standIn(std::span<const WeightedRow> rows, const GroupMaximum& maximum) {
    switch (maximum.outcomes) {
    case WellOutcomes::kNoResponses: return std::log(upperProportionWithoutResponses(rows));
    case WellOutcomes::kAllResponding: return std::log(lowerProportionAllResponding(rows));
    case WellOutcomes::kMixed: break;
    }
    return maximum.a;
}

}  // namespace

RatioInterval profileRatioInterval(std::span<const WeightedRow> rows1, const GroupMaximum& maximum1,
                                   std::span<const WeightedRow> rows2, const GroupMaximum& maximum2) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double s1 = standIn(rows1, maximum1), s2 = standIn(rows2, maximum2);
    RatioProfile statistic(rows1, rows2, maximum1.value + maximum2.value, s1, s2);
    const double estimate = maximum1.a - maximum2.a;
    RatioInterval interval;
    if (std::isfinite(estimate)) {
        // The ends lie about a Wald half-width out where the likelihood is
        // near quadratic.
        const double se = std::sqrt(1 / maximum1.fisher + 1 / maximum2.fisher);
        const double halfWidth = std::isfinite(se) && se > 0 ? std::sqrt(kChiSquare95OneDf) * se : 1;
        interval.lowerLogRatio = intervalEnd(statistic, estimate, halfWidth, -1);
        interval.upperLogRatio = intervalEnd(statistic, estimate, halfWidth, +1);
        return interval;
    }
    if (std::isnan(estimate)) return {nan, nan};
    // The maximum is at an end of the line, where the statistic falls to
    // minus the point: the interval reaches that end, and its other end
    // lies beyond a point inside found from the stand-ins.
    const int open = estimate > 0 ? +1 : -1;
    double inner = s1 - s2, step = 1;
    for (int probe = 0; !(statistic(inner).value < 0); ++probe) {
        if (probe == kProbeLimit || std::fabs(inner) > kWidestLogRatio) return {nan, nan};
        inner += open * step;
        step *= 2;
    }
    const double closed = intervalEnd(statistic, inner, 1, -open);
    const double infinity = std::numeric_limits<double>::infinity();
    interval.lowerLogRatio = open < 0 ? -infinity : closed;
    interval.upperLogRatio = open > 0 ? infinity : closed;
    return interval;
}

}  // namespace titrex
