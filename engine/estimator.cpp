#include "engine/estimator.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/fit_tests.h"
#include "engine/likelihood_maximum.h"
#include "engine/run_time_error.h"

namespace titrex {

namespace {

// Replicate rows share their doses and their counts. Every distinct dose
// and every distinct pair of counts is evaluated once, and the sums of a
// pass run over the distinct (dose, counts) rows, each weighted by how often
// it occurs: the same totals up to the order of the additions.

// What depends on a row's counts only.
struct CountTerms {
    double p;  // observed response fraction
    double responses;
    double tested;
    double lnP;         // ln p, for rows with responses
    double lnFailures;  // ln((T - R) / T), for rows with non-responders
    double y;           // empirical complementary log-log value, for the start
};

// What a pass needs of one dose at the current intercept.
struct DoseTerms {
    double dose;
    double x;  // ln dose
    double expEta;  // exp(a + x)
    double mu;      // fitted response probability
    bool inside;    // 0 < mu < 1
    double g;       // d eta / d mu, where inside
    double w;       // per-well weight
    double lnMu;
    double pearsonScale;  // 1 / (mu (1 - mu)) where inside, else 0
};

// Rows of the same dose and counts, and how many there are.
struct RowGroup {
    std::uint32_t counts, dose;
    double multiplicity;
};

// Safeguarded passes that nobody granted: a backstop far beyond the few
// tens at most that the search needs (its steps shrink or its interval halves).
constexpr int kSearchPassLimit = 1000;

struct PassTotals {
    double sw = 0;   // Fisher information for a
    double swz = 0;  // sum of (z - x) w T
    double deviance = 0;
    double pearson = 0;
};

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Distinct keys in order of first appearance: open addressing that grows
// with the number of distinct keys, not with the rows.
class DistinctIndex {
public:
    DistinctIndex() : m_slots(64) {}

    // The index of the key, a new one when it is new.
    std::uint32_t find(std::uint64_t first, std::uint64_t second, std::uint64_t third = 0) {
        const Key key{first, second, third};
        for (std::size_t i = slotFor(key);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                slot = {key, m_count++, true};
                if (2 * m_count > m_slots.size()) grow();
                return m_count - 1;
            }
            if (slot.key.first == key.first && slot.key.second == key.second && slot.key.third == key.third)
                return slot.index;
        }
    }

private:
    struct Key {
        std::uint64_t first, second, third;
    };
    struct Slot {
        Key key{};
        std::uint32_t index = 0;
        bool used = false;
    };

    std::size_t slotFor(const Key& key) const {
        // The top bits of a Fibonacci hash: doubles such as 100.0 have all
        // their low bits zero, and so has the low part of their product.
        const std::uint64_t mixed =
            (key.first ^ (key.second * 0xC2B2AE3D27D4EB4Full) ^ (key.third * 0x165667B19E3779F9ull)) *
            0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed >> m_shift);
    }

