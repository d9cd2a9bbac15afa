/*
 * Computes how probable it is, at a given f, that the report's interval and the exact one hold
 * that f. It walks depth first through the response counts of every dose, skipping branches too
 * improbable to matter, and records each outcome's probability and log-likelihood ratio. The
 * report's coverage is summed during the walk, against a set of estimates worked out beforehand.
 * The exact interval's coverage needs all outcomes sorted by ratio, so coverage may be called only
 * after run has succeeded.
 */
#include "statistics/design_coverage.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "statistics/assay_design.h"
#include "statistics/ordering_interval.h"
#include "statistics/outcome_tables.h"
#include "statistics/small_assay.h"
#include "statistics/tabulated_maxima.h"
#include "statistics/well_information.h"

namespace titrex {

namespace {

// The least probability an outcome may have to be visited, as a logarithm: about -25.33.
const double kLogFloor = std::log(1e-11);
constexpr int kStopCheckEvery = 4096;

// The estimates ln f^ whose report's interval holds f: where
// (ln f^ - ln f)^2 I(f^) <= 1.96^2. I falls away from its peak, so far
// from f a huge S.E. can bring f back inside: the set is found as
// intervals, by the sign changes of that function on a grid 1/128 apart
// from ln f - 60 to 0, each bisected to 1e-13.
std::vector<std::pair<double, double>> reportCoverageSet(const PooledAssay& assay, double f) {
    std::vector<PlannedDose> doses;
    for (std::size_t i = 0; i < assay.size(); ++i)
        doses.push_back({assay.dose[i], static_cast<int>(assay.tested[i])});
    const double a0 = std::log(f);
    const auto outside = [&](double a) {
        const double information = designInformation(doses, std::exp(a));
        return (a - a0) * (a - a0) * information > kReportZ * kReportZ;
    };
    // Keeps one end inside and the other outside, in either direction, and returns the inside end.
    // A grid step of 1/128 needs about 37 halvings to reach 1e-13, well under the cap of 100.
    const auto edge = [&](double in, double out) {
        for (int i = 0; i < 100 && std::fabs(out - in) > 1e-13; ++i) {
            const double middle = (in + out) / 2;
            (outside(middle) ? out : in) = middle;
        }
        return in;
    };
    std::vector<std::pair<double, double>> set;
    const double from = a0 - 60, step = 1.0 / 128;
    // Rounded up so that the grid reaches 0, with the last point held there: for f = 0.01 the walk
    // starts at -64.605 and takes 8270 steps.
    const int steps = static_cast<int>(std::ceil((0 - from) / step));
    double previous = from;
    bool wasInside = !outside(from);
    double start = from;
    for (int i = 1; i <= steps; ++i) {
        const double a = std::min(0.0, from + i * step);
        const bool inside = !outside(a);
        if (inside && !wasInside) start = edge(a, previous);
        if (!inside && wasInside) set.push_back({start, edge(previous, a)});
        wasInside = inside;
        previous = a;
    }
    // An interval still open at the end of the grid is closed at a = 0, that is f = 1.
    if (wasInside) set.push_back({start, 0});
    return set;
}

// The set is bounded, so an infinite estimate is never covered.
bool covers(const std::vector<std::pair<double, double>>& set, double a) {
    for (const auto& [lo, hi] : set)
        if (a >= lo && a <= hi) return true;
    return false;
}

class Enumeration {
public:
    Enumeration(const PooledAssay& assay, double f, StopToken stop)
        : m_assay(assay), m_maxima(assay), m_stop(std::move(stop)), m_y(assay.size(), 0) {
        m_reportSet = reportCoverageSet(assay, f);
        const std::size_t k = assay.size();
        m_laws.reserve(k);
        m_order.resize(k);
        m_best.resize(k);
        for (std::size_t i = 0; i < k; ++i) {
            m_laws.push_back(doseLaw(assay.dose[i], static_cast<int>(assay.tested[i]), f));
            const std::vector<double>& lp = m_laws[i].logProbability;
            std::vector<int>& order = m_order[i];
            for (int y = 0; y < static_cast<int>(lp.size()); ++y) order.push_back(y);
            // Most probable count first: visit relies on this order to leave its loop at the first
            // count that falls short.
            std::sort(order.begin(), order.end(),
                      [&](int x, int y) { return lp[static_cast<std::size_t>(x)] > lp[static_cast<std::size_t>(y)]; });
            m_best[i] = lp[static_cast<std::size_t>(order.front())];
        }
        // What the doses after each can add at most.
        m_rest.assign(k + 1, 0);
        // Summed from the last dose backwards; the extra entry of 0 at k lets the last dose read
        // m_rest[i + 1] like the others.
        for (std::size_t i = k; i-- > 0;) m_rest[i] = m_rest[i + 1] + m_best[i];
        m_wells = assay.wells();
    }

