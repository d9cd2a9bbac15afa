#pragma once

#include <functional>

namespace titrex {

// A function's value and slope at one point.
struct RootProbe {
    double value;
    double slope;
};

// The root of a monotone function in [lo, hi]: increasing says f(lo) < 0 <
// f(hi), otherwise f(lo) > 0 > f(hi); neither end is evaluated. Newton
// steps from start (an end or a point between them), kept inside a bracket that every evaluation narrows;
// the midpoint of the bracket where a step would leave it or shrinks too
// slowly. Stops when the bracket is narrower than tolerance or a Newton step
// is shorter, so the root is found to within tolerance (far closer in the
// second case: Newton converges quadratically near a simple root).
double bracketedRoot(const std::function<RootProbe(double)>& f, double lo, double hi, bool increasing, double start,
                     double tolerance);

}  // namespace titrex
