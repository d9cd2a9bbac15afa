#include "statistics/exact_goodness_of_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "statistics/outcome_sampling.h"
#include "statistics/outcome_tables.h"

namespace titrex {

namespace {

// The last doses' outcomes form one sorted list of at most this many,
// between these bounds: the square root of all outcomes balances the list
// against the partial outcomes that look it up.
constexpr double kFewestTailOutcomes = 16384;
constexpr double kMostTailOutcomes = 1048576;
// What the steps cost a budget, in its units (about a nanosecond): a
// partial outcome visited (or looked up in the tail), and each outcome of
// the tail as its list is made and sorted.
constexpr double kNodeCost = 25;
constexpr double kTailCostPerOutcome = 60;
// And each dose's draw of a sample.
constexpr double kDrawCostPerDose = 12;

// One dose's log-probabilities in decreasing order, with the probability of
// each and of all after it.
struct SortedDose {
    std::vector<double> logProbability;
    std::vector<double> probability;
    std::vector<double> massFrom;
    double entropy = 0;
    double outcomes = 0;
};

SortedDose sortedDose(const DoseLaw& law) {
    SortedDose sorted;
    sorted.logProbability = law.logProbability;
    std::sort(sorted.logProbability.begin(), sorted.logProbability.end(), std::greater<>());
    sorted.massFrom.resize(sorted.logProbability.size());
    sorted.probability.resize(sorted.logProbability.size());
    double mass = 0;
    for (std::size_t j = sorted.logProbability.size(); j-- > 0;) {
        const double p = sorted.probability[j] = std::exp(sorted.logProbability[j]);
        mass += p;
        sorted.massFrom[j] = mass;
        if (p > 0) sorted.entropy -= p * sorted.logProbability[j];
    }
    sorted.outcomes = static_cast<double>(sorted.logProbability.size());
    return sorted;
}

class BranchAndBound {
public:
    BranchAndBound(std::vector<SortedDose> heads, const std::vector<SortedDose>& tail, double threshold,
                   FigureBudget& budget)
        : m_heads(std::move(heads)), m_threshold(threshold), m_budget(budget) {
        // Every outcome of the last doses, in increasing log-probability,
        // with the probability of all up to each.
        m_tailLogProbability = {0};
        for (const SortedDose& dose : tail) {
            std::vector<double> combined;
            combined.reserve(m_tailLogProbability.size() * dose.logProbability.size());
            for (const double before : m_tailLogProbability)
                for (const double own : dose.logProbability) combined.push_back(before + own);
            m_tailLogProbability = std::move(combined);
        }
        std::sort(m_tailLogProbability.begin(), m_tailLogProbability.end());
        m_tailMassUpTo.resize(m_tailLogProbability.size() + 1);
        for (std::size_t j = 0; j < m_tailLogProbability.size(); ++j)
            m_tailMassUpTo[j + 1] = m_tailMassUpTo[j] + std::exp(m_tailLogProbability[j]);
        // About one bucket per outcome, each holding the outcomes from its
        // start up to the next one's.
        const double span = m_tailLogProbability.back() - m_tailLogProbability.front();
        const std::size_t buckets = m_tailLogProbability.size();
        m_bucketsPerUnit = span > 0 ? static_cast<double>(buckets) / span : 0;
        m_bucketStart.resize(buckets + 2);
        for (std::size_t b = 0, j = 0; b < m_bucketStart.size(); ++b) {
            const double start = m_tailLogProbability.front() + static_cast<double>(b) / m_bucketsPerUnit;
            while (j < m_tailLogProbability.size() && m_tailLogProbability[j] < start) ++j;
            m_bucketStart[b] = static_cast<std::uint32_t>(j);
        }
        // The most and least likely completions from each dose on.
        m_mostFrom.assign(m_heads.size() + 1, m_tailLogProbability.back());
        m_leastFrom.assign(m_heads.size() + 1, m_tailLogProbability.front());
        for (std::size_t k = m_heads.size(); k-- > 0;) {
            m_mostFrom[k] = m_mostFrom[k + 1] + m_heads[k].logProbability.front();
            m_leastFrom[k] = m_leastFrom[k + 1] + m_heads[k].logProbability.back();
        }
    }

    std::optional<double> run() {
        if (!m_budget.spend(kTailCostPerOutcome * static_cast<double>(m_tailLogProbability.size())))
            return std::nullopt;
        visit(0, 0, 1);
        if (m_exceeded) return std::nullopt;
        return std::min(m_total, 1.0);
    }

private:
    // A partial outcome of the first k doses with log-probability s and
    // probability mass.
    void visit(std::size_t k, double s, double mass) {
        if (!m_budget.spend(kNodeCost)) {
            m_exceeded = true;
            return;
        }
        if (s + m_mostFrom[k] <= m_threshold) {
            m_total += mass;
            return;
        }
        if (s + m_leastFrom[k] > m_threshold) return;
        if (k == m_heads.size()) {
            m_total += mass * m_tailMassUpTo[tailCountUpTo(m_threshold - s)];
            return;
        }
        const SortedDose& dose = m_heads[k];
        const bool lastHead = k + 1 == m_heads.size();
        for (std::size_t j = 0; j < dose.logProbability.size(); ++j) {
            const double child = s + dose.logProbability[j];
            // In decreasing order: from here on every completion counts.
            if (child + m_mostFrom[k + 1] <= m_threshold) {
                m_total += mass * dose.massFrom[j];
                return;
            }
            if (child + m_leastFrom[k + 1] > m_threshold) continue;
            if (lastHead) {
                if (!m_budget.spend(kNodeCost)) {
                    m_exceeded = true;
                    return;
                }
                m_total += mass * dose.probability[j] * m_tailMassUpTo[tailCountUpTo(m_threshold - child)];
                continue;
            }
            visit(k + 1, child, mass * dose.probability[j]);
            if (m_exceeded) return;
        }
    }

