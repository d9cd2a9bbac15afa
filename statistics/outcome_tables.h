#pragma once

#include <vector>

#include "statistics/pooled_assay.h"

namespace titrex {

// Outcomes of two rounded probabilities (or likelihood ratios) that differ
// by less than this in their logarithms count as equally likely: a tie in
// exact arithmetic must not be decided by the rounding of a sum.
inline constexpr double kTieTolerance = 1e-9;

// The most wells of a dose whose outcomes are tabulated one by one.
inline constexpr int kLawLimit = 100000;

// One dose's binomial law at a proportion f: for y = 0..T responding wells,
// ln P(y) = ln C(T, y) + y ln(1 - e^-u) - (T - y) u with u = f d, and the
// part without the binomial coefficient (the likelihood's term).
struct DoseLaw {
    std::vector<double> logProbability;
    std::vector<double> logLikelihood;
};

DoseLaw doseLaw(double dose, int tested, double f);

// ln C(T, y) for y = 0..T.
std::vector<double> logBinomialCoefficients(int tested);

}  // namespace titrex
