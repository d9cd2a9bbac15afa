#pragma once

#include <span>
#include <vector>

#include "engine/dilution_data.h"

namespace titrex {

// An assay as its outcomes see it: rows of the same dose pooled (their
// responses then follow one binomial law), in increasing dose. Under the
// single-hit model with proportion f, the T_i wells of dose d_i respond
// independently with probability 1 - exp(-f d_i); an outcome y is the vector
// of responding wells, 0 <= y_i <= T_i.
struct PooledAssay {
    std::vector<double> dose;
    std::vector<double> tested;
    std::vector<double> responding;

    std::size_t size() const { return dose.size(); }
    double wells() const;
    double responses() const;
    // prod (T_i + 1), the number of outcomes (exact up to 2^53), and its
    // logarithm.
    double outcomeCount() const;
    double logOutcomeCount() const;
    // sum T_i d_i, the expected responding cells per unit of f (infinite
    // where it overflows), and its logarithm, which has a value even then.
    double exposure() const;
    double logExposure() const;
};

PooledAssay poolByDose(const DilutionSet& rows);

// Whether every dose's outcomes can be tabulated one by one: whole counts of
// at most `mostWells` wells (so that they convert to int), with whole
// responses among them. The outcome tables, the exact figures and their
// samples need it; an assay without it has none of them.
bool countsWithin(const PooledAssay& assay, double mostWells);

// The single-hit log-likelihood of an outcome at a = ln f, without the
// binomial coefficients (they cancel in every ratio of likelihoods):
// sum y_i ln(1 - e^-u_i) - (T_i - y_i) u_i with u_i = f d_i; and its score
// and observed information in a.
struct OutcomeLikelihood {
    double value = 0;
    double score = 0;
    double observed = 0;
};

OutcomeLikelihood outcomeLikelihood(const PooledAssay& assay, std::span<const double> y, double a, bool withValue);

// The maximum of an outcome's likelihood over f <= 1 (a <= 0), the bound of
// every reported estimate. With no responding well the supremum is 0, taken
// as f -> 0 (a = -inf). `start` is where Newton's steps begin; they stop
// at a step below `tolerance` in a, taking the step's quadratic gain, which
// leaves the value within about the cube of the step (times the third
// derivative) of the maximum.
struct OutcomeMaximum {
    double a = 0;
    double value = 0;
};

OutcomeMaximum outcomeMaximum(const PooledAssay& assay, std::span<const double> y, double start, double tolerance);

// The first-order bias of the maximum-likelihood estimate of f (Cox and
// Snell 1968), b(f) = -(2 I'(f) + K(f)) / (2 I(f)^2) with I the Fisher
// information for f, I' its derivative and K the expected third derivative
// of the log-likelihood. Under the single-hit model, with x_i = f d_i and
// A_k = sum T_i x_i^k / (e^x_i - 1): I = A_2 / f^2, 2 I' + K = -A_3 / f^3, so
// b(f) = f A_3 / (2 A_2^2); the x_i keep the sums free of overflow.
double singleHitBias(const PooledAssay& assay, double f);

}  // namespace titrex