    // How many tail outcomes have a log-probability of at most x: the
    // bucket of x gives the range to bisect, so that a lookup touches a few
    // cache lines of a list too long for the cache.
    std::size_t tailCountUpTo(double x) const {
        const std::vector<double>& tail = m_tailLogProbability;
        if (!(x >= tail.front())) return 0;
        if (x >= tail.back()) return tail.size();
        // Outcomes of probability 0 (a dose's chances underflow) put -inf at
        // the tail's start, which no bucket measures from: the whole tail
        // is bisected then.
        const double offset = (x - tail.front()) * m_bucketsPerUnit;
        auto first = tail.begin(), last = tail.end();
        if (offset >= 0 && offset < static_cast<double>(m_bucketStart.size())) {
            const auto bucket = static_cast<std::size_t>(offset);
            first = tail.begin() + m_bucketStart[std::min(bucket, m_bucketStart.size() - 2)];
            last = tail.begin() + m_bucketStart[std::min(bucket + 1, m_bucketStart.size() - 1)];
        }
        auto at = static_cast<std::size_t>(std::upper_bound(first, last, x) - tail.begin());
        // The bucket's ends are rounded too: a neighbour's outcome an ulp
        // across is still counted right.
        while (at > 0 && tail[at - 1] > x) --at;
        while (at < tail.size() && tail[at] <= x) ++at;
        return at;
    }

    std::vector<SortedDose> m_heads;
    std::vector<double> m_tailLogProbability, m_tailMassUpTo;
    std::vector<std::uint32_t> m_bucketStart;
    double m_bucketsPerUnit = 0;
    std::vector<double> m_mostFrom, m_leastFrom;
    double m_threshold;
    FigureBudget& m_budget;
    double m_total = 0;
    bool m_exceeded = false;
};

}  // namespace

std::optional<double> exactGoodnessOfFitP(const PooledAssay& assay, double f, FigureBudget& budget) {
    if (assay.size() == 0 || !countsWithin(assay, kLawLimit)) return std::nullopt;
    std::vector<SortedDose> doses;
    double threshold = kTieTolerance;
    for (std::size_t i = 0; i < assay.size(); ++i) {
        const DoseLaw law = doseLaw(assay.dose[i], static_cast<int>(assay.tested[i]), f);
        threshold += law.logProbability[static_cast<std::size_t>(assay.responding[i])];
        doses.push_back(sortedDose(law));
    }
    // The most concentrated doses first, where few partial outcomes stay
    // open; the most spread out ones, up to kTailOutcomes outcomes, last.
    std::sort(doses.begin(), doses.end(),
              [](const SortedDose& x, const SortedDose& y) { return x.entropy < y.entropy; });
    const double tailLimit = std::clamp(std::exp(assay.logOutcomeCount() / 2), kFewestTailOutcomes, kMostTailOutcomes);
    std::size_t split = doses.size() - 1;
    for (double outcomes = doses.back().outcomes; split > 0 && outcomes * doses[split - 1].outcomes <= tailLimit;)
        outcomes *= doses[--split].outcomes;
    const std::vector<SortedDose> tail(doses.begin() + static_cast<std::ptrdiff_t>(split), doses.end());
    doses.resize(split);
    return BranchAndBound(std::move(doses), tail, threshold, budget).run();
}

std::optional<SampledProbability> sampledGoodnessOfFitP(const PooledAssay& assay, double f, int samples,
                                                        std::uint64_t seed, FigureBudget& budget) {
    if (assay.size() == 0 || samples <= 0 || !countsWithin(assay, kLawLimit)) return std::nullopt;
    std::vector<DoseLaw> laws;
    double threshold = kTieTolerance;
    for (std::size_t i = 0; i < assay.size(); ++i) {
        laws.push_back(doseLaw(assay.dose[i], static_cast<int>(assay.tested[i]), f));
        threshold += laws.back().logProbability[static_cast<std::size_t>(assay.responding[i])];
    }
    OutcomeSampler sampler(laws, seed);
    const double drawCost = kDrawCostPerDose * static_cast<double>(laws.size());
    int counted = 0;
    for (int n = 0; n < samples; ++n) {
        if (!budget.spend(drawCost)) return std::nullopt;
        double logProbability = 0;
        for (std::size_t i = 0; i < laws.size(); ++i) logProbability += laws[i].logProbability[sampler.draw(i)];
        if (logProbability <= threshold) ++counted;
    }
    const double p = static_cast<double>(counted) / samples;
    return SampledProbability{p, std::sqrt(p * (1 - p) / samples)};
}

}  // namespace titrex
