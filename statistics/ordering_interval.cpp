#include "statistics/ordering_interval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>
#include <vector>

#include "engine/well_chances.h"
#include "statistics/bracketed_root.h"
#include "statistics/likelihood_sum_bound.h"
#include "statistics/outcome_sampling.h"
#include "statistics/outcome_tables.h"
#include "statistics/tabulated_maxima.h"

namespace titrex {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The ends are narrowed to this in ln f (so f to about this relative).
constexpr double kExactEndTolerance = 1e-13;
// Far below the sampling error of an estimate from thousands of samples.
constexpr double kSampledEndTolerance = 1e-6;
constexpr double kStepsPerStandardError = 16;
// An estimate from samples moves in steps of 1 / samples anyway: coarser.
constexpr double kSampledStepsPerStandardError = 4;
// The sums leave out partial outcomes of probability below these, coarse
// first: most proportions lie far from the level.
// Each floor about doubles the partial outcomes visited; the finest leaves
// out about 1e-10 of p in all.
constexpr double kFloors[] = {1e-7, 1e-10, 1e-12, 1e-13, 1e-14, 1e-15};
constexpr double kCoarseFloor = kFloors[0];
// Passes of a sum that ends once decided, their floors 10 times apart.
constexpr int kPasses = 4;
// Outcomes less likely than this changing sides are not placed one by one:
// no sum resolves p that finely.
constexpr double kNegligibleFlip = 1e-12;
// Outcomes at least this likely changing sides between two points of a
// scan are checked as the start or the end of a piece.
constexpr double kSuspectJump = 1e-3;
// What the exact sums may keep: the rows of maxima (cells and spans), the
// branches of the tree above them, and the outcomes changing sides in one
// sum. Past any of them the exact interval is not made.
constexpr double kMostRowBytes = 256.0 * 1024 * 1024;
constexpr double kMostBranchBytes = 64.0 * 1024 * 1024;
constexpr std::size_t kMostFlips = 1 << 18;
// What they cost a budget, in its units (about a nanosecond): a partial
// outcome visited, an outcome maximum found beyond its searches' sums
// (TabulatedMaxima pays those), and each cell or branch entry made.
constexpr double kVisitCost = 165;
constexpr double kMaximumCost = 70;
constexpr double kCellCost = 2;
constexpr double kBranchEntryCost = 1;

enum class Side { kAbove, kAtMost, kUnknown };

// p(f) at a = ln f, as an exact sum or an estimate.
class Ordering {
public:
    virtual ~Ordering() = default;
    // Whether p(e^a) exceeds the level; kUnknown only within rounding of it.
    virtual Side side(double a) = 0;
    // The end between out and in, p(out) <= level < p(in): the point with
    // p above the level nearest `out`, to `tolerance`.
    virtual double refine(double out, double in, double tolerance) = 0;
    virtual bool failed() const { return false; }
    // The side at a scan's next point; `suspects` gets the points between
    // the last and the next where outcomes likely enough to lift p over the
    // level start to count, nearest the last first.
    virtual Side scan(double next, double last, std::vector<double>& suspects) {
        suspects.clear();
        (void)last;
        return side(next);
    }
    // The scan's next step from its last point, of the given one.
    virtual double scanStep(double step) const { return step; }
};

bool narrowEnough(double out, double in, double tolerance) {
    return std::fabs(in - out) <= tolerance * std::max(1.0, std::fabs(in));
}

double bisect(Ordering& p, double out, double in, double tolerance) {
    while (!narrowEnough(out, in, tolerance)) {
        const double middle = out + (in - out) / 2;
        if (middle == out || middle == in) break;
        const Side side = p.side(middle);
        if (p.failed() || side == Side::kUnknown) return middle;
        (side == Side::kAbove ? in : out) = middle;
    }
    return in;
}

// The observed outcome's likelihood ratio and where it falls to a level.
class ObservedRatio {
public:
    ObservedRatio(const PooledAssay& assay, double maximumA, double maximumValue)
        : m_assay(assay), m_maximumA(maximumA), m_maximumValue(maximumValue) {}

    // The a on the given side of the maximum (toward -1 or +1) where the log
    // ratio is `level`; toward +1 nothing where it stays above up to a = 0.
    std::optional<double> where(double level, int toward, double step) const {
        const auto excess = [&](double a) {
            const OutcomeLikelihood at = outcomeLikelihood(m_assay, m_assay.responding, a, true);
            return RootProbe{at.value - m_maximumValue - level, at.score};
        };
        double inner = m_maximumA, outer = m_maximumA + toward * step;
        for (int probe = 0; probe < 2000; ++probe) {
            if (toward > 0 && outer >= 0) {
                if (excess(0).value >= 0) return std::nullopt;
                outer = 0;
            }
            if (excess(outer).value < 0)
                return bracketedRoot(excess, std::min(inner, outer), std::max(inner, outer), toward < 0, outer,
                                     kExactEndTolerance);
            inner = outer;
            step *= 2;
            outer = m_maximumA + toward * step;
        }
        return std::nullopt;
    }

private:
    const PooledAssay& m_assay;
    double m_maximumA, m_maximumValue;
};

// From outside toward inside (p(outside) <= level < p(inside)) in steps
// until p exceeds the level, then the last step refined. A piece narrower
// than a step is mostly one outcome's jump, p lifted over the level as it
// starts to count and falling back smoothly: the scan checks just past
// every such outcome between its points.
// `gap`: p at or below the level at a point inside the end (the scan's
// point past a jump that starts a piece), so the set is in pieces.
struct ScanEnd {
    double at = 0;
    bool gap = false;
};

std::optional<ScanEnd> outermostEnd(Ordering& p, double outside, double inside, double step, double tolerance) {
    const double toward = inside > outside ? 1 : -1;
    double out = outside, in = inside;
    bool gap = false;
    std::vector<double> suspects;
    for (double next = outside + toward * p.scanStep(step); (next - inside) * toward < 0;
         next += toward * p.scanStep(step)) {
        const Side side = p.scan(next, out, suspects);
        if (p.failed()) return std::nullopt;
        bool found = false;
        for (const double suspect : suspects) {
            if (p.side(suspect) != Side::kAtMost) {
                in = suspect;
                found = true;
                break;
            }
            if (p.failed()) return std::nullopt;
        }
        if (found) {
            gap = side == Side::kAtMost;
            break;
        }
        if (side != Side::kAtMost) {
            in = next;
            break;
        }
        out = next;
    }
    const double end = p.refine(out, in, tolerance);
    if (p.failed()) return std::nullopt;
    return ScanEnd{end, gap};
}

struct SearchFrame {
    double maximumA = 0;      // the observed outcome's maximum, -inf without responses
    double maximumValue = 0;  // its likelihood there
    double step = 0;          // of the scans, in ln f
};

SearchFrame searchFrame(const PooledAssay& assay, double proportion, double stepsPerStandardError) {
    SearchFrame frame;
    if (assay.responses() == 0) {
        frame.maximumA = -kInf;
        frame.step = 1 / stepsPerStandardError;
        return frame;
    }
    const OutcomeMaximum maximum = outcomeMaximum(assay, assay.responding, std::log(proportion), 1e-14);
    frame.maximumA = maximum.a;
    frame.maximumValue = maximum.value;
    double fisher = 0;
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const double u = std::exp(maximum.a) * assay.dose[i];
        if (u < 700) fisher += assay.tested[i] * u * u / std::expm1(u);
    }
    frame.step = (fisher > 0 ? std::min(1.0, 1 / std::sqrt(fisher)) : 1) / stepsPerStandardError;
    return frame;
}

