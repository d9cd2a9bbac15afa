#pragma once

#include <optional>

namespace titrex {

// The power of the two-sided 5% Wald test of ln f1 - ln f2 = 0 when the
// proportions differ by a factor `ratio`, with n wells a group carrying
// i1 and i2 of information about ln f a well: with
// sigma^2 = (1/i1 + 1/i2) / n and delta = |ln ratio|,
// Phi(delta / sigma - z) + Phi(-delta / sigma - z), z the normal 97.5%
// point.
double twoGroupPower(double ratio, double wellInformation1, double wellInformation2, double wells);

// The fewest wells a group (whole rows of `rowWells`) that reach `power`;
// nothing where `mostWells` do not.
std::optional<int> wellsPerGroup(double ratio, double power, double wellInformation1, double wellInformation2,
                                 int rowWells, int mostWells);

}  // namespace titrex
