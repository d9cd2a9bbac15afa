#include "statistics/assay_design.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace titrex {

namespace {

// The information a well carries at x = 1/20 and x = 12 (under 1/200 of
// the most): the space's ends.
constexpr double kLowestX = 1.0 / 20;
constexpr double kHighestX = 12;
constexpr int kRangePoints = 257;
constexpr int kMovePasses = 200;

bool inSeries(const DesignLimits& limits) { return limits.dilutionFactor.has_value(); }

// Apportions `units` to the weights by efficient rounding (Pukelsheim and
// Rieder 1992): ceil((n - k/2) w_i), then one unit at a time to the
// smallest n_i / w_i or from the largest (n_i - 1) / w_i until they add
// up to n.
std::vector<int> apportion(const std::vector<double>& weights, int units) {
    double total = 0;
    for (const double w : weights) total += w;
    const std::size_t k = weights.size();
    std::vector<int> counts(k);
    int sum = 0;
    for (std::size_t i = 0; i < k; ++i) {
        counts[i] = std::max(0, static_cast<int>(std::ceil((units - static_cast<double>(k) / 2) * weights[i] / total)));
        sum += counts[i];
    }
    while (sum < units) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < k; ++i)
            if (counts[i] * weights[best] < counts[best] * weights[i]) best = i;
        ++counts[best];
        ++sum;
    }
    while (sum > units) {
        std::size_t best = k;
        for (std::size_t i = 0; i < k; ++i)
            if (counts[i] > 0 && (best == k || (counts[i] - 1) * weights[best] > (counts[best] - 1) * weights[i]))
                best = i;
        --counts[best];
        --sum;
    }
    return counts;
}

// The best move of one row from one dose to another, if it raises the
// criterion; applied in place.
template <class Dose, class Value>
bool moveOneRow(std::vector<Dose>& doses, double row, Value value) {
    const double base = value(doses);
    double bestValue = base;
    std::size_t from = 0, to = 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        if (doses[i].wells < row) continue;
        for (std::size_t j = 0; j < doses.size(); ++j) {
            if (i == j) continue;
            doses[i].wells -= row;
            doses[j].wells += row;
            const double moved = value(doses);
            doses[i].wells += row;
            doses[j].wells -= row;
            if (moved > bestValue) {
                bestValue = moved;
                from = i;
                to = j;
            }
        }
    }
    if (!(bestValue > base + 1e-13 * std::max(1.0, std::fabs(base)))) return false;
    doses[from].wells -= row;
    doses[to].wells += row;
    std::erase_if(doses, [](const Dose& dose) { return dose.wells <= 0; });
    return true;
}

// From whole rows at their doses: the doses moved to their best (outside a
// series), rows moved while that helps, the doses rounded, rows moved again.
std::vector<PlannedDose> finishDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                      const DesignLimits& limits, std::vector<DesignPoint> points) {
    const double row = limits.rowWells;
    const auto pointsValue = [&](const std::vector<DesignPoint>& p) { return criterion.value(p); };
    for (int pass = 0; pass < kMovePasses; ++pass) {
        if (!inSeries(limits)) climbDesign(criterion, points, space.highestLogDose, true, false);
        if (!moveOneRow(points, row, pointsValue)) break;
    }
    const double highestDose = std::exp(space.highestLogDose);
    const auto rounded = [&](double dose) {
        const double near = roundToSignificant(dose, 3);
        return near > highestDose * (1 + 1e-12) ? roundToSignificant(dose, 3, true) : near;
    };
    std::vector<PlannedDose> doses;
    double topLog = -std::numeric_limits<double>::infinity();
    for (const DesignPoint& point : points) topLog = std::max(topLog, point.logDose);
    const double top = rounded(std::exp(topLog));
    for (const DesignPoint& point : points) {
        double dose = rounded(std::exp(point.logDose));
        if (inSeries(limits)) {
            const double steps = std::round((topLog - point.logDose) / std::log(*limits.dilutionFactor));
            dose = top / std::pow(*limits.dilutionFactor, steps);
        }
        const int wells = static_cast<int>(std::lround(point.wells));
        const auto same = std::find_if(doses.begin(), doses.end(), [&](const PlannedDose& d) { return d.dose == dose; });
        if (same != doses.end())
            same->wells += wells;
        else
            doses.push_back({dose, wells});
    }
    struct Counted {
        double dose;
        double wells;
    };
    std::vector<Counted> counted;
    for (const PlannedDose& dose : doses) counted.push_back({dose.dose, static_cast<double>(dose.wells)});
    const auto countedValue = [&](const std::vector<Counted>& c) {
        std::vector<DesignPoint> p;
        for (const Counted& dose : c) p.push_back({std::log(dose.dose), dose.wells});
        return criterion.value(p);
    };
    for (int pass = 0; pass < kMovePasses; ++pass)
        if (!moveOneRow(counted, row, countedValue)) break;
    doses.clear();
    for (const Counted& dose : counted) doses.push_back({dose.dose, static_cast<int>(std::lround(dose.wells))});
    std::sort(doses.begin(), doses.end(), [](const PlannedDose& x, const PlannedDose& y) { return x.dose < y.dose; });
    return doses;
}

}  // namespace