std::optional<OrderingInterval> searchInterval(const PooledAssay& assay, const SearchFrame& frame, Ordering& p,
                                               double tolerance) {
    const double logSum = logMaximumLikelihoodSumBound(assay);
    // Where the observed ratio is below 0.05 / S, p is too (P(y; f) is at
    // most the ratio times y's own maximum likelihood, and those sum to S).
    const double beyond = std::log(kIntervalLevel) - logSum - kTieTolerance;
    const ObservedRatio ratio(assay, frame.maximumA, frame.maximumValue);
    const bool responses = std::isfinite(frame.maximumA);
    const double farStep = 16 * frame.step;

    OrderingInterval interval;
    double lowerA = -kInf;
    if (responses) {
        // Up to the maximum itself, where every outcome counts and p is 1.
        const std::optional<ScanEnd> end =
            outermostEnd(p, *ratio.where(beyond, -1, farStep), frame.maximumA, frame.step, tolerance);
        if (!end) return std::nullopt;
        lowerA = end->at;
        interval.lowerProportion = std::exp(lowerA);
        interval.inPieces = end->gap;
    }
    // Without responses the likelihood is exp(-f sum T d).
    const double exposure = assay.exposure();
    std::optional<double> ceiling = responses ? ratio.where(beyond, +1, farStep)
                                              : std::optional<double>(std::isfinite(exposure)
                                                                          ? std::log(-beyond / exposure)
                                                                          : std::log(-beyond) - assay.logExposure());
    if (ceiling && *ceiling >= 0) ceiling.reset();
    // Short of a ceiling below f = 1, p(1) decides whether the set reaches it.
    double upperA = 0;
    if (!ceiling && p.side(0) != Side::kAtMost) {
        interval.upperUnbounded = true;
        interval.upperProportion = 1;
    } else {
        const double outside = ceiling.value_or(0);
        double inside = frame.maximumA;
        // Without responses p -> 1 as f -> 0: far steps down find a point
        // above the level.
        for (double a = outside - farStep; !std::isfinite(inside); a -= farStep) {
            if (p.side(a) != Side::kAtMost) inside = a;
            if (p.failed() || a < outside - 2000) return std::nullopt;
        }
        const std::optional<ScanEnd> end = outermostEnd(p, outside, inside, frame.step, tolerance);
        if (!end) return std::nullopt;
        interval.upperProportion = std::exp(end->at);
        upperA = end->at;
        interval.inPieces = interval.inPieces || end->gap;
    }
    // Between the ends, p at or below the level anywhere is a gap.
    if (responses)
        for (double a = lowerA + frame.step; a < upperA && !interval.inPieces; a += frame.step)
            interval.inPieces = p.side(a) == Side::kAtMost;
    if (p.failed()) return std::nullopt;
    return interval;
}

// ---- the exact sum

// An outcome whose side differs between two proportions.
struct Flip {
    std::vector<double> y;
    double maximum;
    // What it adds to p, going from the bracket's outer end to its inner
    // one: its probability where found, less where it stops counting.
    double jump;
};