    void grow() {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        --m_shift;
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = slotFor(slot.key);
            while (m_slots[i].used) i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    int m_shift = 58;  // 64 - log2 of the slot count
    std::uint32_t m_count = 0;
};

CountTerms countTerms(double r, double t) {
    const double p = r / t;
    // the 0.5 corrections keep the start finite for rows of 0 or all responses
    const double q = r == 0 ? 0.5 / t : r == t ? (r - 0.5) / t : p;
    return {p, r, t, r > 0 ? std::log(p) : 0, r < t ? std::log((t - r) / t) : 0, checkedLog(-checkedLog(1 - q))};
}

DoseTerms doseTerms(double dose) { return {dose, checkedLog(dose), 0, 0, false, 0, 0, 0, 0}; }

// Whether the first rows already hold more than a few distinct doses, so
// that looking rows up would cost more than it saves.
bool mostlyDistinctDoses(const DilutionSet& set) {
    const std::size_t sample = std::min<std::size_t>(set.rows.size(), 256);
    if (sample < 64) return false;
    DistinctIndex seen;
    std::uint32_t distinct = 0;
    for (std::size_t i = 0; i < sample; ++i)
        if (seen.find(bitsOf(set.rows[i].dose), 0) == distinct) ++distinct;
    return 4 * distinct > sample;
}

double startValue(const std::vector<RowGroup>& groups, const std::vector<CountTerms>& counts,
                  const std::vector<DoseTerms>& doses, std::size_t rowCount) {
    double sumY = 0, sumX = 0;
    for (const RowGroup& group : groups) {
        sumY += group.multiplicity * counts[group.counts].y;
        sumX += group.multiplicity * doses[group.dose].x;
    }
    return checkedFinite((sumY - sumX) / static_cast<double>(rowCount));
}

// exp(2 eta) is the square of exp(eta), ln(1 - mu) is -exp(eta) and
// exp(exp(eta)) - 1 is mu / (1 - mu); exp(eta) itself is exp(a) times the
// dose while exp(a) is a normal number. That leaves one exponential and one
// logarithm a dose.
void evaluateDoses(std::vector<DoseTerms>& doses, double a) {
    const double proportion = std::exp(a);
    const bool scaleDoses = proportion > 1e-290;
    for (DoseTerms& d : doses) {
        const double eta = a + d.x;
        d.expEta = scaleDoses ? checkedFinite(proportion * d.dose) : checkedExp(eta);
        const double survive = std::exp(-d.expEta);
        d.mu = 1 - survive;
        d.inside = d.mu > 0 && d.mu < 1;
        d.g = d.inside ? 1 / ((1 - d.mu) * d.expEta) : 0;
        d.w = (eta > -20 && eta <= 5) ? d.expEta * d.expEta * survive / d.mu : 0;
        d.lnMu = d.mu > 0 ? std::log(d.mu) : 0;
        d.pearsonScale = d.inside ? 1 / (d.mu * (1 - d.mu)) : 0;
    }
}

PassTotals runPass(const std::vector<RowGroup>& groups, const std::vector<CountTerms>& counts,
                   std::vector<DoseTerms>& doses, double a) {
    evaluateDoses(doses, a);
    PassTotals totals;
    for (const RowGroup& group : groups) {
        const CountTerms& c = counts[group.counts];
        const DoseTerms& d = doses[group.dose];
        const double k = group.multiplicity;
        const double eta = a + d.x;
        const double z = d.inside ? (c.p - d.mu) * d.g + eta : eta;
        totals.sw += k * (d.w * c.tested);
        totals.swz += k * ((z - d.x) * d.w * c.tested);

        // Rows without responses (or without failures) have a 0 factor and a
        // 0 logarithm, so both terms can be added without a branch on the
        // counts.
        const double failures = c.tested - c.responses;
        double deviance = 0;
        if (d.inside) {
            deviance = c.responses * (c.lnP - d.lnMu) + failures * (c.lnFailures + d.expEta);
        } else {
            if (c.responses != 0) deviance += d.mu == 0 ? kInfiniteDevianceTerm : c.responses * (c.lnP - d.lnMu);
            if (failures != 0) deviance += d.mu == 1 ? kInfiniteDevianceTerm : failures * (c.lnFailures + d.expEta);
        }
        totals.deviance += k * deviance;
        const double residual = c.p - d.mu;
        totals.pearson += k * (c.tested * residual * residual * d.pearsonScale);
    }
    checkedFinite(totals.sw);
    checkedFinite(totals.swz);
    checkedFinite(totals.deviance);
    checkedFinite(totals.pearson);
    return totals;
}

// Where the passes met the convergence test: whether a Newton step on the
// exact score from their estimate stays within 0.001 (a tenth of a percent of
// the proportion). Rows outside the weighted range can freeze the deviance
// far from the maximum; where all of them are outside, a = 0 and seLog = 1
// are stand-ins, not an estimate.
bool isAtMaximum(std::span<const WeightedRow> rows, double a, const PassTotals& last) {
    if (last.sw == 0) return false;
    const Likelihood at = evaluateLikelihood(rows, std::min(a, 0.0), false);
    if (!(at.observed > 0) || !(at.fisher > 0)) return false;
    return std::fabs(newtonTarget(at) - a) <= 0.001;
}

AnalysisResult resultOf(int passes, bool converged, bool safeguarded, std::size_t rowCount, double a, double seLog,
                        double pearson, double deviance) {
    AnalysisResult result;
    result.passes = passes;
    result.converged = converged;
    result.safeguarded = safeguarded;
    result.rows = static_cast<int>(rowCount);
    result.logProportion = a;
    result.proportion = checkedExp(a);
    result.seLog = seLog;
    result.proportionMinus1SE = checkedExp(a - seLog);
    result.proportionPlus1SE = checkedExp(a + seLog);
    result.lowerProportion95 = checkedExp(a - 1.96 * seLog);
    result.upperProportion95 = checkedExp(a + 1.96 * seLog);
    result.pearsonChiSquare = pearson;
    result.devianceChiSquare = deviance;
    computeFitTests(result);
    return result;
}

}  // namespace

