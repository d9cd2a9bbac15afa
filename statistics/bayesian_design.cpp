#include "statistics/bayesian_design.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace titrex {

namespace {

// A design is optimal once no dose gains more than this share over the
// mean gain of its own wells (the equivalence theorem's gap, which bounds
// the criterion's shortfall from the optimum).
constexpr double kGainTolerance = 1e-7;
constexpr int kRounds = 60;
constexpr int kNewtonSteps = 200;
// Doses closer than this in ln dose (0.1%) are one dose.
constexpr double kMergeDistance = 1e-3;
// The gain is sought on a grid this fine in ln dose, then refined.
constexpr double kGainGridStep = 0.05;
constexpr int kSeriesOffsets = 24;

double totalWells(const std::vector<DesignPoint>& points) {
    double sum = 0;
    for (const DesignPoint& point : points) sum += point.wells;
    return sum;
}

void sortByDose(std::vector<DesignPoint>& points) {
    std::sort(points.begin(), points.end(),
              [](const DesignPoint& x, const DesignPoint& y) { return x.logDose < y.logDose; });
}

// Drops doses left without wells and merges doses that met.
void tidy(std::vector<DesignPoint>& points) {
    const double total = totalWells(points);
    std::erase_if(points, [&](const DesignPoint& point) { return !(point.wells > 1e-9 * total); });
    sortByDose(points);
    std::vector<DesignPoint> merged;
    for (const DesignPoint& point : points) {
        if (!merged.empty() && point.logDose - merged.back().logDose < kMergeDistance) {
            DesignPoint& last = merged.back();
            const double wells = last.wells + point.wells;
            last.logDose = (last.logDose * last.wells + point.logDose * point.wells) / wells;
            last.wells = wells;
        } else {
            merged.push_back(point);
        }
    }
    points = std::move(merged);
}

// In place: the lower triangle of a symmetric positive-definite matrix
// becomes its Cholesky factor; false where it is not positive definite.
bool cholesky(std::vector<double>& a, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        double diagonal = a[j * n + j];
        for (std::size_t l = 0; l < j; ++l) diagonal -= a[j * n + l] * a[j * n + l];
        if (!(diagonal > 0)) return false;
        const double root = std::sqrt(diagonal);
        a[j * n + j] = root;
        for (std::size_t i = j + 1; i < n; ++i) {
            double sum = a[i * n + j];
            for (std::size_t l = 0; l < j; ++l) sum -= a[i * n + l] * a[j * n + l];
            a[i * n + j] = sum / root;
        }
    }
    return true;
}

void choleskySolve(const std::vector<double>& factor, std::size_t n, std::vector<double>& b) {
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t l = 0; l < i; ++l) b[i] -= factor[i * n + l] * b[l];
        b[i] /= factor[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t l = i + 1; l < n; ++l) b[i] -= factor[l * n + i] * b[l];
        b[i] /= factor[i * n + i];
    }
}

// The mean gain of the design's own wells: where every dose's gain comes
// to this and no other dose's exceeds it, the design is optimal.
double meanGain(const DesignCriterion& criterion, const std::vector<DesignPoint>& points,
                const std::vector<double>& logI) {
    double sum = 0;
    for (const DesignPoint& point : points) sum += point.wells * criterion.gain(point.logDose, logI);
    return sum / totalWells(points);
}

struct Gain {
    double logDose = 0;
    double gain = -std::numeric_limits<double>::infinity();
};

// The largest gain over [lowest, highest]: on a grid, then by golden
// section within a grid step of the best point.
Gain largestGain(const DesignCriterion& criterion, const std::vector<double>& logI, double lowest, double highest) {
    Gain best;
    const int steps = std::max(1, static_cast<int>(std::ceil((highest - lowest) / kGainGridStep)));
    for (int i = 0; i <= steps; ++i) {
        const double s = lowest + (highest - lowest) * i / steps;
        const double gain = criterion.gain(s, logI);
        if (gain > best.gain) best = {s, gain};
    }
    const double step = (highest - lowest) / steps;
    double lo = std::max(lowest, best.logDose - step), hi = std::min(highest, best.logDose + step);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    double g1 = criterion.gain(x1, logI), g2 = criterion.gain(x2, logI);
    for (int i = 0; i < 40 && hi - lo > 1e-7; ++i) {
        if (g1 > g2) {
            hi = x2;
            x2 = x1;
            g2 = g1;
            x1 = hi - ratio * (hi - lo);
            g1 = criterion.gain(x1, logI);
        } else {
            lo = x1;
            x1 = x2;
            g1 = g2;
            x2 = lo + ratio * (hi - lo);
            g2 = criterion.gain(x2, logI);
        }
    }
    if (g1 > best.gain) best = {x1, g1};
    if (g2 > best.gain) best = {x2, g2};
    return best;
}

