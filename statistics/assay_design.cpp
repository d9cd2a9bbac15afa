/*
 * Turns an optimal split of wells over doses into a plan in whole rows with readable doses, and
 * finds how few wells reach a wished precision. A design with fractional wells is apportioned to
 * rows; finishDesign then shifts doses and moves rows by turns, rounds the doses and moves rows
 * once more. On that path wells only pass from one dose to another, so the total set by the
 * apportioning holds to the end. fewestWellsDesign follows the path for one number of rows after
 * another, bisecting, and judges each result by its smallest information over the prior's range.
 */
#include "statistics/assay_design.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace titrex {

namespace {

// The information a well carries at x = 1/20 and x = 12 (under 1/200 of
// the most): the space's ends.
constexpr double kLowestX = 1.0 / 20;
constexpr double kHighestX = 12;
// Odd, so that 256 equal steps join the ends of the range and its middle in ln f is itself a
// point.
constexpr int kRangePoints = 257;
// Bounds the row moves in one call of moveRows, which otherwise ends when no move gains.
constexpr int kMovePasses = 10000;
// Turns of moving the doses and then rows between them.
constexpr int kTurns = 10;

// In a series the doses stand in fixed ratios to one another, so none may be shifted by itself;
// finishDesign asks this before it moves or rounds them.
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
        // Three equal weights and 10 units give ceil(8.5 / 3) = 3 each, 9 together, and the first
        // loop below adds the tenth. Where the units are fewer than half the weights the product
        // is negative, and max holds the count at 0.
        counts[i] = std::max(0, static_cast<int>(std::ceil((units - static_cast<double>(k) / 2) * weights[i] / total)));
        sum += counts[i];
    }
    // The ratios n_i / w_i are compared by cross products, which spares the divisions. On a tie
    // the strict comparison keeps the earlier entry, so the three equal weights end as 4, 3, 3.
    while (sum < units) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < k; ++i)
            if (counts[i] * weights[best] < counts[best] * weights[i]) best = i;
        ++counts[best];
        ++sum;
    }
    // Here best == k means that no candidate has been found yet. Counts of 0 are passed over, so
    // none turns negative.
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

// The criterion as rows move between doses that stay where they are: each
// dose's information at each node, as a share of the largest there, found
// once, so that a move costs a logarithm a node.
class RowMoves {
public:
    // The doses are fixed from here on and only the wells change. The criterion is held by
    // reference and must outlive this object.
    RowMoves(const DesignCriterion& criterion, const std::vector<DesignPoint>& points)
        : m_criterion(criterion), m_wells(points.size()) {
        const std::size_t nodes = criterion.nodes(), k = points.size();
        const std::vector<double> logEarlier = criterion.logInformation({});
        m_earlier.resize(nodes);
        m_share.assign(k, std::vector<double>(nodes));
        // Information is taken in logarithms and divided by the node's largest before exp, so the
        // shares stay at or below 1 and cannot overflow. The divisor cancels in moveBestRow, which
        // uses only ratios of totals at one node.
        for (std::size_t q = 0; q < nodes; ++q) {
            double largest = logEarlier[q];
            std::vector<double> logPhi(k);
            for (std::size_t j = 0; j < k; ++j) {
                logPhi[j] = tabulatedLogWellInformation(criterion.nodeLogProportion(q) + points[j].logDose);
                largest = std::max(largest, logPhi[j]);
            }
            m_earlier[q] = std::exp(logEarlier[q] - largest);
            for (std::size_t j = 0; j < k; ++j) m_share[j][q] = std::exp(logPhi[j] - largest);
        }
        for (std::size_t j = 0; j < k; ++j) m_wells[j] = points[j].wells;
    }

