#pragma once

// The small-assay figures the slow, obvious way, written apart from the
// program's: every outcome enumerated, each outcome's own maximum by
// bisection on its score, p(f) summed over all outcomes on a grid of f and
// a finer one where it crosses 0.05, and the bias from expectations summed
// over each dose's outcomes. For assays of a few thousand outcomes.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace titrex::plain {

// The same tie tolerance as the figures' definitions: log-probabilities or
// log ratios closer than this count as equal.
inline constexpr double kTie = 1e-9;

struct Assay {
    std::vector<double> dose;
    std::vector<int> tested, responding;
};

inline double lnChoose(int n, int k) { return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0); }

// ln P(y responding of T at dose d under proportion f), and the same
// without the binomial coefficient.
inline double lnKernel(double f, double d, int t, int y) {
    const double u = f * d;
    return (y > 0 ? y * std::log(-std::expm1(-u)) : 0.0) - (t - y) * u;
}

inline double lnLikelihood(const Assay& s, const std::vector<int>& y, double f) {
    double sum = 0;
    for (std::size_t i = 0; i < s.dose.size(); ++i) sum += lnKernel(f, s.dose[i], s.tested[i], y[i]);
    return sum;
}

inline double lnProbability(const Assay& s, const std::vector<int>& y, double f) {
    double sum = lnLikelihood(s, y, f);
    for (std::size_t i = 0; i < s.dose.size(); ++i) sum += lnChoose(s.tested[i], y[i]);
    return sum;
}

// d/d ln f of the kernel sum: sum y u / (e^u - 1) - (T - y) u.
inline double score(const Assay& s, const std::vector<int>& y, double a) {
    double sum = 0;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        const double u = std::exp(a) * s.dose[i];
        sum += y[i] * (u / std::expm1(u)) - (s.tested[i] - y[i]) * u;
    }
    return sum;
}

// The outcome's maximum over f <= 1: 0 for no responses (as f -> 0).
inline double ownMaximum(const Assay& s, const std::vector<int>& y, double* at = nullptr) {
    int responses = 0;
    for (int v : y) responses += v;
    if (responses == 0) {
        if (at) *at = 0;
        return 0;
    }
    if (score(s, y, 0) >= 0) {
        if (at) *at = 1;
        return lnLikelihood(s, y, 1);
    }
    double lo = -1, hi = 0;
    while (score(s, y, lo) <= 0) lo *= 2;
    for (int i = 0; i < 200; ++i) {
        const double middle = (lo + hi) / 2;
        (score(s, y, middle) > 0 ? lo : hi) = middle;
    }
    if (at) *at = std::exp(lo);
    return lnLikelihood(s, y, std::exp(lo));
}

inline void forEachOutcome(const Assay& s, const std::function<void(const std::vector<int>&)>& visit) {
    std::vector<int> y(s.dose.size(), 0);
    for (;;) {
        visit(y);
        std::size_t i = 0;
        while (i < y.size() && ++y[i] > s.tested[i]) y[i++] = 0;
        if (i == y.size()) return;
    }
}

inline double goodnessOfFit(const Assay& s, double f) {
    const double observed = lnProbability(s, s.responding, f);
    double p = 0;
    forEachOutcome(s, [&](const std::vector<int>& y) {
        const double ln = lnProbability(s, y, f);
        if (ln <= observed + kTie) p += std::exp(ln);
    });
    return p;
}

// Every outcome with its own maximum and binomial coefficients, found once.
struct Outcomes {
    std::vector<std::vector<int>> y;
    std::vector<double> maximum, lnChooses;
};

inline Outcomes outcomesOf(const Assay& s) {
    Outcomes all;
    forEachOutcome(s, [&](const std::vector<int>& y) {
        all.y.push_back(y);
        all.maximum.push_back(ownMaximum(s, y));
        double sum = 0;
        for (std::size_t i = 0; i < y.size(); ++i) sum += lnChoose(s.tested[i], y[i]);
        all.lnChooses.push_back(sum);
    });
    return all;
}