class ExactOrdering : public Ordering {
public:
    ExactOrdering(const PooledAssay& assay, const SearchFrame& frame, FigureBudget& budget)
        : m_assay(assay), m_observedMaximum(frame.maximumValue), m_budget(budget), m_maxima(assay, &budget) {
        m_failed = !m_maxima.usable();
        const std::size_t k = assay.size();
        // The doses whose outcomes spread most at the maximum innermost: few
        // partial outcomes of the others, each with one row of maxima for
        // the last dose, visited in long runs.
        std::vector<double> spread(k);
        for (std::size_t i = 0; i < k; ++i) {
            const double p = -std::expm1(-std::exp(frame.maximumA) * assay.dose[i]);
            spread[i] = assay.tested[i] * p * (1 - p);
        }
        m_order.resize(k);
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](std::size_t x, std::size_t y) { return spread[x] < spread[y]; });
        for (const std::size_t i : m_order) {
            m_tested.push_back(static_cast<int>(assay.tested[i]));
            m_logC.push_back(logBinomialCoefficients(m_tested.back()));
        }
        m_rowLength = static_cast<std::size_t>(m_tested.back()) + 1;
        // Room for every row and branch there can be, up to the most the
        // sums may keep: no copies as they grow (the pages are used only as
        // rows are made), and none past it.
        double rows = 1, branchEntries = 0;
        for (std::size_t level = 0; level + 1 < k; ++level) {
            rows *= m_tested[level] + 1;
            if (level + 2 < k) branchEntries += rows * (m_tested[level + 1] + 1);
        }
        branchEntries += k > 1 ? m_tested[0] + 1 : 0;
        const double rowBytes = static_cast<double>(m_rowLength * sizeof(Cell) + sizeof(RowSpan));
        m_rowRoom = static_cast<std::size_t>(std::min(rows, std::floor(kMostRowBytes / rowBytes)));
        m_branchRoom = static_cast<std::size_t>(
            std::min(branchEntries, std::floor(kMostBranchBytes / static_cast<double>(sizeof(std::uint32_t)))));
        m_rowSpans.reserve(m_rowRoom);
        m_cells.reserve(m_rowRoom * m_rowLength);
        m_branches.reserve(m_branchRoom);
        // The root: a branch of the first dose, or with one dose the row.
        if (k > 1)
            m_branches.assign(static_cast<std::size_t>(m_tested[0]) + 1, 0);
        else
            makeRow();
        m_y.resize(k);
        for (Point& point : m_points) point.doses.resize(k);
    }

    Side side(double a) override { return sideFrom(a, 0); }

    bool failed() const override { return m_failed || m_budget.exhausted(); }

    Side scan(double next, double last, std::vector<double>& suspects) override {
        suspects.clear();
        std::vector<Flip> flips;
        const Probability coarse = sum(next, kCoarseFloor, true, last, last, &flips, nullptr);
        if (m_failed) return Side::kUnknown;
        // The outcomes likely enough to move p by much that change sides
        // between last and next, in that order, with p from last on as
        // their jumps and an even drift make it: where that comes near the
        // level, the high side of the jump (just after an outcome starts to
        // count, just before one stops) is a suspect.
        struct Jump {
            double at, by;
        };
        std::vector<Jump> jumps;
        double jumped = 0;
        for (const Flip& flip : flips)
            if (std::fabs(flip.jump) >= kSuspectJump) {
                jumps.push_back({flipPoint(flip, last, next), flip.jump});
                jumped += flip.jump;
            }
        const double toward = next > last ? 1 : -1;
        std::sort(jumps.begin(), jumps.end(), [&](const Jump& x, const Jump& y) { return (x.at - y.at) * toward < 0; });
        const double atLast = last == m_lastScanned ? m_lastLow : 0;
        const double drift = (coarse.low - atLast - jumped) / (next - last);
        double lifted = atLast;
        for (const Jump& jump : jumps) {
            const double before = lifted + drift * (jump.at - last), after = before + jump.by;
            const double nudge = toward * 4e-14 * std::max(1.0, std::fabs(jump.at));
            const double high = jump.by > 0 ? jump.at + nudge : jump.at - nudge;
            if (std::max(before, after) > kIntervalLevel / 2 && (next - high) * toward > 0 &&
                (high - last) * toward > 0)
                suspects.push_back(high);
            lifted += jump.by;
        }
        m_lastLow = coarse.low;
        m_lastScanned = next;
        const Side side = sideOf(coarse);
        return side != Side::kUnknown ? side : sideFrom(next, 1);
    }

    double refine(double out, double in, double tolerance) override {
        m_nearFloor = 1;
        // Bisection while the coarsest sums decide: far from the level they do.
        while (!narrowEnough(out, in, tolerance)) {
            const double middle = out + (in - out) / 2;
            const Side side = sideAt(middle, kCoarseFloor);
            if (m_failed) return in;
            if (side == Side::kUnknown) break;
            (side == Side::kAbove ? in : out) = middle;
        }
        // Close to the level: a finer sum at the middle, which also gives p
        // at both ends and lists the outcomes changing sides in each half,
        // predicts where p crosses; the prediction is checked, and a miss
        // narrows the bracket for the next.
        while (!narrowEnough(out, in, tolerance)) {
            const double middle = out + (in - out) / 2;
            if (middle == out || middle == in) break;
            std::vector<Flip> outer, inner;
            // A prediction needs p more finely than it lies from the level.
            Probability atMiddle;
            for (std::size_t f = 1; f < std::size(kFloors); ++f) {
                outer.clear();
                inner.clear();
                atMiddle = sum(middle, kFloors[f], false, out, in, &outer, &inner);
                if (m_failed ||
                    atMiddle.high - atMiddle.low <= std::fabs((atMiddle.low + atMiddle.high) / 2 - kIntervalLevel) / 4)
                    break;
            }
            // p at the ends: what counts there among the outcomes visited,
            // and half of what was not visited.
            std::array<double, 3> values{};
            for (std::size_t q = 1; q < 3; ++q) values[q] = m_countedAt[q] + std::max(0.0, 1 - m_visitedAt[q]) / 2;
            Side found = sideOf(atMiddle);
            if (found == Side::kUnknown) found = nearSide(middle);
            if (m_failed) return in;
            if (found == Side::kUnknown) return middle;
            const bool above = found == Side::kAbove;
            (above ? in : out) = middle;
            const double middleValue = (atMiddle.low + atMiddle.high) / 2;
            const std::optional<double> end = predicted(out, in, above ? values[1] : middleValue,
                                                        above ? middleValue : values[2], above ? outer : inner,
                                                        tolerance);
            if (m_failed) return in;
            if (end) return *end;
        }
        return in;
    }