    // Moves the row that raises the criterion most, if any does.
    bool moveBestRow(double row) {
        const std::size_t nodes = m_criterion.nodes(), k = m_wells.size();
        // One set of totals serves every pair tried, since a move changes a node's total only by
        // `row` times the difference of two shares.
        std::vector<double> total(nodes);
        for (std::size_t q = 0; q < nodes; ++q) {
            total[q] = m_earlier[q];
            for (std::size_t j = 0; j < k; ++j) total[q] += m_wells[j] * m_share[j][q];
        }
        // The criterion's gain from a move: the weighted sum over the nodes of ln(new information
        // / old information).
        const auto change = [&](std::size_t from, std::size_t to) {
            double sum = 0;
            for (std::size_t q = 0; q < nodes; ++q)
                sum += m_criterion.nodeWeight(q) *
                       std::log((total[q] + row * (m_share[to][q] - m_share[from][q])) / total[q]);
            return sum;
        };
        double best = 0;
        std::size_t bestFrom = 0, bestTo = 0;
        for (std::size_t from = 0; from < k; ++from) {
            // A dose gives up a full row or nothing, so its wells cannot fall below 0.
            if (m_wells[from] < row) continue;
            for (std::size_t to = 0; to < k; ++to) {
                if (to == from) continue;
                const double gained = change(from, to);
                if (gained > best) {
                    best = gained;
                    bestFrom = from;
                    bestTo = to;
                }
            }
        }
        // So small a gain may be rounding alone, and taking it could send a row back and forth
        // until the passes run out.
        if (!(best > 1e-13)) return false;
        m_wells[bestFrom] -= row;
        m_wells[bestTo] += row;
        return true;
    }

    const std::vector<double>& wells() const { return m_wells; }

private:
    const DesignCriterion& m_criterion;
    std::vector<double> m_wells;
    std::vector<double> m_earlier;             // by node
    std::vector<std::vector<double>> m_share;  // by dose, by node
};

// Rows moved while that raises the criterion; doses left without wells go.
void moveRows(const DesignCriterion& criterion, std::vector<DesignPoint>& points, double row) {
    RowMoves moves(criterion, points);
    // The condition does the work, one row a pass, so the body is empty.
    for (int pass = 0; pass < kMovePasses && moves.moveBestRow(row); ++pass) {
    }
    // The points are still in the order RowMoves was given, so the wells are copied back by index
    // before any point is erased.
    for (std::size_t j = 0; j < points.size(); ++j) points[j].wells = moves.wells()[j];
    std::erase_if(points, [](const DesignPoint& point) { return point.wells <= 0; });
}

// From whole rows at their doses: the doses moved to their best (outside a
// series) and rows moved while that helps, in turn; then the doses rounded
// and rows moved again.
std::vector<PlannedDose> finishDesign(const DesignCriterion& criterion, const DesignSpace& space,
                                      const DesignLimits& limits, std::vector<DesignPoint> points) {
    const double row = limits.rowWells;
    for (int turn = 0; turn < kTurns; ++turn) {
        if (!inSeries(limits)) climbDesign(criterion, points, space.highestLogDose, true, false);
        // Copied after the doses were shifted, so that the comparison sees only what moveRows did:
        // a dose gone or a count changed.
        const std::vector<DesignPoint> before = points;
        moveRows(criterion, points, row);
        const bool moved = points.size() != before.size() ||
                           !std::equal(points.begin(), points.end(), before.begin(),
                                       [](const DesignPoint& x, const DesignPoint& y) { return x.wells == y.wells; });
        // If the wells did not change, the doses were already fitted to them; in a series no dose
        // shifts at all. Either way another turn would repeat this one.
        if (!moved || inSeries(limits)) break;
    }
    const double highestDose = std::exp(space.highestLogDose);
    // Rounding to the nearest could pass the limit: 1236 becomes 1240, so under a limit of 1236 it
    // is rounded down to 1230. The 1e-12 allows for a limit that comes back from its logarithm a
    // hair too low.
    const auto rounded = [&](double dose) {
        const double near = roundToSignificant(dose, 3);
        return near > highestDose * (1 + 1e-12) ? roundToSignificant(dose, 3, true) : near;
    };
    double topLog = -std::numeric_limits<double>::infinity();
    for (const DesignPoint& point : points) topLog = std::max(topLog, point.logDose);
    const double top = rounded(std::exp(topLog));
    std::vector<DesignPoint> doses;
    // The rounded dose itself, not its exponent of a logarithm, goes out.
    std::map<double, double> doseOf;
    for (const DesignPoint& point : points) {
        double dose = rounded(std::exp(point.logDose));
        if (inSeries(limits)) {
            // Counts the steps below the top and rebuilds the dose from the rounded top, so that
            // neighbours keep the factor: a top of 1236 with a factor of 2 gives 1240, 620, 310.
            const double steps = std::round((topLog - point.logDose) / std::log(*limits.dilutionFactor));
            dose = top / std::pow(*limits.dilutionFactor, steps);
        }
        // Two doses can round to one, as 1001 and 1004 both do to 1000. Their wells are then
        // added, so none are lost.
        const auto same = std::find_if(doses.begin(), doses.end(),
                                       [&](const DesignPoint& d) { return d.logDose == std::log(dose); });
        if (same != doses.end())
            same->wells += point.wells;
        else
            doses.push_back({std::log(dose), point.wells});
        doseOf[std::log(dose)] = dose;
    }
    // The rounded doses may favour another split, so rows are moved once more. The doses
    // themselves stay put, so each logDose left is still a key of doseOf.
    moveRows(criterion, doses, row);
    std::vector<PlannedDose> design;
    for (const DesignPoint& point : doses)
        design.push_back({doseOf.at(point.logDose), static_cast<int>(std::lround(point.wells))});
    std::sort(design.begin(), design.end(), [](const PlannedDose& x, const PlannedDose& y) { return x.dose < y.dose; });
    return design;
}

}  // namespace

