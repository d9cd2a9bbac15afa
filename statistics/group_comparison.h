#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "engine/likelihood_maximum.h"
#include "statistics/beyond_report.h"
#include "statistics/common_proportion.h"

namespace titrex {

// Several analyses compared as groups, as a lab compares treated with
// control: each one's proportion with its 95% interval, every pair's ratio
// with its 95% interval and the likelihood-ratio test of the pair sharing
// one proportion (with Holm's adjustment over the pairs), and the test that
// all share one. The figures every skin shows of a comparison, from one
// computation.

// One analysis. For mixed wells the estimate over f <= 1, the bound of
// every reported estimate, with its profile-likelihood 95% interval (as
// `titrex analyze --json` gives them); for no responses or every well
// responding the exact one-sided 95% bound instead. `maximum` is the
// maximum over every f that the tests and the ratios use.
struct GroupFigures {
    GroupMaximum maximum;
    double proportion = 0;                   // mixed wells
    ProportionInterval profileLikelihood95;  // mixed wells
    double oneSidedBound95 = 0;              // no responses: the upper bound; every well responding: the lower
};

enum class PairStatus {
    kTested,
    kNoResponsesInEither,  // both analyses without a responding well
    kAllRespondingInBoth,  // every well of both responded
    kNoMaximum,            // the likelihood's maximum could not be found
};

// Why a pair is not tested, as a sentence; empty for a tested pair.
std::string_view pairStatusReason(PairStatus status);

// The pair (first, second), indices into the analyses with first < second.
// The ratio is the first's proportion over the second's at their maxima
// over every f: 0 where the first has no responses or the second every
// well responding, +inf the other way round; its interval from the profile
// likelihood of the ratio (profileRatioInterval). The chi-square is the
// likelihood-ratio statistic of the two sharing one proportion, on 1
// degree of freedom; holmP adjusts p over every tested pair. NaN where the
// pair is not tested.
struct PairFigures {
    std::size_t first = 0, second = 0;
    PairStatus status = PairStatus::kTested;
    double ratio = 0, lowerRatio95 = 0, upperRatio95 = 0;
    double chiSquare = 0, p = 1, holmP = 1;
    bool tested() const { return status == PairStatus::kTested; }
};

struct GroupComparison {
    std::vector<GroupFigures> analyses;
    std::vector<PairFigures> pairs;  // (0, 1), (0, 2), ..., (1, 2), ...
    CommonProportionTest overall;
};

// Each analysis as its rows (totalsByDose), none without a well.
GroupComparison compareGroups(std::span<const std::vector<WeightedRow>> analyses);

}  // namespace titrex