private:
    struct DoseAt {
        std::vector<int> order;             // y in decreasing probability
        std::vector<double> probability;    // in that order
        std::vector<double> byY;            // the probabilities by y
        std::vector<double> logLikelihood;  // by y
        // With u = f d: T u, the score's slope in y (u + u / (e^u - 1)) and
        // the information's (u plus ln(1 - e^-u)'s second derivative in a).
        double failure = 0, scoreSlope = 0, informationSlope = 0;
        // By y, for the last dose: the probability of fewer responding
        // wells, and of that many or more.
        std::vector<double> below, from;
    };
    struct Point {
        double a = 0;
        double threshold = 0;  // at most this log ratio counts
        double lastSlope = 0;  // ln(e^u - 1) of the last dose: its likelihood's slope in y
        std::vector<DoseAt> doses;
    };
    struct Probability {
        double low = 0, high = 1;
    };

    static Side sideOf(const Probability& p) {
        if (p.low > kIntervalLevel) return Side::kAbove;
        if (p.high <= kIntervalLevel) return Side::kAtMost;
        return Side::kUnknown;
    }

    Side sideAt(double a, double floor) { return sideOf(sum(a, floor, true, kInf, kInf, nullptr, nullptr)); }

    // The side from the given floor on, finer while the sum cannot tell.
    Side sideFrom(double a, std::size_t first) {
        for (std::size_t f = first; f < std::size(kFloors); ++f) {
            const Side side = sideAt(a, kFloors[f]);
            if (side != Side::kUnknown || m_failed) return side;
        }
        return Side::kUnknown;
    }

    // The side where p is known to lie near the level: no coarse sum, and
    // none coarser than the last such point needed, as the points close in
    // on an end. (A finer sum decides whatever a coarser one does, the same
    // way: its bounds lie within the coarser one's.)
    Side nearSide(double a) {
        for (std::size_t f = m_nearFloor; f < std::size(kFloors); ++f) {
            const Side side = sideAt(a, kFloors[f]);
            if (m_failed) return side;
            if (side != Side::kUnknown) {
                m_nearFloor = f;
                return side;
            }
        }
        return Side::kUnknown;
    }

    void prepare(Point& point, double a, bool sorted) {
        point.a = a;
        point.threshold =
            outcomeLikelihood(m_assay, m_assay.responding, a, true).value - m_observedMaximum + kTieTolerance;
        const double f = std::exp(a);
        const double u = f * m_assay.dose[m_order.back()];
        point.lastSlope = logOddsOfResponding(u);
        for (std::size_t level = 0; level < m_order.size(); ++level) {
            DoseAt& dose = point.doses[level];
            const double doseU = f * m_assay.dose[m_order[level]], share = doseU / std::expm1(doseU);
            dose.failure = m_tested[level] * doseU;
            dose.scoreSlope = doseU + share;
            dose.informationSlope = doseU + share - doseU * share - share * share;
            const DoseLaw law = doseLaw(m_assay.dose[m_order[level]], m_tested[level], f);
            dose.logLikelihood = law.logLikelihood;
            const std::size_t n = law.logProbability.size();
            dose.byY.resize(n);
            for (std::size_t y = 0; y < n; ++y) dose.byY[y] = std::exp(law.logProbability[y]);
            if (level + 1 == m_order.size()) {
                // Each tail summed from its own end, so that it keeps its digits.
                dose.below.assign(n + 1, 0);
                dose.from.assign(n + 1, 0);
                for (std::size_t y = 0; y < n; ++y) dose.below[y + 1] = dose.below[y] + dose.byY[y];
                for (std::size_t y = n; y-- > 0;) dose.from[y] = dose.from[y + 1] + dose.byY[y];
            }
            if (!sorted) continue;
            dose.order.resize(n);
            std::iota(dose.order.begin(), dose.order.end(), 0);
            std::sort(dose.order.begin(), dose.order.end(), [&](int x, int y) {
                return law.logProbability[static_cast<std::size_t>(x)] >
                       law.logProbability[static_cast<std::size_t>(y)];
            });
            dose.probability.resize(n);
            for (std::size_t j = 0; j < n; ++j) dose.probability[j] = dose.byY[static_cast<std::size_t>(dose.order[j])];
        }
    }

    // p at a from every outcome whose partial probabilities stay at or above
    // `floor`: low counts the outcomes that count, high adds all not
    // visited. With `stopWhenDecided` it ends as soon as the side is known.
    // Where `flipsOut` is given, the outcomes counted at a but not at out
    // (or the other way round) go there, and those between a and in to
    // flipsIn.
    Probability sum(double a, double floor, bool stopWhenDecided, double out, double in, std::vector<Flip>* flipsOut,
                    std::vector<Flip>* flipsIn) {
        prepare(m_points[0], a, true);
        m_compare = flipsOut != nullptr;
        if (m_compare) prepare(m_points[1], out, false);
        if (flipsIn) prepare(m_points[2], in, false);
        m_flipsOut = flipsOut;
        m_flipsIn = flipsIn;
        m_stopWhenDecided = stopWhenDecided;
        m_included = m_excluded = 0;
        m_countedAt = {0, 0, 0};
        m_visitedAt = {0, 0, 0};
        m_stopped = false;
        m_lastSpan = {};
        m_rowStart = a;
        // A sum that ends once decided visits the likeliest rows first, in
        // passes down to floors 10 times apart, each skipping the rows the
        // passes before visited: the side is mostly known long before the
        // floor. (The rows' own order keeps the hints of neighbours.)
        double ceiling = kInf;
        for (int pass = stopWhenDecided ? kPasses - 1 : 0; pass >= 0 && !m_stopped; --pass) {
            m_floor = floor * std::pow(10.0, pass);
            m_ceiling = ceiling;
            visit(0, {1, 1, 1}, {0, 0, 0}, 0);
            ceiling = m_floor;
        }
        return {m_included, std::min(1.0, 1 - m_excluded)};
    }

    // The partial outcomes visited form a tree, kept across the sums: a
    // branch for each partial outcome short of the last two doses holds the
    // start of each child's own (0 where not yet made); one short of the
    // last holds the number of its row (plus 1): a row of maxima, one cell
    // for each y of the last dose, and the row's span. The sums' visits
    // make both in the order they first come to them, so siblings lie side
    // by side. (Six doses of 24 wells make about 440,000 rows, 190 MB.)
    // Past the room or the budget nothing is made, the sum stops and the
    // interval fails (the child returned is then the root's, never used).
    std::size_t childOf(std::size_t level, std::size_t node, std::size_t y) {
        std::uint32_t child = m_branches[node + y];
        if (child == 0) {
            if (level + 2 == m_order.size()) {
                if (!makeRow()) return 0;
                child = static_cast<std::uint32_t>(m_rowSpans.size());
            } else {
                const std::size_t entries = static_cast<std::size_t>(m_tested[level + 1]) + 1;
                if (m_branches.size() + entries > m_branchRoom ||
                    !m_budget.spend(kBranchEntryCost * static_cast<double>(entries)) ||
                    !m_budget.keep(static_cast<double>(entries * sizeof(std::uint32_t)))) {
                    m_failed = m_stopped = true;
                    return 0;
                }
                child = static_cast<std::uint32_t>(m_branches.size());
                m_branches.resize(m_branches.size() + entries, 0);
            }
            m_branches[node + y] = child;
        }
        return level + 2 == m_order.size() ? child - 1 : child;
    }

    // A row of maxima not yet found, paid for as it is made.
    bool makeRow() {
        if (m_rowSpans.size() == m_rowRoom || !m_budget.spend(kCellCost * static_cast<double>(m_rowLength)) ||
            !m_budget.keep(static_cast<double>(m_rowLength * sizeof(Cell) + sizeof(RowSpan)))) {
            m_failed = m_stopped = true;
            return false;
        }
        m_cells.resize(m_cells.size() + m_rowLength);
        m_rowSpans.emplace_back();
        return true;
    }

    // A row's cells and span, made ready while the row before is summed:
    // the sums are bound by fetching them from memory.
    void prefetchRow(std::uint32_t child) const {
        if (child == 0) return;
        const std::size_t row = child - 1, cells = row * m_rowLength;
        __builtin_prefetch(&m_rowSpans[row]);
        for (std::size_t y = 0; y < m_rowLength; y += 4) __builtin_prefetch(&m_cells[cells + y]);
    }

    void visit(std::size_t level, const std::array<double, 3>& mass, const std::array<double, 3>& logLikelihood,
               std::size_t node) {
        if (level + 1 == m_order.size()) {
            visitRow(mass, logLikelihood, node);
            return;
        }
        const DoseAt& dose = m_points[0].doses[level];
        const bool rows = level + 2 == m_order.size();
        for (std::size_t j = 0; j < dose.order.size() && !m_stopped; ++j) {
            std::array<double, 3> child = mass;
            child[0] *= dose.probability[j];
            if (child[0] < m_floor) break;                // the rest, smaller, are left out
            if (rows && child[0] >= m_ceiling) continue;  // visited in an earlier pass
            // The next two rows this pass visits, fetched ahead.
            for (std::size_t ahead = j + 1; rows && ahead <= j + 2 && ahead < dose.order.size(); ++ahead) {
                const double likely = mass[0] * dose.probability[ahead];
                if (likely < m_floor) break;
                if (likely < m_ceiling) prefetchRow(m_branches[node + static_cast<std::size_t>(dose.order[ahead])]);
            }
            const auto y = static_cast<std::size_t>(dose.order[j]);
            m_y[m_order[level]] = static_cast<double>(y);
            std::array<double, 3> next = logLikelihood;
            next[0] += dose.logLikelihood[y];
            if (m_compare) {
                for (std::size_t q = 1; q < (m_flipsIn ? 3u : 2u); ++q) {
                    next[q] += m_points[q].doses[level].logLikelihood[y];
                    child[q] *= m_points[q].doses[level].byY[y];
                }
            }
            const std::size_t childNode = childOf(level, node, y);
            if (m_stopped) return;
            visit(level + 1, child, next, childNode);
        }
    }

    // The ys of the last dose at which a partial outcome's completion does
    // not count, first to last (empty where first > last).
    struct Span {
        std::ptrdiff_t first = 1, last = 0;
        bool holds(std::ptrdiff_t y) const { return y >= first && y <= last; }
    };
    // An outcome maximum (kInf where not yet found) and its slope in the
    // last dose's y, side by side: a row's are fetched together.
    struct Cell {
        double maximum = kInf;
        float slope = 0;
    };
    // A row's span at the proportion it was last summed at (NaN: none yet),
    // and where its excess peaks there: most rows are summed again at a
    // proportion near, or at the same.
    struct RowSpan {
        double a = std::numeric_limits<double>::quiet_NaN();
        Span span;
        std::ptrdiff_t peak = 0;
    };

    // One partial outcome of every dose but the last, with all the last
    // dose's values. Its log ratio is the likelihood, linear in y, less the
    // maximum, convex in y (a maximum of functions linear in y): concave in
    // y. So the outcomes that do not count form one span of y, and only its
    // ends need the maxima; both tails count whole.
    void visitRow(const std::array<double, 3>& mass, const std::array<double, 3>& logLikelihood, std::size_t row) {
        if (mass[0] >= m_ceiling) return;  // visited in an earlier pass
        if (!m_budget.spend(kVisitCost)) {
            m_failed = m_stopped = true;
            return;
        }
        m_rowIndex = row;
        m_row = row * m_rowLength;
        const auto counted = [&](std::size_t q, const Span& span) {
            const DoseAt& dose = m_points[q].doses.back();
            return span.first > span.last ? 1
                                          : dose.below[static_cast<std::size_t>(span.first)] +
                                                dose.from[static_cast<std::size_t>(span.last) + 1];
        };
        const Span span = spanAt(0, logLikelihood[0]);
        const double here = counted(0, span);
        m_included += mass[0] * here;
        m_excluded += mass[0] * (1 - here);
        if (m_compare) {
            // Going out -> here, an outcome counting here adds; here -> in,
            // one counting at in does.
            const Span outer = spanAt(1, logLikelihood[1]);
            m_countedAt[1] += mass[1] * counted(1, outer);
            m_visitedAt[1] += mass[1];
            addFlips(span, outer, mass[0], true, *m_flipsOut);
            if (m_flipsIn) {
                const Span inner = spanAt(2, logLikelihood[2]);
                m_countedAt[2] += mass[2] * counted(2, inner);
                m_visitedAt[2] += mass[2];
                addFlips(span, inner, mass[0], false, *m_flipsIn);
            }
        }
        if (m_stopWhenDecided && (m_included > kIntervalLevel || m_excluded >= 1 - kIntervalLevel)) m_stopped = true;
    }

    // The row's outcome maximum at y of the last dose, found once.
    double rowMaximum(std::ptrdiff_t y) {
        const std::size_t cell = m_row + static_cast<std::size_t>(y);
        if (m_cells[cell].maximum == kInf) {
            m_y[m_order.back()] = static_cast<double>(y);
            // From the last maximum found in this row: a neighbour's.
            const OutcomeMaximum found = m_maxima.find(m_y, m_rowStart);
            m_cells[cell].maximum = found.value;
            // M's slope in y there: ln(e^u - 1) of the last dose at the maximiser.
            m_cells[cell].slope =
                static_cast<float>(std::isfinite(found.a) ? m_maxima.logOdds(m_order.back(), found.a) : -kInf);
            m_budget.spend(kMaximumCost);
            if (std::isfinite(found.a)) m_rowStart = found.a;
        }
        return m_cells[cell].maximum;
    }

    // The real y of the last dose whose outcome (with the row's partial
    // one) has its own maximum at the point's proportion: the score there
    // is linear in y. The excess peaks there, and falls about as
    // curvature / 2 times the square of the distance, the curvature of the
    // maxima in y being the score's slope squared over the information.
    struct PeakModel {
        double y, curvature;
    };
    std::optional<PeakModel> peakModel(const Point& point) const {
        const std::size_t last = m_order.size() - 1;
        double score = 0, information = 0;
        for (std::size_t level = 0; level < last; ++level) {
            const DoseAt& dose = point.doses[level];
            const double y = m_y[m_order[level]];
            score += y * dose.scoreSlope - dose.failure;
            information += dose.failure - y * dose.informationSlope;
        }
        const DoseAt& own = point.doses[last];
        const double y = (own.failure - score) / own.scoreSlope;
        information += own.failure - y * own.informationSlope;
        const double curvature = own.scoreSlope * own.scoreSlope / information;
        if (!std::isfinite(y) || !(curvature > 0) || !std::isfinite(curvature)) return std::nullopt;
        return PeakModel{y, curvature};
    }

    // The span at point q of the row whose prefix has log-likelihood
    // `prefix` there, searched from the row's own where last summed (give
    // or take a step), for a row never summed from its model's peak.
    Span spanAt(std::size_t q, double prefix) {
        const Point& point = m_points[q];
        const std::vector<double>& own = point.doses.back().logLikelihood;
        const auto top = static_cast<std::ptrdiff_t>(own.size()) - 1;
        // > 0: the outcome with y there does not count.
        const auto excess = [&](std::ptrdiff_t y) {
            return prefix + own[static_cast<std::size_t>(y)] - rowMaximum(y) - point.threshold;
        };
        // The row's own span where last summed, or the last row's at this point.
        RowSpan& memo = m_rowSpans[m_rowIndex];
        if (memo.a == point.a) return memo.span;
        const bool known = !std::isnan(memo.a);
        const Span hint = known ? memo.span : m_lastSpan[q];
        const auto keep = [&](const Span& found, std::ptrdiff_t peak) {
            m_lastSpan[q] = found;
            if (q == 0) memo = {point.a, found, peak};
            return found;
        };
        // Whether y lies in the span: from its maximum where found, else
        // known without it where the tangent at a y inside already puts it
        // out: M is convex in y with slope ln(e^u - 1) at u = f^(inside) d,
        // so the excess is at most its value inside plus the difference of
        // slopes times the distance. The slope kept as a float leaves slack.
        const auto holds = [&](std::ptrdiff_t inside, std::ptrdiff_t y) {
            const std::size_t cell = m_row + static_cast<std::size_t>(inside);
            if (m_cells[m_row + static_cast<std::size_t>(y)].maximum == kInf && std::isfinite(m_cells[cell].slope)) {
                const double distance = static_cast<double>(y - inside), slope = m_cells[cell].slope;
                const double bound = excess(inside) + distance * (point.lastSlope - slope);
                if (bound < -1e-6 * std::fabs(distance) * (1 + std::fabs(slope))) return false;
            }
            return excess(y) > 0;
        };
        // Between a y inside and one outside, bisection to the last inside.
        const auto bisectEnd = [&](std::ptrdiff_t inside, std::ptrdiff_t outside) {
            while (std::abs(outside - inside) > 1) {
                const std::ptrdiff_t middle = inside + (outside - inside) / 2;
                (holds(inside, middle) ? inside : outside) = middle;
            }
            return inside;
        };
        // Each end: doubling steps out of the span, then bisection.
        const auto end = [&](std::ptrdiff_t inside, int toward) {
            std::ptrdiff_t step = 1, outside = inside + toward;
            while (outside >= 0 && outside <= top && holds(inside, outside)) {
                inside = outside;
                step *= 2;
                outside = std::clamp<std::ptrdiff_t>(inside + toward * step, -1, top + 1);
            }
            return bisectEnd(inside, outside);
        };
        // Up the slope to the peak of the concave excess.
        const auto climb = [&](std::ptrdiff_t peak) {
            double atPeak = excess(peak);
            for (int toward : {1, -1}) {
                while (peak + toward >= 0 && peak + toward <= top) {
                    const double next = excess(peak + toward);
                    if (!(next > atPeak)) break;
                    peak += toward;
                    atPeak = next;
                }
            }
            return std::pair{peak, atPeak};
        };
        if (!known) {
            if (const std::optional<PeakModel> model = peakModel(point)) {
                // A row not summed before: from the peak its model places
                // (inside where the excess is positive there, else up to the
                // true peak, to see whether any y is inside), to the ends
                // the curvature there puts the excess's zeros.
                // Held within a step of the row before rounding: a y far
                // beyond has no integer.
                const double held = std::clamp(model->y, -1.0, static_cast<double>(top) + 1);
                std::ptrdiff_t peak = std::clamp<std::ptrdiff_t>(std::llround(held), 0, top);
                double atPeak = excess(peak);
                if (!(atPeak > 0)) std::tie(peak, atPeak) = climb(peak);
                if (!(atPeak > 0)) return keep({}, peak);
                const double width = std::sqrt(2 * atPeak / model->curvature);
                const auto endNear = [&](double guess, int toward) {
                    const double rounded = toward < 0 ? std::ceil(guess) : std::floor(guess);
                    const auto start =
                        static_cast<std::ptrdiff_t>(std::clamp(rounded, -1.0, static_cast<double>(top) + 1));
                    std::ptrdiff_t outside = toward < 0 ? std::min(start, peak) : std::max(start, peak);
                    if (outside >= 0 && outside <= top && holds(peak, outside)) return end(outside, toward);
                    // Out of the span: steps growing back toward the peak.
                    for (std::ptrdiff_t step = 1;; step *= 2) {
                        const std::ptrdiff_t next = outside - toward * step;
                        if ((next - peak) * toward <= 0) return bisectEnd(peak, outside);
                        if (holds(peak, next)) return bisectEnd(next, outside);
                        outside = next;
                    }
                };
                return keep({endNear(model->y - width, -1), endNear(model->y + width, 1)}, peak);
            }
        }
        Span span;
        if (hint.first <= hint.last && excess(hint.first) > 0 && excess(hint.last) > 0) {
            // A superlevel set of a concave function: all between is in it.
            span = hint;
        } else {
            // Up the slope to the peak of the concave excess, from the
            // hint or the last dose's most likely y where summed.
            std::ptrdiff_t peak = hint.first <= hint.last ? hint.first + (hint.last - hint.first) / 2
                                  : known                 ? memo.peak
                                                          : m_points[0].doses.back().order.front();
            const auto [best, atBest] = climb(peak);
            if (!(atBest > 0)) return keep({}, best);
            span = {best, best};
        }
        span = {end(span.first, -1), end(span.last, 1)};
        return keep(span, span.first + (span.last - span.first) / 2);
    }

    // The ys inside one span but not the other change sides.
    // The ys inside one span but not the other change sides; those too
    // unlikely to move p across the level by more than the sums resolve are
    // left to the checks of the end.
    void addFlips(const Span& here, const Span& other, double rowMass, bool towardHere, std::vector<Flip>& flips) {
        const std::vector<double>& byY = m_points[0].doses.back().byY;
        const std::ptrdiff_t lo = std::min(here.first <= here.last ? here.first : other.first,
                                           other.first <= other.last ? other.first : here.first);
        const std::ptrdiff_t hi = std::max(here.first <= here.last ? here.last : other.last,
                                           other.first <= other.last ? other.last : here.last);
        for (std::ptrdiff_t y = lo; y <= hi; ++y) {
            if (here.holds(y) == other.holds(y)) continue;
            const double mass = rowMass * byY[static_cast<std::size_t>(y)];
            if (mass < kNegligibleFlip) continue;
            if (flips.size() == kMostFlips) {
                m_failed = m_stopped = true;
                return;
            }
            const double maximum = rowMaximum(y);
            m_y[m_order.back()] = static_cast<double>(y);
            // Counting here is being outside here's span.
            const bool countsAtInnerEnd = towardHere ? !here.holds(y) : !other.holds(y);
            flips.push_back({m_y, maximum, countsAtInnerEnd ? mass : -mass});
        }
    }

    // Where an outcome changes sides between out and in: its log ratio
    // meets the observed one's (plus the tie tolerance).
    double flipPoint(const Flip& flip, double out, double in) const {
        const auto excess = [&](double a) {
            const double f = std::exp(a);
            double value = flip.maximum * -1 + m_observedMaximum - kTieTolerance, slope = 0;
            for (std::size_t i = 0; i < m_assay.size(); ++i) {
                const double difference = flip.y[i] - m_assay.responding[i];
                if (difference == 0) continue;
                // ln(e^u - 1) and its slope in a, u / (1 - e^-u)
                const double u = f * m_assay.dose[i];
                value += difference * logOddsOfResponding(u);
                slope += difference * u / -std::expm1(-u);
            }
            return RootProbe{value, slope};
        };
        const double lo = std::min(out, in), hi = std::max(out, in);
        const double atLo = excess(lo).value, atHi = excess(hi).value;
        if ((atLo <= 0) == (atHi <= 0)) return out + (in - out) / 2;  // changes sides twice: not to be placed
        return bracketedRoot(excess, lo, hi, atLo < atHi, lo + (hi - lo) / 2, 1e-15);
    }

    // Between out and in only the flips change which outcomes count: p is
    // smooth between them and jumps at each. With p at both ends, the flips'
    // jumps and a smooth part rising evenly, the first place p exceeds the
    // level is predicted: a flip, or a smooth crossing between two. The
    // finest sums check it; where it fails the bracket narrows to what they
    // showed, and nothing is returned.
    std::optional<double> predicted(double& out, double& in, double atOut, double atIn, const std::vector<Flip>& flips,
                                    double tolerance) {
        const double toward = in > out ? 1 : -1;
        struct Event {
            double at, jump;
        };
        std::vector<Event> events;
        double jumps = 0;
        for (const Flip& flip : flips) {
            events.push_back({flipPoint(flip, out, in), flip.jump});
            jumps += flip.jump;
        }
        std::sort(events.begin(), events.end(),
                  [&](const Event& x, const Event& y) { return (x.at - y.at) * toward < 0; });
        const double drift = (atIn - atOut - jumps) / (in - out);
        // The smooth segment or the flip where p first exceeds the level.
        double from = out, value = atOut;
        std::optional<double> flipAt;
        double to = in;
        for (const Event& event : events) {
            const double before = value + drift * (event.at - from);
            if (before > kIntervalLevel) {
                to = event.at;
                break;
            }
            if (before + event.jump > kIntervalLevel) {
                flipAt = event.at;
                break;
            }
            from = event.at;
            value = before + event.jump;
        }
        const auto nudged = [&](double at, double by) {
            return at + by * toward * 4e-14 * std::max(1.0, std::fabs(at));
        };
        if (flipAt) {
            const double before = nudged(*flipAt, -1), after = nudged(*flipAt, 1);
            if ((before - out) * toward <= 0 || (in - after) * toward <= 0) return *flipAt;
            const Side sideBefore = nearSide(before);
            if (sideBefore != Side::kAtMost) {
                in = before;
                return std::nullopt;
            }
            out = before;
            const Side sideAfter = nearSide(after);
            if (sideAfter != Side::kAtMost) return *flipAt;
            out = after;
            return std::nullopt;
        }
        // A smooth crossing: between the flips around it p has no jump.
        const double start = from == out ? out : nudged(from, 1), end = to == in ? in : nudged(to, -1);
        if (start != out) {
            if (nearSide(start) != Side::kAtMost) {
                in = start;
                return std::nullopt;
            }
            out = start;
        }
        if (end != in) {
            if (nearSide(end) == Side::kAtMost) {
                out = end;
                return std::nullopt;
            }
            in = end;
        }
        return smoothCrossing(out, in, tolerance);
    }

    // p crosses the level between out and in without a jump: regula falsi
    // on its fine sums, halving the stale end's value (Illinois), to the
    // tolerance or to where the sum cannot tell p from the level.
    double smoothCrossing(double out, double in, double tolerance) {
        // p finely enough to tell its side and place the next step.
        const auto excess = [&](double a) {
            Probability p;
            for (std::size_t f = 1; f < std::size(kFloors); ++f) {
                p = sum(a, kFloors[f], false, kInf, kInf, nullptr, nullptr);
                if (m_failed || (sideOf(p) != Side::kUnknown && p.high - p.low < std::fabs(p.low - kIntervalLevel) / 4))
                    break;
            }
            return std::pair{sideOf(p), (p.low + p.high) / 2 - kIntervalLevel};
        };
        double atOut = excess(out).second, atIn = excess(in).second;
        int lastMoved = 0;  // +1: in, -1: out
        for (int step = 0; step < 100 && !narrowEnough(out, in, tolerance) && !m_failed; ++step) {
            double next = atIn - atOut > 0 ? out + (in - out) * (-atOut / (atIn - atOut)) : out + (in - out) / 2;
            if (!((next - out) * (in - next) > 0)) next = out + (in - out) / 2;
            const auto [side, value] = excess(next);
            if (side == Side::kUnknown) return next;
            if (side == Side::kAbove) {
                in = next;
                atIn = value;
                if (lastMoved == 1) atOut /= 2;
                lastMoved = 1;
            } else {
                out = next;
                atOut = value;
                if (lastMoved == -1) atIn /= 2;
                lastMoved = -1;
            }
        }
        return in;
    }

    const PooledAssay& m_assay;
    double m_observedMaximum;
    FigureBudget& m_budget;
    TabulatedMaxima m_maxima;
    std::vector<std::size_t> m_order;  // the doses, innermost last
    std::vector<int> m_tested;         // in that order
    std::vector<std::vector<double>> m_logC;
    std::vector<std::uint32_t> m_branches;
    std::vector<Cell> m_cells;
    std::size_t m_rowRoom = 0, m_branchRoom = 0;  // the most rows and branch entries kept
    std::size_t m_rowIndex = 0;                   // the row being visited
    std::size_t m_row = 0;                        // its first cell
    std::array<Span, 3> m_lastSpan;               // the last row's, at each point
    std::vector<RowSpan> m_rowSpans;              // by row
    std::size_t m_rowLength = 0;                  // cells in a row
    double m_lastLow = 0;                         // p found at the scan's last point, from below
    double m_lastScanned = kInf;                  // that point
    std::array<double, 3> m_countedAt{};          // what counts at the compared points
    std::array<double, 3> m_visitedAt{};          // and what was visited there
    double m_rowStart = 0;                        // where its next maximum's search starts
    std::vector<double> m_y;                      // the outcome being visited, in the assay's order
    std::array<Point, 3> m_points;                // the proportion summed at, and the two compared with
    bool m_compare = false;
    std::vector<Flip>* m_flipsOut = nullptr;
    std::vector<Flip>* m_flipsIn = nullptr;
    double m_floor = 0;
    std::size_t m_nearFloor = 1;  // the floor that last decided near the level
    double m_ceiling = kInf;      // rows this likely were visited by an earlier pass
    bool m_stopWhenDecided = false;
    double m_included = 0, m_excluded = 0;
    bool m_stopped = false, m_failed = false;
};

