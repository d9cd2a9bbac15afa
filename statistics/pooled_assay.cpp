#include "statistics/pooled_assay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/well_chances.h"
#include "statistics/dose_totals.h"

namespace titrex {

namespace {

constexpr int kNewtonLimit = 200;
// A Newton step shorter than this leaves the next within its square.
constexpr double kNearMaximum = 1e-3;

}  // namespace

double PooledAssay::wells() const {
    double sum = 0;
    for (const double t : tested) sum += t;
    return sum;
}

double PooledAssay::responses() const {
    double sum = 0;
    for (const double r : responding) sum += r;
    return sum;
}

double PooledAssay::outcomeCount() const {
    double product = 1;
    for (const double t : tested) product *= t + 1;
    return product;
}

double PooledAssay::logOutcomeCount() const {
    double sum = 0;
    for (const double t : tested) sum += std::log1p(t);
    return sum;
}

double PooledAssay::exposure() const {
    double sum = 0;
    for (std::size_t i = 0; i < size(); ++i) sum += tested[i] * dose[i];
    return sum;
}

double PooledAssay::logExposure() const {
    const double sum = exposure();
    if (std::isfinite(sum)) return std::log(sum);
    // Doses near the largest double: the sum from the logarithms of its
    // terms, scaled by the largest.
    double largest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < size(); ++i)
        if (tested[i] > 0) largest = std::max(largest, std::log(tested[i]) + std::log(dose[i]));
    double scaled = 0;
    for (std::size_t i = 0; i < size(); ++i)
        if (tested[i] > 0) scaled += std::exp(std::log(tested[i]) + std::log(dose[i]) - largest);
    return largest + std::log(scaled);
}

bool countsWithin(const PooledAssay& assay, double mostWells) {
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const double t = assay.tested[i], r = assay.responding[i];
        if (!(t >= 0 && t <= mostWells && t == std::floor(t) && r >= 0 && r <= t && r == std::floor(r))) return false;
    }
    return true;
}

PooledAssay poolByDose(const DilutionSet& rows) {
    PooledAssay assay;
    for (const WeightedRow& total : totalsByDose(rows)) {
        assay.dose.push_back(total.dose);
        assay.tested.push_back(total.tested);
        assay.responding.push_back(total.responses);
    }
    return assay;
}

// As the engine's likelihood: with u = f d, m = 1 - e^-u (from expm1 where
// u is small) and h = u e^-u / m, a dose adds y ln m - (T - y) u to the
// value, y h - (T - y) u to the score and (T - y) u + y h (u / m - 1) to the
// observed information; a huge u gives h = 0 without an overflow.
OutcomeLikelihood outcomeLikelihood(const PooledAssay& assay, std::span<const double> y, double a, bool withValue) {
    OutcomeLikelihood at;
    const double f = std::exp(a);
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const double u = f * assay.dose[i], failures = assay.tested[i] - y[i];
        if (u == 0) {
            if (y[i] > 0) at.value = -std::numeric_limits<double>::infinity();
            at.score += y[i];
            continue;
        }
        const WellChances chances = wellChances(u);
        const double h = u * chances.silent / chances.responds;
        at.score += y[i] * h - failures * u;
        at.observed += failures * u + y[i] * h * (u / chances.responds - 1);
        if (withValue) at.value += (y[i] > 0 ? y[i] * chances.logResponds() : 0) - failures * u;
    }
    return at;
}

OutcomeMaximum outcomeMaximum(const PooledAssay& assay, std::span<const double> y, double start, double tolerance) {
    double largest = 0;
    for (const double d : assay.dose) largest = std::max(largest, d);
    double responses = 0, failureDose = 0, responseDose = 0;
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const double scaled = assay.dose[i] / largest;
        responses += y[i];
        failureDose += (assay.tested[i] - y[i]) * scaled;
        responseDose += y[i] * scaled;
    }
    if (responses == 0) return {-std::numeric_limits<double>::infinity(), 0};
    // The maximiser over every a lies between these (the score's bounds from
    // 1 - u / 2 <= h <= 1); a maximum above a = 0 is held there.
    const double lnResponses = std::log(responses), lnLargest = std::log(largest);
    double hi = std::min(lnResponses - std::log(failureDose) - lnLargest, 0.0);
    double lo = std::min(lnResponses - std::log(failureDose + responseDose / 2) - lnLargest, hi);
    if (hi == 0 && outcomeLikelihood(assay, y, 0, false).score >= 0)
        return {0, outcomeLikelihood(assay, y, 0, true).value};

    double a = std::clamp(start, lo, hi);
    // The logarithms of the value only once the steps are short: from there
    // one more step lands within the tolerance.
    bool near = false;
    for (int step = 0; step < kNewtonLimit; ++step) {
        const OutcomeLikelihood at = outcomeLikelihood(assay, y, a, near);
        if (at.score > 0)
            lo = a;
        else if (at.score < 0)
            hi = a;
        else
            return {a, near ? at.value : outcomeLikelihood(assay, y, a, true).value};
        const double newton = at.score / at.observed;
        // A Newton step this short ends within about its square of the
        // maximum, where the likelihood is its value here plus the step's
        // quadratic gain, score^2 / (2 observed), to within the cube.
        if (near && std::fabs(newton) < tolerance && a + newton >= lo && a + newton <= hi)
            return {a + newton, at.value + at.score * newton / 2};
        near = std::fabs(newton) < kNearMaximum;
        double next = a + newton;
        if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
        if (hi - lo < tolerance) break;
        a = next;
    }
    return {a, outcomeLikelihood(assay, y, a, true).value};
}

double singleHitBias(const PooledAssay& assay, double f) {
    double a2 = 0, a3 = 0;
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const double x = f * assay.dose[i];
        if (x > 700) continue;  // a dose every well of which responds carries no information
        if (x < 1e-100) {
            // x / (e^x - 1) is 1 to the last digit there: a dose so low that
            // x underflows adds about nothing, never 0 / 0 or an overflow.
            a2 += assay.tested[i] * x;
            a3 += assay.tested[i] * x * x;
            continue;
        }
        const double perGrowth = assay.tested[i] / std::expm1(x);
        a2 += perGrowth * x * x;
        a3 += perGrowth * x * x * x;
    }
    return f * a3 / (2 * a2 * a2);
}

}  // namespace titrex
