/*
 * Turns the dose rows of several analyses into one comparison: figures for each analysis, a test
 * for each pair, and one test over all of them. The analyses are fitted first, and their unbounded
 * maxima are then reused by every pair, so a pair adds only the fit of its pooled rows and the
 * interval of its ratio. Holm's adjustment comes last because it needs the p of every pair.
 * Untested pairs carry NaN through it.
 */
#include "statistics/group_comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/dose_totals.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/holm_adjustment.h"
#include "statistics/one_sided_bound.h"
#include "statistics/profile_interval.h"
#include "statistics/ratio_interval.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

namespace {

GroupFigures figuresOf(std::span<const WeightedRow> rows) {
    GroupFigures figures;
    figures.maximum = groupMaximum(rows);
    switch (figures.maximum.outcomes) {
    case WellOutcomes::kNoResponses: figures.oneSidedBound95 = upperProportionWithoutResponses(rows); break;
    case WellOutcomes::kAllResponding: figures.oneSidedBound95 = lowerProportionAllResponding(rows); break;
    case WellOutcomes::kMixed: {
        // The unbounded maximum may lie above f = 1, so the bounded fit starts at ln f = 0 at
        // most: a = 0.3 starts at 0, a = -2 at -2.
        const double start = std::min(figures.maximum.a, 0.0);
        const Likelihood bounded = singleHitMaximum(rows, std::span(&start, 1));
        figures.proportion = std::exp(bounded.a);
        const ProfileInterval interval = profileLikelihoodInterval(rows, bounded);
        figures.profileLikelihood95 = {std::exp(interval.lowerLogProportion), std::exp(interval.upperLogProportion),
                                       interval.upperAtProportionOne};
        break;
    }
    }
    return figures;
}

// `groups` must already hold the figures of both indices. The ratio comes from the unbounded
// maxima, so it can differ from the quotient of the two reported proportions.
PairFigures pairOf(std::span<const std::vector<WeightedRow>> analyses, const std::vector<GroupFigures>& groups,
                   std::size_t first, std::size_t second) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN replaces the struct's defaults, so an early return cannot pass off p = 1 as a result.
    PairFigures pair{first, second, PairStatus::kTested, nan, nan, nan, nan, nan, nan};
    const GroupMaximum& one = groups[first].maximum;
    const GroupMaximum& other = groups[second].maximum;
    // Only two analyses at the same extreme stop here; none responding against all responding is
    // still tested.
    if (one.outcomes == other.outcomes && one.outcomes == WellOutcomes::kNoResponses) {
        pair.status = PairStatus::kNoResponsesInEither;
        return pair;
    }
    if (one.outcomes == other.outcomes && one.outcomes == WellOutcomes::kAllResponding) {
        pair.status = PairStatus::kAllRespondingInBoth;
        return pair;
    }
    // A dose used in both analyses occurs twice after joining, so the rows are totalled again
    // before the common fit.
    std::vector<WeightedRow> pooled(analyses[first].begin(), analyses[first].end());
    pooled.insert(pooled.end(), analyses[second].begin(), analyses[second].end());
    pooled = totalsByDose(pooled);
    const double starts[] = {one.a, other.a};
    const Likelihood common = commonMaximum(pooled, starts);
    // Twice the log-likelihood lost by sharing one proportion: maxima of -10 and -12 against -25
    // in common give 6. Rounding could push equal fits just below 0, hence the clamp.
    const double chiSquare = std::max(0.0, 2 * (one.value + other.value - common.value));
    const RatioInterval interval = profileRatioInterval(analyses[first], one, analyses[second], other);
    if (!std::isfinite(chiSquare) || std::isnan(interval.lowerLogRatio) || std::isnan(interval.upperLogRatio)) {
        pair.status = PairStatus::kNoMaximum;
        return pair;
    }
    // A maximum at an end of the line makes the ratio 0 or +inf.
    pair.ratio = std::exp(one.a - other.a);
    // Infinite log ends are valid and become 0 or +inf here.
    pair.lowerRatio95 = std::exp(interval.lowerLogRatio);
    pair.upperRatio95 = std::exp(interval.upperLogRatio);
    pair.chiSquare = chiSquare;
    pair.p = exactChiSquareP(chiSquare, 1);
    return pair;
}

}  // namespace

std::string_view pairStatusReason(PairStatus status) {
    switch (status) {
    case PairStatus::kTested: return {};
    case PairStatus::kNoResponsesInEither:
        return "no well of either analysis responded, so their data say nothing of the ratio";
    case PairStatus::kAllRespondingInBoth:
        return "every well of both analyses responded, so their data say nothing of the ratio";
    case PairStatus::kNoMaximum: return "the maximum of the likelihood could not be found";
    }
    return {};
}

GroupComparison compareGroups(std::span<const std::vector<WeightedRow>> analyses) {
    GroupComparison comparison;
    comparison.analyses.reserve(analyses.size());
    for (const std::vector<WeightedRow>& rows : analyses) comparison.analyses.push_back(figuresOf(rows));
    for (std::size_t first = 0; first < analyses.size(); ++first)
        for (std::size_t second = first + 1; second < analyses.size(); ++second)
            comparison.pairs.push_back(pairOf(analyses, comparison.analyses, first, second));

    std::vector<double> p;
    p.reserve(comparison.pairs.size());
    // NaN pairs keep their place but do not count: p of 0.01, NaN and 0.04 become 0.02, NaN and
    // 0.04, so index i still matches its pair.
    for (const PairFigures& pair : comparison.pairs) p.push_back(pair.p);
    const std::vector<double> adjusted = holmAdjusted(p);
    for (std::size_t i = 0; i < comparison.pairs.size(); ++i) comparison.pairs[i].holmP = adjusted[i];

    comparison.overall = testCommonProportion(analyses);
    return comparison;
}

}  // namespace titrex
