#pragma once

namespace titrex {

// The tails the report approximates, computed exactly: the approximations
// keep a few decimals right but lose all relative accuracy in the far tail,
// which is where assays are ranked. Both keep about 1e-13 relative accuracy
// down to 1e-300 and reach 0 only below the smallest doubles.

// P(chi-square with df degrees of freedom > x): the regularised upper
// incomplete gamma function Q(df / 2, x / 2). 1 for x <= 0; df > 0.
double exactChiSquareP(double x, double df);

// P(|Z| > |z|) for a standard normal Z: erfc(|z| / sqrt 2).
double exactTwoTailNormalP(double z);

}  // namespace titrex
