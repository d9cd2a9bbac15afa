#include "comparison/ratio_test.h"

#include <cmath>

#include "engine/number_format.h"
#include "engine/tail_probabilities.h"

namespace titrex {

namespace {

// Beyond this the tail routine's polynomial is not used; the p-value is 0.
constexpr double kLargestTailZ = 5;
constexpr double kNormal975 = 1.96;
// Added before rounding so a shown p-value is never below the true one.
constexpr double kRoundUp = 0.00005;

}  // namespace

RatioTest fnRatioTest(double logProportionR, double seLogR, double logProportionI, double seLogI) {
    RatioTest test;
    if (!std::isfinite(logProportionR) || !std::isfinite(seLogR) || !std::isfinite(logProportionI) ||
        !std::isfinite(seLogI))
        return test;
    if (logProportionR == 0 || logProportionI == 0 || (seLogR == 0 && seLogI == 0)) return test;

    const double s = std::sqrt(seLogI * seLogI + seLogR * seLogR);
    // S.E.s so small that their squares vanish, or so large they overflow.
    if (!(s > 0) || !std::isfinite(s)) return test;
    const double d = logProportionR - logProportionI;
    const double z = std::fabs(d / s);
    const double p = z <= kLargestTailZ ? fnTwoTailNormalP(z) : 0;
    const double ratio = std::exp(d);
    const double lower = std::exp(d - kNormal975 * s);
    const double upper = std::exp(d + kNormal975 * s);
    // Differences too large for their exponent have no text.
    if (!std::isfinite(d) || !std::isfinite(ratio) || !std::isfinite(lower) || !std::isfinite(upper)) return test;

    test.tested = true;
    test.d = d;
    test.s = s;
    test.z = z;
    test.p = p;
    test.ratio = ratio;
    test.lower = lower;
    test.upper = upper;
    test.differenceText = formatNumber(d, kPattern5);
    test.ratioText = formatNumber(ratio, kPattern5);
    test.intervalText = formatNumber(lower, kPattern5) + " to " + formatNumber(upper, kPattern5);
    test.oneTailedText = formatNumber(p / 2 + kRoundUp, kPattern4Wide);
    test.twoTailedText = formatNumber(p + kRoundUp, kPattern4Wide);
    return test;
}

}  // namespace titrex