// Adds a dose at s, its wells taken from the others in proportion, as
// many as the criterion gains most from (a concave function of the share).
void addDose(const DesignCriterion& criterion, std::vector<DesignPoint>& points, double logDose) {
    const double total = totalWells(points);
    const std::vector<double> logI = criterion.logInformation(points);
    const std::vector<double> logEarlier = criterion.logInformation({});
    // At each node, as shares of the larger of the present information and
    // the new dose's with every well: the earlier stage's, the design's and
    // the new dose's. Where the design tells next to nothing the new dose
    // tells e^700 times more: shares of the present information would
    // overflow.
    std::vector<double> earlier(logI.size()), design(logI.size()), added(logI.size());
    for (std::size_t q = 0; q < logI.size(); ++q) {
        const double logAdded =
            std::log(total) + tabulatedLogWellInformation(criterion.nodeLogProportion(q) + logDose) - logI[q];
        const double scale = std::max(0.0, logAdded);
        const double earlierShare = std::exp(logEarlier[q] - logI[q]);
        earlier[q] = earlierShare * std::exp(-scale);
        design[q] = (1 - earlierShare) * std::exp(-scale);
        added[q] = std::exp(logAdded - scale);
    }
    const auto derivative = [&](double share) {
        double sum = 0;
        for (std::size_t q = 0; q < logI.size(); ++q)
            sum += criterion.nodeWeight(q) * (added[q] - design[q]) /
                   (earlier[q] + (1 - share) * design[q] + share * added[q]);
        return sum;
    };
    if (derivative(1) >= 0) {
        points = {{logDose, total}};
        return;
    }
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double middle = (lo + hi) / 2;
        (derivative(middle) > 0 ? lo : hi) = middle;
    }
    const double share = (lo + hi) / 2;
    for (DesignPoint& point : points) point.wells *= 1 - share;
    points.push_back({logDose, share * total});
    tidy(points);
}

// Merges (or in a series drops) the dose of fewest wells until at most
// `most` are left, optimising the rest after each.
void keepMostDoses(const DesignCriterion& criterion, std::vector<DesignPoint>& points, int most, bool series,
                   double highestLogDose) {
    const double total = totalWells(points);
    while (points.size() > static_cast<std::size_t>(most)) {
        const auto fewest = std::min_element(points.begin(), points.end(), [](const DesignPoint& x, const DesignPoint& y) {
            return x.wells < y.wells;
        });
        const std::size_t i = static_cast<std::size_t>(fewest - points.begin());
        if (series) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            const double left = totalWells(points);
            for (DesignPoint& point : points) point.wells *= total / left;
        } else {
            // Into the nearer neighbour, at their wells' mean ln dose.
            std::size_t into = i == 0 ? 1 : i - 1;
            if (i > 0 && i + 1 < points.size() &&
                points[i + 1].logDose - points[i].logDose < points[i].logDose - points[i - 1].logDose)
                into = i + 1;
            DesignPoint& other = points[into];
            const double wells = other.wells + points[i].wells;
            other.logDose = (other.logDose * other.wells + points[i].logDose * points[i].wells) / wells;
            other.wells = wells;
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        }
        climbDesign(criterion, points, highestLogDose, !series, true);
    }
}

std::vector<DesignPoint> freeDesign(const DesignCriterion& criterion, const DesignSpace& space, double wells) {
    const double middle = (criterion.lowestLogProportion() + criterion.highestLogProportion()) / 2;
    const double start = std::clamp(std::log(mostInformativeX()) - middle, space.lowestLogDose, space.highestLogDose);
    std::vector<DesignPoint> points = {{start, wells}};
    for (int round = 0; round < kRounds; ++round) {
        climbDesign(criterion, points, space.highestLogDose, true, true);
        const std::vector<double> logI = criterion.logInformation(points);
        const double mean = meanGain(criterion, points, logI);
        const Gain best = largestGain(criterion, logI, space.lowestLogDose, space.highestLogDose);
        if (!(best.gain > mean * (1 + kGainTolerance))) break;
        addDose(criterion, points, best.logDose);
    }
    if (space.mostDoses) keepMostDoses(criterion, points, *space.mostDoses, false, space.highestLogDose);
    return points;
}

// The wells on the series' doses t - j L (those in the space) that
// maximise the criterion, from `start` (the doses' steps j below t and
// their wells, as another t left them) or else from the dose nearest the
// prior's middle. Gives the steps and wells.
struct SeriesDose {
    int step = 0;
    double wells = 0;
};

