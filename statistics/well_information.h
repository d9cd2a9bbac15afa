#pragma once

#include <span>

namespace titrex {

// The wells of one dose in a planned assay.
struct PlannedDose {
    double dose = 0;  // cells (or units) a well
    int wells = 0;
    bool operator==(const PlannedDose&) const = default;
};

// The Fisher information about ln f that one well carries under the
// single-hit model, where it responds with chance 1 - e^-x at x = f d
// expected responding cells: (d mu / d ln f)^2 / (mu (1 - mu)) with
// mu = 1 - e^-x, which is x^2 / (e^x - 1).
double wellInformation(double x);
// Its logarithm, 2 ln x - ln(e^x - 1), finite for every x > 0.
double logWellInformation(double x);
// The same from ln x, by cubic Hermite interpolation in a table 1/128
// apart (within 1e-10 of it, and 1e-11 of it relative where it falls below
// -10, as -x takes over; outside the table, where it is nearly linear in
// ln x or in x, computed): the design search evaluates it millions of
// times.
double tabulatedLogWellInformation(double logX);

// Its derivatives in ln x, as factors of the information: d/ds phi =
// phi (2 - r) and d2/ds2 phi = phi ((2 - r)^2 - x r') with
// r = x / (1 - e^-x); for the design's Newton steps in ln dose.
struct WellInformationSlopes {
    double first = 0;   // 2 - r
    double second = 0;  // (2 - r)^2 - x r'
};
WellInformationSlopes wellInformationSlopes(double x);

// The x at which a well carries the most information, the root of
// 2 (1 - e^-x) = x (about 1.5936: some 20% of wells do not respond), and
// that information, x (2 - x) there (about 0.6476).
double mostInformativeX();
double largestWellInformation();

// The information about ln f of wells at these doses at proportion f:
// sum T x^2 / (e^x - 1), x = f d. Its inverse square root is the
// large-sample S.E. of ln f.
double designInformation(std::span<const PlannedDose> doses, double f);

}  // namespace titrex
