#include "statistics/cloglog_terms.h"

#include <cmath>
#include <limits>

#include "engine/well_chances.h"

namespace titrex {

// With m = 1 - e^-u, ln(1 - m) = -u, so the score is R h - (T - R) u with
// h = u e^-u / m = u / (e^u - 1), the observed information (T - R) u +
// R h (u / m - 1) and the expected one T u h. m comes from expm1 where u is
// small so rows of a tiny u keep their digits; h tends to 1 as u -> 0 and to
// 0 as u -> inf.
CloglogTerms cloglogTerms(double u, double responses, double tested) {
    const double failures = tested - responses;
    CloglogTerms terms;
    if (u == 0) {
        terms.value = responses > 0 ? -std::numeric_limits<double>::infinity() : 0;
        terms.score = responses;
        return terms;
    }
    if (std::isinf(u)) {
        terms.value = failures > 0 ? -std::numeric_limits<double>::infinity() : 0;
        terms.score = failures > 0 ? -u : 0;
        terms.observed = failures > 0 ? u : 0;
        return terms;
    }
    const WellChances chances = wellChances(u);
    const double m = chances.responds, lnM = chances.logResponds();
    const double h = u * chances.silent / m;
    terms.value = (responses > 0 ? responses * lnM : 0) - failures * u;
    terms.score = responses * h - failures * u;
    terms.observed = failures * u + responses * h * (u / m - 1);
    terms.fisher = tested * u * h;
    return terms;
}

}  // namespace titrex