std::vector<SeriesDose> seriesWells(const DesignCriterion& criterion, const DesignSpace& space, double wells,
                                    double top, const std::vector<SeriesDose>& start) {
    const double step = *space.logDilution;
    std::vector<double> candidates;
    for (double s = top; s >= space.lowestLogDose - 1e-12; s = top - step * static_cast<double>(candidates.size()))
        candidates.push_back(s);
    // A factor wider than the space leaves some offsets no dose in it.
    if (candidates.empty()) return {};
    const auto stepOf = [&](double logDose) { return static_cast<int>(std::lround((top - logDose) / step)); };
    std::vector<DesignPoint> points;
    for (const SeriesDose& dose : start)
        if (dose.step >= 0 && static_cast<std::size_t>(dose.step) < candidates.size())
            points.push_back({candidates[static_cast<std::size_t>(dose.step)], dose.wells});
    if (points.empty()) {
        const double middle = (criterion.lowestLogProportion() + criterion.highestLogProportion()) / 2;
        const double aim = std::log(mostInformativeX()) - middle;
        const auto nearest = std::min_element(candidates.begin(), candidates.end(), [&](double x, double y) {
            return std::fabs(x - aim) < std::fabs(y - aim);
        });
        points = {{*nearest, wells}};
    } else {
        const double total = totalWells(points);
        for (DesignPoint& point : points) point.wells *= wells / total;
    }
    for (int round = 0; round < kRounds; ++round) {
        climbDesign(criterion, points, space.highestLogDose, false, true);
        const std::vector<double> logI = criterion.logInformation(points);
        const double mean = meanGain(criterion, points, logI);
        Gain best;
        for (const double s : candidates) {
            const double gain = criterion.gain(s, logI);
            if (gain > best.gain) best = {s, gain};
        }
        if (!(best.gain > mean * (1 + kGainTolerance))) break;
        addDose(criterion, points, best.logDose);
    }
    if (space.mostDoses) keepMostDoses(criterion, points, *space.mostDoses, true, space.highestLogDose);
    std::vector<SeriesDose> doses;
    for (const DesignPoint& point : points) doses.push_back({stepOf(point.logDose), point.wells});
    return doses;
}

std::vector<DesignPoint> seriesPoints(const DesignSpace& space, double top, const std::vector<SeriesDose>& doses) {
    std::vector<DesignPoint> points;
    for (const SeriesDose& dose : doses) points.push_back({top - *space.logDilution * dose.step, dose.wells});
    return points;
}

std::vector<DesignPoint> seriesDesign(const DesignCriterion& criterion, const DesignSpace& space, double wells) {
    const double step = *space.logDilution, top = space.highestLogDose;
    // A fine series hardly depends on where it starts.
    const int offsets = std::clamp(static_cast<int>(std::ceil(step / 0.03)), 2, kSeriesOffsets);
    std::vector<SeriesDose> last;
    const auto valueAt = [&](double t) {
        last = seriesWells(criterion, space, wells, t, last);
        return criterion.value(seriesPoints(space, t, last));
    };
    double bestT = top, bestValue = -std::numeric_limits<double>::infinity();
    std::vector<SeriesDose> best;
    for (int i = 0; i < offsets; ++i) {
        const double t = top - step * i / offsets;
        const double value = valueAt(t);
        if (value > bestValue) {
            bestValue = value;
            bestT = t;
            best = last;
        }
    }
    // Doses are rounded to three digits in the end: t to 1e-3 is enough.
    double lo = std::max(bestT - step / offsets, top - step), hi = std::min(bestT + step / offsets, top);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    last = best;
    double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
    double v1 = valueAt(x1);
    std::vector<SeriesDose> at1 = last;
    double v2 = valueAt(x2);
    std::vector<SeriesDose> at2 = last;
    for (int i = 0; i < 40 && hi - lo > 1e-3; ++i) {
        if (v1 > v2) {
            hi = x2;
            x2 = x1;
            v2 = v1;
            at2 = at1;
            x1 = hi - ratio * (hi - lo);
            last = at2;
            v1 = valueAt(x1);
            at1 = last;
        } else {
            lo = x1;
            x1 = x2;
            v1 = v2;
            at1 = at2;
            x2 = lo + ratio * (hi - lo);
            last = at1;
            v2 = valueAt(x2);
            at2 = last;
        }
    }
    if (v1 > bestValue) {
        bestValue = v1;
        bestT = x1;
        best = at1;
    }
    if (v2 > bestValue) {
        bestT = x2;
        best = at2;
    }
    return seriesPoints(space, bestT, best);
}

}  // namespace

