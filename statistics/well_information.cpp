/*
 * Gives phi(x) = x^2 / (e^x - 1), a well's information about ln f at x = f times dose, and sums it
 * over a design's wells. The work is done in logarithms, and the closed form and its slope also
 * fill a table built once for cheap repeated lookups. The peak of phi comes from a root of its
 * slope.
 */
#include "statistics/well_information.h"

#include <cmath>
#include <vector>

#include "engine/well_chances.h"

namespace titrex {

namespace {

constexpr double kTableLow = -30, kTableHigh = 6.5;
constexpr int kTableStepsPerUnit = 128;

struct InformationTable {
    std::vector<double> value, slope;  // ln phi and its derivative in ln x
    InformationTable() {
        const int points = static_cast<int>((kTableHigh - kTableLow) * kTableStepsPerUnit) + 1;
        for (int i = 0; i < points; ++i) {
            const double v = kTableLow + static_cast<double>(i) / kTableStepsPerUnit;
            value.push_back(logWellInformation(std::exp(v)));
            slope.push_back(wellInformationSlopes(std::exp(v)).first);
        }
    }
};

}  // namespace

double wellInformation(double x) { return std::exp(logWellInformation(x)); }

// Logarithms keep a tiny x usable: at 1e-200 the square underflows to 0, while this stays near ln
// x.
double logWellInformation(double x) { return 2 * std::log(x) - logOddsOfResponding(x); }

double tabulatedLogWellInformation(double logX) {
    // Negated so that a NaN also takes the direct route.
    if (!(logX >= kTableLow && logX < kTableHigh)) return logWellInformation(std::exp(logX));
    static const InformationTable table;
    const double steps = (logX - kTableLow) * kTableStepsPerUnit;
    const auto i = static_cast<std::size_t>(steps);
    const double t = steps - static_cast<double>(i), h = 1.0 / kTableStepsPerUnit;
    const double y0 = table.value[i], y1 = table.value[i + 1];
    // The cubic Hermite runs over t from 0 to 1 within a cell, so slopes per unit of ln x are
    // scaled by the cell's width.
    const double m0 = table.slope[i] * h, m1 = table.slope[i + 1] * h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * m1;
}

WellInformationSlopes wellInformationSlopes(double x) {
    // r = x / (1 - e^-x) = 1 + x/2 + x^2/12 - x^4/720 + ... (Bernoulli
    // numbers); near 0 its series keeps r' = (m - x e^-x) / m^2 from
    // cancelling.
    double r = 0, derivative = 0;
    if (x < 0.05) {
        const double x2 = x * x;
        r = 1 + x / 2 + x2 / 12 - x2 * x2 / 720;
        derivative = 0.5 + x / 6 - x2 * x / 180;
    } else {
        const double m = -std::expm1(-x), silent = std::exp(-x);
        r = x / m;
        derivative = (m - x * silent) / (m * m);
    }
    // With L = ln phi, the first is L' = 2 - r and the second phi'' / phi = L'^2 + L'', both in ln
    // x.
    return {2 - r, (2 - r) * (2 - r) - x * derivative};
}

double mostInformativeX() {
    // Newton's steps on 2 (1 - e^-x) - x from 1.5, where it is concave and
    // falling past its root's neighbourhood: a dozen reach the last digit.
    double x = 1.5;
    // The first step goes from 1.5 to about 1.597; the limit ends a run that rounding keeps
    // alternating.
    for (int step = 0; step < 50; ++step) {
        const double silent = std::exp(-x);
        const double next = x - (2 * (1 - silent) - x) / (2 * silent - 1);
        if (next == x) break;
        x = next;
    }
    return x;
}

double largestWellInformation() {
    const double x = mostInformativeX();
    // At the root e^-x = 1 - x/2, which turns x^2 / (e^x - 1) into x (2 - x), about 0.648.
    return x * (2 - x);
}

double designInformation(std::span<const PlannedDose> doses, double f) {
    double sum = 0;
    for (const PlannedDose& dose : doses)
        if (dose.wells > 0) sum += dose.wells * wellInformation(f * dose.dose);
    return sum;
}

}  // namespace titrex