// ---- the estimate from samples

// What a sample costs a budget beyond its maximum's search (which
// TabulatedMaxima pays), in its units: each dose's draw (mostly a step from
// the last) and term.
constexpr double kDrawCostPerDose = 5;

class SampledOrdering : public Ordering {
public:
    SampledOrdering(const PooledAssay& assay, const SearchFrame& frame, int samples, std::uint64_t seed,
                    FigureBudget& budget)
        : m_assay(assay),
          m_observedMaximum(frame.maximumValue),
          m_samples(samples),
          m_budget(budget),
          m_maxima(assay, &budget) {
        const std::size_t k = assay.size();
        UniformStream stream(seed);
        m_uniform.resize(static_cast<std::size_t>(samples) * k);
        for (double& u : m_uniform) u = stream.next();
        m_y.resize(k);
        m_lastY.assign(static_cast<std::size_t>(samples) * k, -1);
        m_lastMaximum.resize(static_cast<std::size_t>(samples));
        m_lastA.assign(static_cast<std::size_t>(samples), kInf);
    }

    Side side(double a) override {
        const std::optional<int> counted = countAt(a, level());
        if (!counted) return Side::kUnknown;
        return *counted > level() ? Side::kAbove : Side::kAtMost;
    }

    // Far outside, where a tenth of the level's samples or fewer count, the
    // scan strides, twice as far at each such point (up to 64 steps): p is
    // far below the level there, and the estimate places no piece narrower
    // than a step anyway; the last stride is bisected as a step is.
    Side scan(double next, double last, std::vector<double>& suspects) override {
        suspects.clear();
        (void)last;
        const std::optional<int> counted = countAt(next, level() / 10);
        if (!counted) return Side::kUnknown;
        if (*counted <= level() / 10) {
            m_stride = std::min(2 * m_stride, 64.0);
            return Side::kAtMost;
        }
        m_stride = 1;
        // Past a tenth of the level, the count goes on to the level.
        const std::optional<int> full = countAt(next, level());
        if (!full) return Side::kUnknown;
        return *full > level() ? Side::kAbove : Side::kAtMost;
    }