void climbDesign(const DesignCriterion& criterion, std::vector<DesignPoint>& points, double highestLogDose,
                 bool movePositions, bool moveWells) {
    std::vector<double> gradient, hessian;
    // A step along e_index - e_minus (e_minus none for a ln dose).
    struct Variable {
        std::size_t index;
        std::optional<std::size_t> minus;
    };
    for (int iteration = 0; iteration < kNewtonSteps; ++iteration) {
        tidy(points);
        const std::size_t k = points.size();
        if (k == 0) return;
        criterion.derivatives(points, gradient, hessian);
        std::size_t reference = 0;
        for (std::size_t j = 1; j < k; ++j)
            if (points[j].wells > points[reference].wells) reference = j;
        std::vector<Variable> variables;
        if (movePositions)
            for (std::size_t j = 0; j < k; ++j)
                if (!(points[j].logDose >= highestLogDose - 1e-12 && gradient[j] > 0)) variables.push_back({j, {}});
        if (moveWells)
            for (std::size_t j = 0; j < k; ++j)
                if (j != reference) variables.push_back({k + j, k + reference});
        const std::size_t m = variables.size();
        if (m == 0) return;
        const std::size_t size = 2 * k;
        const auto h = [&](std::size_t r, std::size_t c) { return hessian[r * size + c]; };
        std::vector<double> reducedGradient(m), reduced(m * m);
        for (std::size_t i = 0; i < m; ++i) {
            const Variable& vi = variables[i];
            reducedGradient[i] = gradient[vi.index] - (vi.minus ? gradient[*vi.minus] : 0);
            for (std::size_t l = 0; l < m; ++l) {
                const Variable& vl = variables[l];
                double value = h(vi.index, vl.index);
                if (vl.minus) value -= h(vi.index, *vl.minus);
                if (vi.minus) value -= h(*vi.minus, vl.index);
                if (vi.minus && vl.minus) value += h(*vi.minus, *vl.minus);
                reduced[i * m + l] = -value;
            }
        }
        // Newton's step, the negated Hessian shifted until it is positive
        // definite where the criterion is not concave there
        // (Levenberg-Marquardt).
        double scale = 0;
        for (std::size_t i = 0; i < m; ++i) scale = std::max(scale, std::fabs(reduced[i * m + i]));
        std::vector<double> factor;
        double shift = 0;
        for (int attempt = 0; attempt < 60; ++attempt) {
            factor = reduced;
            for (std::size_t i = 0; i < m; ++i) factor[i * m + i] += shift;
            if (cholesky(factor, m)) break;
            factor.clear();
            shift = shift == 0 ? 1e-10 * scale + 1e-300 : shift * 10;
        }
        if (factor.empty()) return;
        std::vector<double> z = reducedGradient;
        choleskySolve(factor, m, z);
        std::vector<double> delta(size, 0);
        for (std::size_t i = 0; i < m; ++i) {
            delta[variables[i].index] += z[i];
            if (variables[i].minus) delta[*variables[i].minus] -= z[i];
        }
        double predicted = 0;
        for (std::size_t i = 0; i < size; ++i) predicted += gradient[i] * delta[i];
        if (!(predicted > 1e-15)) return;
        double longest = 1;
        for (std::size_t j = 0; j < k; ++j)
            if (delta[k + j] < 0) longest = std::min(longest, -points[j].wells / delta[k + j]);
        const double base = criterion.value(points);
        double t = longest;
        bool accepted = false;
        std::vector<DesignPoint> trial;
        for (int halving = 0; halving < 40; ++halving) {
            trial = points;
            for (std::size_t j = 0; j < k; ++j) {
                trial[j].logDose = std::min(points[j].logDose + t * delta[j], highestLogDose);
                trial[j].wells = t == longest && points[j].wells + t * delta[k + j] <= 0
                                     ? 0
                                     : std::max(0.0, points[j].wells + t * delta[k + j]);
            }
            if (criterion.value(trial) >= base + 1e-4 * t * predicted) {
                accepted = true;
                break;
            }
            t /= 2;
        }
        if (!accepted) return;
        points = std::move(trial);
        if (t * predicted < 1e-15) break;
    }
    tidy(points);
}

std::vector<DesignPoint> bayesianOptimalDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                               double wells) {
    std::vector<DesignPoint> points =
        space.logDilution ? seriesDesign(criterion, space, wells) : freeDesign(criterion, space, wells);
    sortByDose(points);
    return points;
}

}  // namespace titrex
