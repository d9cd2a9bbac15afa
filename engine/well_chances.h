#pragma once

#include <cmath>

namespace titrex {

// The chances of a well of u > 0 expected responding cells (single-hit):
// m = 1 - e^-u that it responds and e = e^-u that it does not. Below
// u = 0.5 m comes from expm1 and ln m from m, so a tiny u keeps its digits;
// above, e comes first and ln m from log1p, so a huge u gives e = 0 and
// ln m = 0 without a cancellation.
struct WellChances {
    double responds;
    double silent;
    bool fromResponds;

    double logResponds() const { return fromResponds ? std::log(responds) : std::log1p(-silent); }
};

// ln(e^u - 1) = ln(m / e), the log-odds of a response: the slope of a
// dose's log-likelihood in its responding wells. Its digits kept the same way.
inline double logOddsOfResponding(double u) {
    return u < 0.5 ? std::log(std::expm1(u)) : u + std::log1p(-std::exp(-u));
}

inline WellChances wellChances(double u) {
    if (u < 0.5) {
        const double m = -std::expm1(-u);
        return {m, 1 - m, true};
    }
    const double e = std::exp(-u);
    return {1 - e, e, false};
}

}  // namespace titrex
