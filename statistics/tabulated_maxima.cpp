#include "statistics/tabulated_maxima.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/well_chances.h"
#include "statistics/checked_integer.h"

namespace titrex {

namespace {

// A power of 2, so that the grid points are exact.
constexpr double kGridStep = 1.0 / 1024;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::size_t kBlockPoints = 64;
// The Taylor polynomial is used up to this many grid steps from its point.
constexpr std::ptrdiff_t kReach = 2;
constexpr std::size_t kDerivatives = 5;  // c and four derivatives
// What a budget pays, in its units (about a nanosecond): each dose's
// values at a new point (an exponential, a logarithm and the polynomials),
// and each dose's term of a weighted sum.
constexpr double kPointCostPerDose = 40;
constexpr double kSumCostPerDose = 1;

// e^s - 1 for |s| up to a grid step, to the last digits.
double smallExpm1(double s) {
    return s * (1 + s * (1.0 / 2 + s * (1.0 / 6 + s * (1.0 / 24 + s * (1.0 / 120 + s * (1.0 / 720))))));
}

}  // namespace

TabulatedMaxima::TabulatedMaxima(const PooledAssay& assay, FigureBudget* budget) : m_assay(assay), m_budget(budget) {
    // Every outcome with a response has its maximum above -ln(sum T d):
    // there its score, at least R - f sum T d, is positive. The sum of
    // doses near the largest double overflows; its logarithm does not.
    const double depth = std::max(0.0, assay.logExposure());
    const std::optional<std::ptrdiff_t> points = integerIn<std::ptrdiff_t>(std::ceil(depth / kGridStep));
    m_usable = points && *points <= kMostPoints;
    m_top = m_usable ? *points + 2 : 2;
    // Where sum T d overflows, its f term is formed from doses scaled down
    // by a power of two near the largest (exactly), f scaled up by it.
    if (!std::isfinite(assay.exposure()))
        m_scale = std::exp2(std::ilogb(*std::max_element(assay.dose.begin(), assay.dose.end())));
    m_stride = 1 + kDerivatives * assay.size();
    m_blocks.resize(static_cast<std::size_t>(m_top) / kBlockPoints + 1);
}

const double* TabulatedMaxima::point(std::ptrdiff_t k) {
    const auto index = static_cast<std::size_t>(k);
    Block& block = m_blocks[index / kBlockPoints];
    if (!block.values) {
        // Past the budget's memory the block is still made (one block, a
        // little over): the computation that asked ends at its next check.
        if (m_budget) m_budget->keep(static_cast<double>(kBlockPoints * (m_stride * sizeof(double) + 1)));
        block.values = std::make_unique<double[]>(kBlockPoints * m_stride);
        block.filled.assign(kBlockPoints, 0);
    }
    const std::size_t within = index % kBlockPoints;
    double* at = block.values.get() + within * m_stride;
    if (block.filled[within]) return at;
    block.filled[within] = 1;
    const double f = std::exp(static_cast<double>(k - m_top) * kGridStep);
    const std::size_t n = m_assay.size();
    if (m_budget) m_budget->spend(kPointCostPerDose * static_cast<double>(n));
    at[0] = f * m_scale;
    for (std::size_t i = 0; i < n; ++i) {
        // With x = u / (e^u - 1) each derivative d/da = u d/du of
        // ln(1 - e^-u) is a polynomial in u and x (d/da x = x (1 - u - x)).
        const double u = f * m_assay.dose[i];
        double* c = at + 1 + i;
        if (u == 0) {
            // A dose so low that f d underflows: a response is impossible
            // to the doubles (the lowest double, so that 0 wells of it add
            // 0, not 0 * -inf), and x = u / (e^u - 1) is 1 in the limit.
            c[0] = std::numeric_limits<double>::lowest();
            c[n] = 1;
            for (std::size_t j = 2; j < kDerivatives; ++j) c[j * n] = 0;
            continue;
        }
        const double x = u / std::expm1(u);  // 0 where e^u overflows
        c[0] = wellChances(u).logResponds();
        if (x == 0) {
            // Every derivative is 0 to the doubles (a power of a huge u
            // times x would be inf * 0).
            for (std::size_t j = 1; j < kDerivatives; ++j) c[j * n] = 0;
            continue;
        }
        c[n] = x;
        c[2 * n] = x - u * x - x * x;
        c[3 * n] = x - 3 * u * x - 3 * x * x + u * u * x + 3 * u * x * x + 2 * x * x * x;
        c[4 * n] = x - 7 * u * x - 7 * x * x + 6 * u * u * x + 18 * u * x * x + 12 * x * x * x - u * u * u * x -
                   7 * u * u * x * x - 12 * u * x * x * x - 6 * x * x * x * x;
    }
    return at;
}

OutcomeMaximum TabulatedMaxima::find(std::span<const double> y, double start) {
    const std::size_t n = m_assay.size();
    double responses = 0, failureDose = 0;  // the log-likelihood's f term is -f failureDose
    for (std::size_t i = 0; i < n; ++i) {
        responses += y[i];
        failureDose += (m_assay.tested[i] - y[i]) * (m_assay.dose[i] / m_scale);
    }
    // y-weighted sum of the j-th derivative of the c's at a grid point.
    const double sumCost = kSumCostPerDose * static_cast<double>(n);
    const auto weighted = [&](const double* at, std::size_t j) {
        if (m_budget) m_budget->spend(sumCost);
        const double* c = at + 1 + j * n;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += y[i] * c[i];
        return sum;
    };
    if (responses == 0) return {-std::numeric_limits<double>::infinity(), 0};
    // Every well responding: the likelihood grows with f up to the bound.
    if (failureDose == 0) return {0, weighted(point(m_top), 0)};

    // The maximum lies above grid point `lo` and below `hi` (past a = 0
    // while that is not known).
    std::ptrdiff_t lo = 0, hi = m_top + 1;
    std::ptrdiff_t k = std::isfinite(start) ? nearestWithin<std::ptrdiff_t>(start / kGridStep, -m_top, 0) + m_top
                                            : m_top / 2;
    for (int step = 0; step < 400; ++step) {
        const double* at = point(k);
        const double score = weighted(at, 1) - failureDose * at[0];
        const double information = failureDose * at[0] - weighted(at, 2);
        if (score > 0) lo = k;
        if (score < 0) hi = k;
        if (k == m_top && score >= 0) return {0, weighted(at, 0) - failureDose * at[0]};
        const double newton = information > 0 ? score / information : std::copysign(kInf, score);
        if (std::fabs(newton) > kGridStep && hi - lo > 1) {
            // A step beyond the grid either way lands outside (lo, hi) too.
            const std::ptrdiff_t reach = 2 * m_top + 2;
            std::ptrdiff_t next =
                std::isfinite(newton)
                    ? std::min(k + nearestWithin<std::ptrdiff_t>(newton / kGridStep, -reach, reach), m_top)
                    : lo;
            if (next <= lo || next >= hi) next = lo + (hi - lo) / 2;
            k = next;
            continue;
        }
        // The Taylor polynomial of the c's about a_k, the f term exact, at
        // most a grid step away and not past a = 0.
        double c[kDerivatives];
        for (std::size_t j = 0; j < kDerivatives; ++j) c[j] = weighted(at, j);
        const double e = -failureDose * at[0];
        const std::ptrdiff_t below = std::max<std::ptrdiff_t>(lo - k, -kReach);
        const std::ptrdiff_t above = std::min<std::ptrdiff_t>({hi - k, m_top - k, kReach});
        const double least = static_cast<double>(below) * kGridStep, most = static_cast<double>(above) * kGridStep;
        const double half3 = c[3] / 2, sixth4 = c[4] / 6, half4 = c[4] / 2;
        double s = std::clamp(newton, least, most);
        for (int polish = 0; polish < 8; ++polish) {
            const double grown = e * (1 + smallExpm1(s));
            const double slope = c[1] + s * (c[2] + s * (half3 + s * sixth4)) + grown;
            const double curvature = c[2] + s * (c[3] + s * half4) + grown;
            const double next = std::clamp(s - slope / curvature, least, most);
            const bool done = std::fabs(next - s) < 1e-14;
            s = next;
            if (done) break;
        }
        // Held at a step away with a grid point there still unseen: the
        // maximum lies beyond, seen from that point.
        if ((s == least && below == -kReach && k - kReach > lo) || (s == most && above == kReach && k + kReach < hi)) {
            k += s == least ? -kReach : kReach;
            continue;
        }
        const double value =
            c[0] + s * (c[1] + s * (c[2] / 2 + s * (c[3] / 6 + s * (c[4] / 24)))) + e + e * smallExpm1(s);
        return {static_cast<double>(k - m_top) * kGridStep + s, value};
    }
    return {static_cast<double>(k - m_top) * kGridStep, weighted(point(k), 0) - failureDose * point(k)[0]};
}

double TabulatedMaxima::logOdds(std::size_t dose, double a) {
    const double steps = a / kGridStep;
    if (!(steps >= static_cast<double>(-m_top) && steps <= 0)) {
        const double u = std::exp(a) * m_assay.dose[dose];
        return logOddsOfResponding(u);
    }
    const std::ptrdiff_t k = nearestWithin<std::ptrdiff_t>(steps, -m_top, 0) + m_top;
    const double* at = point(k);
    const std::size_t n = m_assay.size();
    const double s = a - static_cast<double>(k - m_top) * kGridStep;
    const double* c = at + 1 + dose;
    return c[0] + s * (c[n] + s * c[2 * n] / 2) + at[0] * (m_assay.dose[dose] / m_scale) * (1 + smallExpm1(s));
}

}  // namespace titrex