std::optional<AnalysisResult> fitSingleHit(const DilutionSet& set, const MorePassesQuestion& askForMorePasses) {
    std::vector<CountTerms> counts;
    std::vector<DoseTerms> doses;
    std::vector<RowGroup> groups;
    if (mostlyDistinctDoses(set)) {
        // Nothing to share: each row is a group of its own.
        for (const DilutionRow& row : set.rows) {
            const auto index = static_cast<std::uint32_t>(groups.size());
            counts.push_back(countTerms(row.responses, row.tested));
            doses.push_back(doseTerms(row.dose));
            groups.push_back({index, index, 1});
        }
    } else {
        DistinctIndex countIndex, doseIndex, groupIndex;
        for (const DilutionRow& row : set.rows) {
            const std::uint32_t group =
                groupIndex.find(bitsOf(row.dose), bitsOf(row.responses), bitsOf(row.tested));
            if (group == groups.size()) {
                const std::uint32_t count = countIndex.find(bitsOf(row.responses), bitsOf(row.tested));
                const std::uint32_t dose = doseIndex.find(bitsOf(row.dose), 0);
                if (count == counts.size()) counts.push_back(countTerms(row.responses, row.tested));
                if (dose == doses.size()) doses.push_back(doseTerms(row.dose));
                groups.push_back({count, dose, 0});
            }
            groups[group].multiplicity += 1;
        }
    }

    const std::size_t rowCount = set.rows.size();
    double a = startValue(groups, counts, doses, rowCount);
    std::vector<double> seen{a};  // every estimate, for the search to start from the best
    seen.reserve(kDefaultPasses + 1);
    int passes = 0;
    int remaining = kDefaultPasses;
    double deviance = 0;
    bool converged = false;
    int granted = 0;
    PassTotals last;
    for (;;) {
        ++passes;
        last = runPass(groups, counts, doses, a);
        const double previousDeviance = deviance;
        deviance = 2 * last.deviance;
        const double previousA = a;
        a = last.sw != 0 ? last.swz / last.sw : 0;
        if (a > 0) a = previousA / 2;  // a proportion above 1: step back halfway
        checkedFinite(a);
        seen.push_back(a);
        if (std::fabs(checkedDivide(deviance - previousDeviance, deviance + 1)) < 1e-7) {
            converged = true;
            break;
        }
        if (--remaining > 0) continue;
        const int more = askForMorePasses(passes);
        if (more == 0) return std::nullopt;
        if (more < 0) break;
        granted = remaining = more;
        break;
    }

    const auto passesResult = [&] {
        const double seLog = last.sw != 0 ? std::sqrt(checkedDivide(1, last.sw)) : 1;
        return resultOf(passes, converged, false, rowCount, a, seLog, last.pearson, deviance);
    };
    if (granted == 0 && !converged) return passesResult();  // the user ended the passes
    std::vector<WeightedRow> weighted;
    weighted.reserve(groups.size());
    for (const RowGroup& group : groups) {
        const DoseTerms& d = doses[group.dose];
        const CountTerms& c = counts[group.counts];
        weighted.push_back({d.dose, d.x, c.responses, c.tested, group.multiplicity});
    }
    if (granted == 0 && isAtMaximum(weighted, a, last)) return passesResult();

    // The passes stopped away from the maximum, or the user granted more:
    // safeguarded passes take over, asking again only where passes were granted.
    MaximumSearch search(weighted, seen);
    converged = true;
    for (int safeguarded = 0; !search.done(); ++safeguarded) {
        if (granted == 0 && safeguarded == kSearchPassLimit) break;
        if (granted > 0 && remaining == 0) {
            const int more = askForMorePasses(passes);
            if (more == 0) return std::nullopt;
            if (more < 0) {
                converged = false;
                break;
            }
            remaining = more;
        }
        search.pass();
        ++passes;
        if (granted > 0) --remaining;
    }
    const Likelihood& at = search.current();
    const PassTotals totals = runPass(groups, counts, doses, at.a);
    const double seLog = at.fisher > 0 ? std::sqrt(checkedDivide(1, at.fisher)) : 1;
    return resultOf(passes, converged, true, rowCount, at.a, seLog, totals.pearson, 2 * totals.deviance);
}

}  // namespace titrex
