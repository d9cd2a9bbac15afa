#include "engine/estimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/fit_tests.h"
#include "engine/likelihood_maximum.h"
#include "engine/run_time_error.h"

namespace titrex {

namespace {

// Replicate rows share their doses and their counts. The sums of a pass
// run over the distinct (dose, counts) rows, each weighted by how often it
// occurs: the same totals up to the order of the additions. Where doses
// repeat, each distinct dose is evaluated once a pass.

// What depends on a group's counts only.
struct CountTerms {
    double p;           // observed response fraction
    double lnP;         // ln p, for rows with responses
    double lnFailures;  // ln((T - R) / T), for rows with non-responders
};

// What a pass needs of one dose at the current intercept.
struct DoseTerms {
    double expEta;  // exp(a + x)
    double mu;      // fitted response probability
    bool inside;    // 0 < mu < 1
    double g;       // d eta / d mu, where inside
    double w;       // per-well weight
    double lnMu;
    double pearsonScale;  // 1 / (mu (1 - mu)) where inside, else 0
};

// The rows of the same dose and counts, each group once with how many rows
// it stands for, in the order they first occur. A million distinct rows
// keep 64 bytes each here.
struct Groups {
    std::vector<WeightedRow> rows;  // dose, ln dose, counts, multiplicity
    // Where rows repeat: each group's counts among the distinct counts and
    // its dose among the distinct doses, and the terms of those. When every
    // row is a group of its own, counts[i] belongs to group i and the doses
    // are worked out group by group.
    std::vector<std::uint32_t> countOf, doseOf;
    std::vector<CountTerms> counts;
    std::vector<double> doses, logDoses;
    std::vector<DoseTerms> doseTerms;
    double start = 0;  // the start value of the passes
};

// Safeguarded passes that nobody granted: a backstop far beyond the few
// tens at most that the search needs (its steps shrink or its interval halves).
constexpr int kSearchPassLimit = 1000;

// However many passes are granted, the pass count stays a 32-bit integer.
constexpr int kMostPasses = std::numeric_limits<int>::max();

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
// with the number of distinct keys, not with the rows. It halves the fit of
// replicate rows against std::unordered_map (BM_FitSingleHit), and a sort
// alone takes ten times the whole fit.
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

// The empirical complementary log-log value of the start; the 0.5
// corrections keep it finite for rows of 0 or all responses.
double startTerm(double r, double t) {
    const double q = r == 0 ? 0.5 / t : r == t ? (r - 0.5) / t : r / t;
    return checkedLog(-checkedLog(1 - q));
}

CountTerms countTerms(double r, double t) {
    const double p = r / t;
    return {p, r > 0 ? std::log(p) : 0, r < t ? std::log((t - r) / t) : 0};
}

// Whether the first rows already hold more than a few distinct doses, so
// that looking rows up would cost more than it saves: grouping rows whose
// doses all differ makes their fit take almost four times as long
// (BM_FitSingleHitDistinctDoses).
bool mostlyDistinctDoses(const DilutionSet& set) {
    const std::size_t sample = std::min<std::size_t>(set.rows.size(), 256);
    if (sample < 64) return false;
    DistinctIndex seen;
    std::uint32_t distinct = 0;
    for (std::size_t i = 0; i < sample; ++i)
        if (seen.find(bitsOf(set.rows[i].dose), 0) == distinct) ++distinct;
    return 4 * distinct > sample;
}

// Takes the set's rows: once grouped they are no longer needed, and a
// million of them would otherwise stay beside their groups. The start value
// is the mean over the rows of y - x, summed group by group.
Groups groupRows(DilutionSet set) {
    Groups groups;
    const std::size_t rowCount = set.rows.size();
    double sumY = 0, sumX = 0;
    if (mostlyDistinctDoses(set)) {
        // Nothing to share: each row is a group of its own.
        groups.rows.reserve(rowCount);
        for (const DilutionRow& row : set.rows) {
            const double y = startTerm(row.responses, row.tested);
            groups.rows.push_back({row.dose, checkedLog(row.dose), row.responses, row.tested, 1});
            sumY += groups.rows.back().multiplicity * y;
            sumX += groups.rows.back().multiplicity * groups.rows.back().logDose;
        }
        set = DilutionSet();
        groups.counts.reserve(rowCount);
        for (const WeightedRow& row : groups.rows) groups.counts.push_back(countTerms(row.responses, row.tested));
    } else {
        std::vector<double> startTerms;  // per distinct counts
        DistinctIndex countIndex, doseIndex, groupIndex;
        for (const DilutionRow& row : set.rows) {
            const std::uint32_t group = groupIndex.find(bitsOf(row.dose), bitsOf(row.responses), bitsOf(row.tested));
            if (group == groups.rows.size()) {
                const std::uint32_t count = countIndex.find(bitsOf(row.responses), bitsOf(row.tested));
                const std::uint32_t dose = doseIndex.find(bitsOf(row.dose), 0);
                if (count == groups.counts.size()) {
                    startTerms.push_back(startTerm(row.responses, row.tested));
                    groups.counts.push_back(countTerms(row.responses, row.tested));
                }
                if (dose == groups.doses.size()) {
                    groups.doses.push_back(row.dose);
                    groups.logDoses.push_back(checkedLog(row.dose));
                }
                groups.rows.push_back({row.dose, groups.logDoses[dose], row.responses, row.tested, 0});
                groups.countOf.push_back(count);
                groups.doseOf.push_back(dose);
            }
            groups.rows[group].multiplicity += 1;
        }
        set = DilutionSet();
        groups.doseTerms.resize(groups.doses.size());
        for (std::size_t i = 0; i < groups.rows.size(); ++i) {
            sumY += groups.rows[i].multiplicity * startTerms[groups.countOf[i]];
            sumX += groups.rows[i].multiplicity * groups.rows[i].logDose;
        }
    }
    groups.start = checkedFinite((sumY - sumX) / static_cast<double>(rowCount));
    return groups;
}

// exp(2 eta) is the square of exp(eta), ln(1 - mu) is -exp(eta) and
// exp(exp(eta)) - 1 is mu / (1 - mu); exp(eta) itself is exp(a) times the
// dose while exp(a) is a normal number. That leaves one exponential and one
// logarithm a dose.
struct Intercept {
    explicit Intercept(double value) : a(value), proportion(std::exp(value)), scaleDoses(proportion > 1e-290) {}
    double a, proportion;
    bool scaleDoses;
};

DoseTerms doseTermsAt(double dose, double x, const Intercept& at) {
    DoseTerms d;
    const double eta = at.a + x;
    d.expEta = at.scaleDoses ? checkedFinite(at.proportion * dose) : checkedExp(eta);
    const double survive = std::exp(-d.expEta);
    d.mu = 1 - survive;
    d.inside = d.mu > 0 && d.mu < 1;
    d.g = d.inside ? 1 / ((1 - d.mu) * d.expEta) : 0;
    d.w = (eta > -20 && eta <= 5) ? d.expEta * d.expEta * survive / d.mu : 0;
    d.lnMu = d.mu > 0 ? std::log(d.mu) : 0;
    d.pearsonScale = d.inside ? 1 / (d.mu * (1 - d.mu)) : 0;
    return d;
}

PassTotals runPass(Groups& groups, double a) {
    const Intercept at(a);
    const bool shared = !groups.doseOf.empty();  // and so are the counts
    if (shared)
        for (std::size_t i = 0; i < groups.doses.size(); ++i)
            groups.doseTerms[i] = doseTermsAt(groups.doses[i], groups.logDoses[i], at);
    PassTotals totals;
    for (std::size_t i = 0; i < groups.rows.size(); ++i) {
        const WeightedRow& row = groups.rows[i];
        const CountTerms& c = groups.counts[shared ? groups.countOf[i] : i];
        const DoseTerms d = shared ? groups.doseTerms[groups.doseOf[i]] : doseTermsAt(row.dose, row.logDose, at);
        const double k = row.multiplicity;
        const double x = row.logDose;
        const double eta = a + x;
        const double z = d.inside ? (c.p - d.mu) * d.g + eta : eta;
        totals.sw += k * (d.w * row.tested);
        totals.swz += k * ((z - x) * d.w * row.tested);

        // Rows without responses (or without failures) have a 0 factor and a
        // 0 logarithm, so both terms can be added without a branch on the
        // counts.
        const double failures = row.tested - row.responses;
        double deviance = 0;
        if (d.inside) {
            deviance = row.responses * (c.lnP - d.lnMu) + failures * (c.lnFailures + d.expEta);
        } else {
            if (row.responses != 0) deviance += d.mu == 0 ? kInfiniteDevianceTerm : row.responses * (c.lnP - d.lnMu);
            if (failures != 0) deviance += d.mu == 1 ? kInfiniteDevianceTerm : failures * (c.lnFailures + d.expEta);
        }
        totals.deviance += k * deviance;
        const double residual = c.p - d.mu;
        totals.pearson += k * (row.tested * residual * residual * d.pearsonScale);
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

std::optional<AnalysisResult> fitSingleHit(DilutionSet set, const MorePassesQuestion& askForMorePasses) {
    const std::size_t rowCount = set.rows.size();
    Groups groups = groupRows(std::move(set));
    double a = groups.start;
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
        last = runPass(groups, a);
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
        granted = remaining = std::min(more, kMostPasses - passes);
        break;
    }

    const auto passesResult = [&] {
        const double seLog = last.sw != 0 ? std::sqrt(checkedDivide(1, last.sw)) : 1;
        return resultOf(passes, converged, false, rowCount, a, seLog, last.pearson, deviance);
    };
    if (granted == 0 && !converged) return passesResult();  // the user ended the passes
    const std::span<const WeightedRow> weighted = groups.rows;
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
            if (more < 0 || passes == kMostPasses) {  // the count cannot go higher
                converged = false;
                break;
            }
            remaining = std::min(more, kMostPasses - passes);
        }
        search.pass();
        ++passes;
        if (granted > 0) --remaining;
    }
    const Likelihood& at = search.current();
    const PassTotals totals = runPass(groups, at.a);
    const double seLog = at.fisher > 0 ? std::sqrt(checkedDivide(1, at.fisher)) : 1;
    return resultOf(passes, converged, true, rowCount, at.a, seLog, totals.pearson, 2 * totals.deviance);
}

}  // namespace titrex