double roundToSignificant(double x, int digits, bool down) {
    if (!(x > 0) || !std::isfinite(x)) return x;
    const int exponent = static_cast<int>(std::floor(std::log10(x))) - digits + 1;
    const double scale = std::pow(10.0, -exponent);
    const double scaled = x * scale;
    const double whole = down ? std::floor(scaled * (1 + 1e-15)) : std::floor(scaled + 0.5);
    return exponent >= 0 ? whole * std::pow(10.0, exponent) : whole / scale;
}

double seForPrecision(double precision) { return std::log(precision) / kReportZ; }

double lowestUsefulDose(const DesignPrior& prior) {
    // phi(x) = 1 / kMostPlannedWells, phi rising below x*.
    const double wanted = 1.0 / kMostPlannedWells;
    double lo = 1e-12, hi = mostInformativeX();
    for (int i = 0; i < 200; ++i) {
        const double middle = std::sqrt(lo * hi);
        (wellInformation(middle) < wanted ? lo : hi) = middle;
    }
    return hi / prior.highProportion;
}

DesignSpace designSpace(const DesignPrior& prior, const DesignLimits& limits) {
    DesignSpace space;
    space.lowestLogDose = std::log(kLowestX) - std::log(prior.highProportion);
    space.highestLogDose = std::log(kHighestX) - std::log(prior.lowProportion);
    if (limits.highestDose) {
        const double limit = std::log(*limits.highestDose);
        space.highestLogDose = std::min(space.highestLogDose, limit);
        space.lowestLogDose = std::min(space.lowestLogDose, limit - std::log(20.0));
    }
    if (limits.dilutionFactor) space.logDilution = std::log(*limits.dilutionFactor);
    space.mostDoses = limits.mostDoses;
    return space;
}

std::vector<PlannedDose> roundedDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                       const DesignLimits& limits, const std::vector<DesignPoint>& points,
                                       int wells) {
    std::vector<double> weights;
    for (const DesignPoint& point : points) weights.push_back(point.wells);
    const std::vector<int> rows = apportion(weights, wells / limits.rowWells);
    std::vector<DesignPoint> whole;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (rows[i] > 0) whole.push_back({points[i].logDose, static_cast<double>(rows[i] * limits.rowWells)});
    return finishDesign(criterion, space, limits, std::move(whole));
}

std::vector<PlannedDose> improvedDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                        const DesignLimits& limits, std::vector<PlannedDose> start) {
    std::vector<DesignPoint> points;
    for (const PlannedDose& dose : start)
        if (dose.wells > 0) points.push_back({std::log(dose.dose), static_cast<double>(dose.wells)});
    return finishDesign(criterion, space, limits, std::move(points));
}

std::vector<PlannedDose> optimalAssayDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                            const DesignLimits& limits, int wells) {
    return roundedDesign(criterion, space, limits, bayesianOptimalDesign(criterion, space, wells), wells);
}

double smallestInformation(const DesignPrior& prior, const std::vector<PlannedDose>& design, double scale) {
    const auto information = [&](double a) {
        const double f = std::exp(a);
        return designInformation(prior.earlierStage, f) + scale * designInformation(design, f);
    };
    const double low = std::log(prior.lowProportion), high = std::log(prior.highProportion);
    if (!(high > low)) return information(low);
    double bestA = low, best = information(low);
    for (int i = 1; i < kRangePoints; ++i) {
        const double a = low + (high - low) * i / (kRangePoints - 1);
        const double value = information(a);
        if (value < best) {
            best = value;
            bestA = a;
        }
    }
    const double step = (high - low) / (kRangePoints - 1);
    double lo = std::max(low, bestA - step), hi = std::min(high, bestA + step);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 60 && hi - lo > 1e-10; ++i) {
        const double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
        if (information(x1) < information(x2))
            hi = x2;
        else
            lo = x1;
    }
    return std::min(best, information((lo + hi) / 2));
}

std::optional<std::vector<PlannedDose>> fewestWellsDesign(const DesignPrior& prior, const DesignCriterion& criterion,
                                                          const DesignSpace& space, const DesignLimits& limits,
                                                          double precision) {
    const double se = seForPrecision(precision), wanted = 1 / (se * se);
    // Without an earlier stage the approximate design is the same for any
    // number of wells: found once, rounded for each.
    std::vector<DesignPoint> shape;
    if (prior.earlierStage.empty()) shape = bayesianOptimalDesign(criterion, space, 1);
    const auto designOf = [&](int units) {
        const int wells = units * limits.rowWells;
        if (!prior.earlierStage.empty()) return optimalAssayDesign(criterion, space, limits, wells);
        std::vector<DesignPoint> scaled = shape;
        for (DesignPoint& point : scaled) point.wells *= wells;
        return roundedDesign(criterion, space, limits, scaled, wells);
    };
    const auto meets = [&](const std::vector<PlannedDose>& design) {
        return smallestInformation(prior, design) >= wanted * (1 - 1e-12);
    };
    // The earlier stage alone may already be enough: then the fewest is
    // one row.
    int lo = 0, hi = kMostPlannedWells / limits.rowWells;
    std::vector<PlannedDose> found = designOf(hi);
    if (!meets(found)) return std::nullopt;
    while (hi - lo > 1) {
        const int middle = lo + (hi - lo) / 2;
        std::vector<PlannedDose> design = designOf(middle);
        if (meets(design)) {
            hi = middle;
            found = std::move(design);
        } else {
            lo = middle;
        }
    }
    return found;
}

}  // namespace titrex
