/*
 * Builds one dose's binomial law over 0 to tested responses, in logs so that large coefficients
 * and tiny powers combine without overflow or underflow.
 */
#include "statistics/outcome_tables.h"

#include <cmath>

#include "engine/well_chances.h"

namespace titrex {

std::vector<double> logBinomialCoefficients(int tested) {
    std::vector<double> logC(static_cast<std::size_t>(tested) + 1);
    // lgamma(n + 1) is ln n!, so 2 of 4 gives ln 24 - ln 2 - ln 2 = ln 6.
    const double top = std::lgamma(tested + 1.0);
    for (int y = 0; y <= tested; ++y)
        logC[static_cast<std::size_t>(y)] = top - std::lgamma(y + 1.0) - std::lgamma(tested - y + 1.0);
    return logC;
}

DoseLaw doseLaw(double dose, int tested, double f) {
    const double u = f * dose;
    const double logRespond = wellChances(u).logResponds();
    const std::vector<double> logC = logBinomialCoefficients(tested);
    DoseLaw law;
    law.logProbability.resize(logC.size());
    law.logLikelihood.resize(logC.size());
    for (int y = 0; y <= tested; ++y) {
        const auto i = static_cast<std::size_t>(y);
        // Each non-response adds -u; y = 0 skips the product, as 0 times a logRespond of minus
        // infinity would be NaN.
        law.logLikelihood[i] = (y > 0 ? y * logRespond : 0) - (tested - y) * u;
        law.logProbability[i] = logC[i] + law.logLikelihood[i];
    }
    return law;
}

}  // namespace titrex
