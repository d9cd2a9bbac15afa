#pragma once

namespace titrex {

// P(chi-square with n degrees of freedom > x): the Hill-Pike series, with
// the logarithmic series from x = 50 and Wilson-Hilferty from n = 100.
double fnChiSquareP(double x, int n);

// 2 * (1 - Phi(z)) for z >= 0, Abramowitz and Stegun 26.2.17.
double fnTwoTailNormalP(double z);

}  // namespace titrex