    // Needs at least one dose, since visit reads the first dose's order at once;
    // coverageEnumerable ensures it.
    bool run() {
        visit(0, 0, 0, 0);
        return !m_stopped;
    }

    DesignCoverage coverage() {
        DesignCoverage result;
        double kept = 0;
        for (const auto& [ratio, probability] : m_outcomes) kept += probability;
        result.leftOut = std::max(0.0, 1 - kept);
        result.report = m_reportCovered;
        // p(f; y): the probability of every outcome whose ratio is at most
        // y's (ties included); those with p <= 0.05 are a prefix in
        // increasing ratio.
        std::sort(m_outcomes.begin(), m_outcomes.end());
        // `through` runs ahead over ties, so tied outcomes are rejected together or not at all.
        // With ratios -3, -2, -2 and probabilities 0.03, 0.015, 0.015, the first has p = 0.03 and
        // is rejected; the second already has p = 0.06 and ends the loop, leaving 0.03 rejected.
        double rejected = 0, below = 0;
        std::size_t through = 0;
        for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
            while (through < m_outcomes.size() && m_outcomes[through].first <= m_outcomes[i].first + kTieTolerance)
                below += m_outcomes[through++].second;
            if (below > kIntervalLevel) break;
            rejected += m_outcomes[i].second;
        }
        // Outcomes left out of the walk count as not covered, here as in the report's figure.
        result.exact = kept - rejected;
        return result;
    }

private:
    void visit(std::size_t i, double logP, double logL, double responses) {
        if (m_stopped) return;
        const std::size_t k = m_assay.size();
        const std::vector<int>& order = m_order[i];
        const DoseLaw& law = m_laws[i];
        for (const int y : order) {
            const auto at = static_cast<std::size_t>(y);
            const double lp = logP + law.logProbability[at];
            // Even with the likeliest counts at all later doses this branch stays below the floor,
            // and later counts in the order are no likelier, so the loop ends. For example, lp =
            // -20 with a rest of -6 gives -26, under -25.33.
            if (lp + m_rest[i + 1] < kLogFloor) break;
            m_y[i] = y;
            if (i + 1 < k) {
                visit(i + 1, lp, logL + law.logLikelihood[at], responses + y);
                if (m_stopped) return;
                continue;
            }
            outcome(lp, logL + law.logLikelihood[at], responses + y);
            if (m_stopped) return;
        }
    }

    void outcome(double logP, double logL, double responses) {
        // Passing the work limit ends the walk just as a stop request does, so the caller gets no
        // partial coverage.
        if (static_cast<double>(++m_visited) > kCoverageWorkLimit || (m_visited % kStopCheckEvery == 0 && m_stop.stop_requested())) {
            m_stopped = true;
            return;
        }
        // The search starts from the last finite maximum, as successive outcomes mostly differ
        // only in the last dose's count. An infinite one is not carried over.
        const OutcomeMaximum maximum = m_maxima.find(m_y, m_start);
        if (std::isfinite(maximum.a)) m_start = maximum.a;
        const double probability = std::exp(logP);
        // The log-likelihood at f less its maximum for this outcome: the lower, the worse f fits,
        // which is why coverage sorts upwards.
        m_outcomes.push_back({logL - maximum.value, probability});
        // No response or every well responding: the report refuses the data.
        if (responses > 0 && responses < m_wells && covers(m_reportSet, maximum.a)) m_reportCovered += probability;
    }

    // Held by reference, so the assay must outlive the enumeration.
    const PooledAssay& m_assay;
    TabulatedMaxima m_maxima;
    StopToken m_stop;
    std::vector<double> m_y;
    std::vector<DoseLaw> m_laws;
    std::vector<std::vector<int>> m_order;
    std::vector<double> m_best, m_rest;
    std::vector<std::pair<double, double>> m_reportSet;
    std::vector<std::pair<double, double>> m_outcomes;  // (log ratio, probability)
    double m_wells = 0;
    double m_start = std::numeric_limits<double>::quiet_NaN();
    double m_reportCovered = 0;
    std::uint64_t m_visited = 0;
    bool m_stopped = false;
};

}  // namespace

// Bounds the work before any table is built, and refuses an assay without doses, which the walk
// could not start on.
bool coverageEnumerable(const PooledAssay& assay) {
    return assay.size() > 0 && assay.wells() <= kFigureWellLimit && assay.outcomeCount() <= kExactOutcomeLimit;
}

std::optional<DesignCoverage> designCoverage(const PooledAssay& assay, double f, StopToken stop) {
    if (!coverageEnumerable(assay) || stop.stop_requested()) return std::nullopt;
    Enumeration enumeration(assay, f, std::move(stop));
    if (!enumeration.run()) return std::nullopt;
    return enumeration.coverage();
}

}  // namespace titrex
