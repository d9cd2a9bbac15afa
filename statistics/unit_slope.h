#pragma once

#include <span>
#include <string>

#include "engine/likelihood_maximum.h"

namespace titrex {

// Whether the single-hit model's unit slope holds: the binomial model
// ln(-ln(1 - mu)) = a + b ln(dose) fitted by maximum likelihood, and b = 1
// tested by the likelihood ratio against the single-hit maximum (1 degree
// of freedom) and by Wald, z = (b - 1) / S.E.(b) with the S.E. from the
// expected information (as R's glm gives it).
struct UnitSlopeTest {
    enum class Status {
        kTested,
        kOneDistinctDose,  // no slope to estimate
        kNoFiniteSlope,    // the responses are separated by dose: the likelihood grows as b -> +-inf
        kNoConvergence,    // Newton's steps stopped short of the maximum (never seen on real data)
        kNotFinite,        // the fit's slope, S.E. or likelihoods are no finite numbers (doses too far apart)
    };
    Status status = Status::kTested;
    // Whether the figures below were formed (status kTested); if not, why
    // not, as a clause to print after "not testable: ". The figures are then
    // left at their defaults and mean nothing.
    bool testable = true;
    std::string reason;
    double intercept = 0;  // a of the fitted line, which the chart's log-log view draws
    double slope = 0;
    double seSlope = 0;
    double likelihoodRatio = 0;  // chi-square, 1 df
    double likelihoodRatioP = 1;
    double waldZ = 0;
    double waldP = 1;
};

// `doses` from totalsByDose; `boundedSingleHit` is singleHitMaximum of
// them. Both fits of the test are over every f, f > 1 too, as R's glm and
// statmod's elda fit: a test compares maxima of the likelihood.
UnitSlopeTest testUnitSlope(std::span<const WeightedRow> doses, const Likelihood& boundedSingleHit);

}  // namespace titrex