// p(f): the probability at f of the outcomes whose log ratio to their own
// maximum is at most the observed one's.
inline double orderingP(const Assay& s, const Outcomes& all, double f) {
    // Each dose's kernel at f for every y, then a sum per outcome.
    std::vector<std::vector<double>> kernel(s.dose.size());
    for (std::size_t i = 0; i < s.dose.size(); ++i)
        for (int y = 0; y <= s.tested[i]; ++y) kernel[i].push_back(lnKernel(f, s.dose[i], s.tested[i], y));
    const double observed = lnLikelihood(s, s.responding, f) - ownMaximum(s, s.responding);
    double p = 0;
    for (std::size_t j = 0; j < all.y.size(); ++j) {
        double ln = 0;
        for (std::size_t i = 0; i < s.dose.size(); ++i) ln += kernel[i][static_cast<std::size_t>(all.y[j][i])];
        if (ln - all.maximum[j] <= observed + kTie) p += std::exp(ln + all.lnChooses[j]);
    }
    return p;
}

struct Interval {
    double lower = 0, upper = 1;
    bool upperUnbounded = false, inPieces = false;
};

// p on `points` proportions evenly spaced in ln f over [from, to], then as
// many again over the two steps around each of the outermost grid points
// above 0.05; the outermost crossings of 0.05 are bisected between the
// points around them, and any point at or below 0.05 between those is a
// gap.
inline Interval interval(const Assay& s, double from, double to, int points) {
    const Outcomes all = outcomesOf(s);
    const auto above = [&](double a) { return orderingP(s, all, std::exp(a)) > 0.05; };
    std::vector<std::pair<double, bool>> seen;  // (ln f, p > 0.05)
    const auto grid = [&](double lo, double hi) {
        for (int i = 0; i < points; ++i) {
            const double a = lo + (hi - lo) * i / (points - 1);
            seen.emplace_back(a, above(a));
        }
    };
    const double lnFrom = std::log(from), lnTo = std::log(to), step = (lnTo - lnFrom) / (points - 1);
    grid(lnFrom, lnTo);
    double first = lnTo, last = lnFrom;
    for (const auto& [a, up] : seen)
        if (up) {
            first = std::min(first, a);
            last = std::max(last, a);
        }
    Interval result;
    if (first > last) return result;
    grid(std::max(lnFrom, first - step), std::min(lnTo, first + step));
    grid(std::max(lnFrom, last - step), std::min(lnTo, last + step));
    std::sort(seen.begin(), seen.end());
    std::size_t lowest = seen.size(), highest = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].second) {
            lowest = std::min(lowest, i);
            highest = i;
        }
    for (std::size_t i = lowest; i <= highest; ++i) result.inPieces = result.inPieces || !seen[i].second;
    const auto bisect = [&](double out, double in) {
        for (int i = 0; i < 100; ++i) {
            const double middle = (out + in) / 2;
            (above(middle) ? in : out) = middle;
        }
        return in;
    };
    int responses = 0;
    for (int v : s.responding) responses += v;
    // Without responses p -> 1 as f -> 0; an end on the grid's own end (the
    // grid too narrow) shows as that end.
    if (responses == 0)
        result.lower = 0;
    else
        result.lower = std::exp(lowest == 0 ? seen[0].first : bisect(seen[lowest - 1].first, seen[lowest].first));
    result.upperUnbounded = highest == seen.size() - 1 && to == 1;
    result.upper =
        std::exp(highest == seen.size() - 1 ? seen.back().first : bisect(seen[highest + 1].first, seen[highest].first));
    return result;
}

// The first-order bias -(2 I' + K) / (2 I^2) from its pieces summed over
// each dose's outcomes: I = E[score^2], K = E[third derivative], and I' =
// d/df E[-second derivative] = -E[third] - E[second * score], with the
// derivatives of y ln(1 - e^-fd) - (T - y) f d in f written out.
inline double bias(const Assay& s, double f) {
    double information = 0, third = 0, secondScore = 0;
    for (std::size_t i = 0; i < s.dose.size(); ++i) {
        const double d = s.dose[i], e = std::exp(-f * d), m = -std::expm1(-f * d);
        const int t = s.tested[i];
        for (int y = 0; y <= t; ++y) {
            const double p = std::exp(lnChoose(t, y) + lnKernel(f, d, t, y));
            const double first = y * d * e / m - (t - y) * d;
            const double second = -y * d * d * e / (m * m);
            const double thirdDerivative = y * d * d * d * e * (1 + e) / (m * m * m);
            information += p * first * first;
            third += p * thirdDerivative;
            secondScore += p * second * first;
        }
    }
    const double derivative = -third - secondScore;
    return -(2 * derivative + third) / (2 * information * information);
}

}  // namespace titrex::plain
