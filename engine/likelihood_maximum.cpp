#include "engine/likelihood_maximum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/well_chances.h"

namespace titrex {

namespace {

constexpr double kStepTolerance = 1e-10;

// Rounding alone can make the likelihood of a better point look lower by
// this much of its scale; such a step still counts as no worse.
constexpr double kValueTolerance = 1e-12;

}  // namespace

namespace {

// With u = exp(a + x) = f d, the fitted probability is m = 1 - exp(-u) and
// ln(1 - m) = -u, so a row adds R ln m - (T - R) u to the log-likelihood and
//   to the score      R h - (T - R) u,            h = u e^-u / m = u / (e^u - 1),
//   to the observed   (T - R) u + R h (u / m - 1),
//   to the Fisher     T u h.
// m comes from expm1 where it is small, so rows of a tiny u keep their digits,
// and a huge u gives h = 0 without an overflow.
template <bool withValue>
Likelihood evaluateRows(std::span<const WeightedRow> rows, double a) {
    Likelihood at;
    at.a = a;
    const double proportion = std::exp(a);
    const bool scaleDoses = proportion > 1e-290;
    for (const WeightedRow& row : rows) {
        const double u = scaleDoses ? proportion * row.dose : std::exp(a + row.logDose);
        double h = 1, hg = 0, lnM = -std::numeric_limits<double>::infinity();
        if (u > 0) {
            const WellChances chances = wellChances(u);
            const double perM = 1 / chances.responds;
            h = u * chances.silent * perM;
            hg = h * (u * perM - 1);
            if constexpr (withValue) lnM = chances.logResponds();
        }
        const double k = row.multiplicity;
        const double r = row.responses;
        const double failures = row.tested - r;
        at.score += k * (r * h - failures * u);
        at.observed += k * (failures * u + r * hg);
        at.fisher += k * (row.tested * u * h);
        if constexpr (withValue) {
            const double responding = r > 0 ? r * lnM : 0;
            at.value += k * (responding - failures * u);
            at.scale += k * (failures * u - responding);
        }
    }
    return at;
}

}  // namespace

Likelihood evaluateLikelihood(std::span<const WeightedRow> rows, double a, bool withValue) {
    return withValue ? evaluateRows<true>(rows, a) : evaluateRows<false>(rows, a);
}

double newtonTarget(const Likelihood& at) {
    const double target = at.a + at.score / at.observed;
    return target > 0 ? 0 : target;
}

namespace {

// Bounds on the maximiser over all a, from 1 - u/2 <= h <= 1 in the score:
// the score is positive below ln(sum R / (sum (T - R) d + sum R d / 2)) and
// negative above ln(sum R / sum (T - R) d). Sums are scaled by the largest
// dose so that none overflows. The rows hold both responding and
// non-responding wells (the analysis refuses other data).
void maximiserBounds(std::span<const WeightedRow> rows, double& lower, double& upper) {
    double largest = 0;
    for (const WeightedRow& row : rows) largest = std::max(largest, row.dose);
    double responses = 0, failureDose = 0, responseDose = 0;
    for (const WeightedRow& row : rows) {
        const double scaled = row.dose / largest;
        responses += row.multiplicity * row.responses;
        failureDose += row.multiplicity * (row.tested - row.responses) * scaled;
        responseDose += row.multiplicity * row.responses * scaled;
    }
    const double lnResponses = std::log(responses), lnLargest = std::log(largest);
    upper = lnResponses - std::log(failureDose) - lnLargest;  // +inf if those doses vanish beside the largest
    lower = lnResponses - std::log(failureDose + responseDose / 2) - lnLargest;
}

}  // namespace

MaximumSearch::MaximumSearch(std::span<const WeightedRow> rows, std::span<const double> candidates) : m_rows(rows) {
    double lower = 0, upper = 0;
    maximiserBounds(rows, lower, upper);
    m_hi = std::min(upper, 0.0);
    m_lo = std::min(lower, m_hi);
    // Moved into the interval, a candidate only comes closer to the maximum.
    std::vector<double> starts;
    for (const double a : candidates) starts.push_back(std::clamp(a, m_lo, m_hi));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    double bestValue = -std::numeric_limits<double>::infinity();
    m_start = starts.empty() ? m_lo : starts.front();
    for (const double a : starts) {
        const double value = evaluate(a).value;
        if (value > bestValue) {
            bestValue = value;
            m_start = a;
        }
    }
}

void MaximumSearch::pass() {
    if (!m_started) {
        m_started = true;
        accept(evaluate(m_start), 0);
        return;
    }
    const double trial = nextTrial();
    const Likelihood at = evaluate(trial);
    narrow(at);
    const double step = std::fabs(trial - m_current.a);
    if (at.value >= m_current.value - kValueTolerance * m_current.scale) {
        m_rejected.reset();
        accept(at, step);
    } else {
        m_rejected = trial;
        if (step < 2 * kStepTolerance) m_done = true;  // every shorter step lowers it too
    }
    if (m_hi - m_lo < kStepTolerance) m_done = true;
}

double MaximumSearch::nextTrial() const {
    const double a = m_current.a;
    const double midpoint = m_lo + (m_hi - m_lo) / 2;
    if (m_rejected) {
        const double halved = a + (*m_rejected - a) / 2;
        return halved > m_lo && halved < m_hi ? halved : midpoint;
    }
    const double target = newtonTarget(m_current);
    if (!std::isfinite(target)) return midpoint;
    // Past an end that is only a bound, the end itself is the next point to try.
    if (target <= m_lo) return m_loEvaluated ? midpoint : m_lo;
    if (target >= m_hi) return m_hiEvaluated ? midpoint : m_hi;
    // Steps that do not shrink by a quarter every second pass could crawl;
    // halving the interval cannot.
    const bool shrinking = !m_stepBeforeLast || std::fabs(target - a) <= 0.75 * *m_stepBeforeLast;
    return shrinking ? target : midpoint;
}

// The score is positive below the maximum and negative above it.
void MaximumSearch::narrow(const Likelihood& at) {
    if (at.score > 0 && at.a >= m_lo) {
        m_lo = at.a;
        m_loEvaluated = true;
    } else if (at.score < 0 && at.a <= m_hi) {
        m_hi = at.a;
        m_hiEvaluated = true;
    } else if (at.score == 0) {
        m_lo = m_hi = at.a;
    }
}

void MaximumSearch::accept(const Likelihood& at, double step) {
    narrow(at);
    m_current = at;
    if (step > 0) {
        m_stepBeforeLast = m_lastStep;
        m_lastStep = step;
    }
    const double target = newtonTarget(at);
    if (std::fabs(target - at.a) < kStepTolerance || m_hi - m_lo < kStepTolerance) m_done = true;
}

}  // namespace titrex