// For 1236 and 3 digits the exponent is 3 - 3 + 1 = 1, so 123.6 is rounded to 124 and gives 1240,
// or 1230 with `down`. For 0.01236 the exponent is -4, and 124 / 10000 gives 0.0124. Zero,
// negative and non-finite values come back unchanged.
double roundToSignificant(double x, int digits, bool down) {
    if (!(x > 0) || !std::isfinite(x)) return x;
    const int exponent = static_cast<int>(std::floor(std::log10(x))) - digits + 1;
    const double scale = std::pow(10.0, -exponent);
    const double scaled = x * scale;
    // The factor just above 1 keeps a value that already has the wanted digits from losing one
    // when the scaling left it a hair below a whole number.
    const double whole = down ? std::floor(scaled * (1 + 1e-15)) : std::floor(scaled + 0.5);
    // With a negative exponent the whole number is divided by a power of ten, because 10^-n has no
    // exact double to multiply by.
    return exponent >= 0 ? whole * std::pow(10.0, exponent) : whole / scale;
}

// A factor of 1.5 gives 0.4055 / 1.96 = 0.207. The factor must be above 1 for a positive S.E.
double seForPrecision(double precision) { return std::log(precision) / kReportZ; }

double lowestUsefulDose(const DesignPrior& prior) {
    // phi(x) = 1 / kMostPlannedWells, phi rising below x*.
    const double wanted = 1.0 / kMostPlannedWells;
    // The bounds lie many powers of ten apart, so each step halves their distance in logarithms.
    // hi stays on the side that carries enough information and is the one returned; dividing by
    // the highest proportion turns x into a dose.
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
    // Only the ratios of these wells matter to apportion; `wells` alone sets the total.
    for (const DesignPoint& point : points) weights.push_back(point.wells);
    const std::vector<int> rows = apportion(weights, wells / limits.rowWells);
    std::vector<DesignPoint> whole;
    // A point that was given no row is left out before the doses are fitted.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (rows[i] > 0) whole.push_back({points[i].logDose, static_cast<double>(rows[i] * limits.rowWells)});
    return finishDesign(criterion, space, limits, std::move(whole));
}

// Keeps the total of `start`, whose wells must already be whole rows, since rows are only moved. A
// dose with wells must be above 0 for its logarithm.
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
    // A single proportion leaves nothing to search, and the steps below would have no width.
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
    // The grid picks the dip, since golden section follows only one. The bracket reaches one step
    // to each side of the best point and is cut off at the ends of the range.
    double lo = std::max(low, bestA - step), hi = std::min(high, bestA + step);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 60 && hi - lo > 1e-10; ++i) {
        const double x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
        if (information(x1) < information(x2))
            hi = x2;
        else
            lo = x1;
    }
    // The grid's best is kept as a candidate, so the refinement can only lower the result.
    return std::min(best, information((lo + hi) / 2));
}

std::optional<std::vector<PlannedDose>> fewestWellsDesign(const DesignPrior& prior, const DesignCriterion& criterion,
                                                          const DesignSpace& space, const DesignLimits& limits,
                                                          double precision) {
    // A precision of 1.5 needs an S.E. of 0.207, hence an information of about 23.4.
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
    // The largest design is tried first, since if it falls short there is nothing to search. After
    // that hi meets the precision and `found` is its design, while lo is 0 or falls short. In rows
    // of 8 the 12,500 rows take at most 14 halvings.
    std::vector<PlannedDose> found = designOf(hi);
    if (!meets(found)) return std::nullopt;
    // Bisection relies on more rows meeting whatever fewer rows meet.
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
