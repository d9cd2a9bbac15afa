#pragma once

#include <span>

#include "engine/likelihood_maximum.h"
#include "statistics/common_proportion.h"

namespace titrex {

// The likelihood-ratio 95% interval of the ratio f1 / f2 of two analyses'
// proportions, from the profile likelihood of r = ln(f1 / f2):
// l*(r) = max over b of l1(b + r) + l2(b), each l the analysis's single-hit
// log-likelihood in a = ln f, over every f; the interval holds the r whose
// statistic 2 (l1(max) + l2(max) - l*(r)) is below kChiSquare95OneDf. The
// likelihood is concave in (a1, a2), so its profile is concave in r and the
// interval is one piece; its ends are found to 1e-11 in r, so the ratio to
// 1e-10 relative. An analysis without responses (f1 = 0 at its maximum, or
// f2) leaves the interval open at 0 or at infinity: an end is then 0 or
// +inf, as is an end beyond a ratio of e^700.
struct RatioInterval {
    double lowerLogRatio = 0;
    double upperLogRatio = 0;
};

// `rows1`, `rows2` from totalsByDose, with their groupMaximum; the two must
// not both be without responses, nor both all responding.
RatioInterval profileRatioInterval(std::span<const WeightedRow> rows1, const GroupMaximum& maximum1,
                                   std::span<const WeightedRow> rows2, const GroupMaximum& maximum2);

}  // namespace titrex