    double scanStep(double step) const override { return m_stride * step; }

    double refine(double out, double in, double tolerance) override { return bisect(*this, out, in, tolerance); }

    bool failed() const override { return m_budget.exhausted() || !m_maxima.usable(); }

    // The share of the samples that count at a: the estimate of p(e^a).
    std::optional<double> estimate(double a) {
        const std::optional<int> counted = countAt(a, -1);
        if (!counted) return std::nullopt;
        return static_cast<double>(*counted) / m_samples;
    }

private:
    // The samples at the level: p above it is more of them counting.
    int level() const { return static_cast<int>(std::floor(kIntervalLevel * m_samples)); }

    // The samples that count at a, the same uniforms at every f, so that
    // each sample's outcome moves with f as its quantiles do: all of them
    // for a `mark` below 0, else only until the count is known to be above
    // the mark or at most it (then the count is past it, or short of it
    // with every sample left). A sample's outcome seldom changes from one
    // point to the next: its maximum is kept and found again only when it
    // does.
    std::optional<int> countAt(double a, int mark) {
        const double f = std::exp(a);
        const std::size_t k = m_assay.size();
        std::vector<DoseLaw> laws;
        for (std::size_t i = 0; i < k; ++i)
            laws.push_back(doseLaw(m_assay.dose[i], static_cast<int>(m_assay.tested[i]), f));
        const OutcomeSampler sampler(laws, 0);
        const double threshold =
            outcomeLikelihood(m_assay, m_assay.responding, a, true).value - m_observedMaximum + kTieTolerance;
        const double drawCost = kDrawCostPerDose * static_cast<double>(k);
        int counted = 0;
        for (int n = 0; n < m_samples; ++n) {
            if (mark >= 0 && (counted > mark || counted + (m_samples - n) <= mark)) break;
            if (!m_budget.spend(drawCost)) return std::nullopt;
            const std::size_t first = static_cast<std::size_t>(n) * k;
            double value = 0;
            bool same = true;
            for (std::size_t i = 0; i < k; ++i) {
                const int last = m_lastY[first + i];
                const std::size_t y = last < 0
                                          ? sampler.drawFor(i, m_uniform[first + i])
                                          : sampler.drawNear(i, m_uniform[first + i], static_cast<std::size_t>(last));
                m_y[i] = static_cast<double>(y);
                value += laws[i].logLikelihood[y];
                same = same && last == static_cast<int>(y);
            }
            const auto sample = static_cast<std::size_t>(n);
            if (!same) {
                // From the sample's last maximiser: its outcome moved by a well or two.
                const OutcomeMaximum found = m_maxima.find(m_y, std::isfinite(m_lastA[sample]) ? m_lastA[sample] : a);
                m_lastMaximum[sample] = found.value;
                m_lastA[sample] = found.a;
                for (std::size_t i = 0; i < k; ++i) m_lastY[first + i] = static_cast<int>(m_y[i]);
            }
            const double maximum = m_lastMaximum[sample];
            if (value - maximum <= threshold) ++counted;
        }
        if (m_budget.exhausted()) return std::nullopt;
        return counted;
    }

