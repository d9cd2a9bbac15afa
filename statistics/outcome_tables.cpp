#include "statistics/outcome_tables.h"

#include <math.h>

#include <cmath>

#include "engine/well_chances.h"

namespace titrex {

namespace {

// ln Gamma(x), without the sign std::lgamma stores in a global (signgam):
// figures made on two threads at once share no write.
double logGamma(double x) {
    int sign = 0;
    return ::lgamma_r(x, &sign);
}

}  // namespace

std::vector<double> logBinomialCoefficients(int tested) {
    std::vector<double> logC(static_cast<std::size_t>(tested) + 1);
    const double top = logGamma(tested + 1.0);
    for (int y = 0; y <= tested; ++y)
        logC[static_cast<std::size_t>(y)] = top - logGamma(y + 1.0) - logGamma(tested - y + 1.0);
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
