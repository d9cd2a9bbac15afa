/*
 * Turns a test statistic into a tail probability: fnChiSquareP picks its formula by n and x, and
 * leans on fnTwoTailNormalP for odd n and for n from 100.
 */
#include "engine/tail_probabilities.h"

#include <cmath>

#include "engine/run_time_error.h"

namespace titrex {

double fnTwoTailNormalP(double z) {
    // The constants are the published ones, to the digits given there.
    const double t = 1 / (1 + 0.2316419 * z);
    const double phi = 0.3989422804 * checkedExp(-z * z / 2);
    const double p =
        1 - phi * t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
    return 2 * (1 - p);
}

double fnChiSquareP(double x, int n) {
    if (x <= 0) return 1;
    double p = 0;
    if (n >= 100) {
        // The exponent is the ten-digit decimal, not the exact third.
        const double nine_n = 9.0 * n;
        const double z = (std::pow(x / n, 0.3333333333) - 1 + 2 / nine_n) / std::sqrt(2 / nine_n);
        // Half the two-tailed value is the upper tail of |z|; a negative z needs the rest, 1 - p.
        p = fnTwoTailNormalP(std::fabs(z)) / 2;
        if (z < 0) p = 1 - p;
    } else {
        const bool even = n % 2 == 0;
        const double a = x / 2;
        const double y = std::exp(-a);
        double s = even ? y : fnTwoTailNormalP(std::sqrt(x));
        if (n <= 2) {
            p = s;
        } else {
            // Bounds the series: n = 5 gives m = 2 and terms at z = 0.5 and 1.5.
            const double m = (n - 1) / 2.0;
            double z = even ? 1 : 0.5;
            if (x >= 50) {
                double e = even ? 0 : 0.572364942925;  // ln(sqrt(pi))
                const double c = std::log(a);
                while (z <= m) {
                    e = std::log(z) + e;
                    // The term a^z * e^-a / Gamma(z + 1) is formed in logarithms, since e^-a alone
                    // is already 0 as a double at x = 1600.
                    s = std::exp(c * z - a - e) + s;
                    z = z + 1;
                }
                p = s;
            } else {
                double e = even ? 1 : 0.564189583548 / std::sqrt(a);  // 1/sqrt(pi) / sqrt(a)
                double c = 0;
                while (z <= m) {
                    // Each term grows from the last, with e^-a left out until the end: n = 4 gives
                    // p = (1 + a) * e^-a.
                    e = e * a / z;
                    c = c + e;
                    z = z + 1;
                }
                p = c * y + s;
            }
        }
    }
    // Checked before the cap, which would turn an infinite p into 1.
    checkedFinite(p);
    return p > 1 ? 1 : p;
}

}  // namespace titrex