    const PooledAssay& m_assay;
    double m_observedMaximum;
    int m_samples;
    FigureBudget& m_budget;
    TabulatedMaxima m_maxima;
    std::vector<double> m_uniform;
    std::vector<double> m_y;
    std::vector<int> m_lastY;                    // each sample's outcome where its maximum was last found, -1 before
    std::vector<double> m_lastMaximum, m_lastA;  // and its maximum and maximiser
    double m_stride = 1;                         // the scan's next step, in steps
};

// The standard error of a sampled end: that of p there, sqrt(p (1 - p) / n)
// at p = 0.05, over p's slope in f, estimated from the samples on either
// side (wider where the estimates do not yet show a slope).
std::optional<double> endStandardError(SampledOrdering& p, double end, double step, int samples) {
    const double atEnd = kIntervalLevel;
    const double pError = std::sqrt(atEnd * (1 - atEnd) / samples);
    for (double width = 2 * step; width <= 32 * step; width *= 2) {
        const double a = std::log(end);
        const std::optional<double> below = p.estimate(a - width), above = p.estimate(std::min(a + width, 0.0));
        if (!below || !above) return std::nullopt;
        const double slope = std::fabs(*above - *below) / (std::min(a + width, 0.0) - (a - width));
        if (slope * width > 2 * pError) return end * pError / slope;
    }
    return std::nullopt;
}

}  // namespace

