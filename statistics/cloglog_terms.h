#pragma once

namespace titrex {

// What one row of R responding wells out of T adds to the binomial
// log-likelihood with the complementary log-log link at the linear
// predictor eta, given u = exp(eta) (the expected number of responding
// cells in a well): R ln(1 - e^-u) - (T - R) u, and its derivatives in eta.
// The engine evaluates the same terms for the offset model inside its
// passes; here they serve models with a slope.
struct CloglogTerms {
    double value = 0;     // -inf where R > 0 and u = 0, or T > R and u = inf
    double score = 0;     // d value / d eta
    double observed = 0;  // -d2 value / d eta2, >= 0
    double fisher = 0;    // the expected information, T u h
};

CloglogTerms cloglogTerms(double u, double responses, double tested);

}  // namespace titrex
