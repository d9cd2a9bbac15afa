/*
 * Turns a finished fit's Pearson and deviance statistics into chi-square p-values and sets the
 * warnings.
 */
#include "engine/fit_tests.h"

#include <cmath>

#include "engine/tail_probabilities.h"

namespace titrex {

void computeFitTests(AnalysisResult& result) {
    result.precisionWarning = std::fabs(result.logProportion) < result.seLog;
    // A single row leaves no degrees of freedom; the fields set below then keep their incoming
    // values.
    result.hasFitTests = result.rows >= 2;
    if (!result.hasFitTests) return;
    // The intercept is the one fitted parameter, so 5 rows give 4.
    const int df = result.rows - 1;
    result.degreesOfFreedom = df;
    result.hasPearsonP = result.pearsonChiSquare != 0;
    if (result.hasPearsonP) result.pearsonP = fnChiSquareP(result.pearsonChiSquare, df);
    result.hasDevianceP = result.devianceChiSquare != 0;
    if (result.hasDevianceP) result.devianceP = fnChiSquareP(result.devianceChiSquare, df);
    // The Pearson test alone decides the warning.
    result.fitWarning = fnChiSquareP(result.pearsonChiSquare, df) < 0.05;
}

}  // namespace titrex