std::optional<OrderingInterval> exactOrderingInterval(const PooledAssay& assay, double proportion,
                                                      FigureBudget& budget) {
    if (assay.size() == 0 || !countsWithin(assay, kLawLimit) || !(assay.outcomeCount() <= kExactOutcomeLimit))
        return std::nullopt;
    const SearchFrame frame = searchFrame(assay, proportion, kStepsPerStandardError);
    ExactOrdering p(assay, frame, budget);
    if (p.failed()) return std::nullopt;
    return searchInterval(assay, frame, p, kExactEndTolerance);
}

std::optional<OrderingInterval> sampledOrderingInterval(const PooledAssay& assay, double proportion, int samples,
                                                        std::uint64_t seed, FigureBudget& budget) {
    if (assay.size() == 0 || samples <= 0 || !countsWithin(assay, kLawLimit)) return std::nullopt;
    const SearchFrame frame = searchFrame(assay, proportion, kSampledStepsPerStandardError);
    SampledOrdering p(assay, frame, samples, seed, budget);
    if (p.failed()) return std::nullopt;
    std::optional<OrderingInterval> interval = searchInterval(assay, frame, p, kSampledEndTolerance);
    if (!interval) return std::nullopt;
    interval->sampled = true;
    if (interval->lowerProportion > 0)
        interval->lowerStandardError = endStandardError(p, interval->lowerProportion, frame.step, samples);
    if (!interval->upperUnbounded)
        interval->upperStandardError = endStandardError(p, interval->upperProportion, frame.step, samples);
    if (p.failed()) return std::nullopt;
    return interval;
}

}  // namespace titrex
