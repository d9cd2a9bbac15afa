#include "statistics/bracketed_root.h"

#include <cmath>
#include <limits>

namespace titrex {

namespace {

// A backstop far beyond need: the bracket halves at least every other
// evaluation, so 2 * 64 of them reach any tolerance on doubles.
constexpr int kEvaluationLimit = 200;

}  // namespace

double bracketedRoot(const std::function<RootProbe(double)>& f, double lo, double hi, bool increasing, double start,
                     double tolerance) {
    double x = start >= lo && start <= hi ? start : lo + (hi - lo) / 2;
    double lastStep = std::numeric_limits<double>::infinity(), stepBeforeLast = lastStep;
    for (int evaluation = 0; evaluation < kEvaluationLimit; ++evaluation) {
        const RootProbe at = f(x);
        if (at.value == 0) return x;
        if ((at.value < 0) == increasing)
            lo = x;
        else
            hi = x;
        const double midpoint = lo + (hi - lo) / 2;
        if (hi - lo <= tolerance) return midpoint;
        double next = x - at.value / at.slope;
        // Newton steps must stay inside and at least halve every other step.
        if (!(next > lo && next < hi) || std::fabs(next - x) > stepBeforeLast / 2) next = midpoint;
        const double step = std::fabs(next - x);
        if (step <= tolerance) return next;
        stepBeforeLast = lastStep;
        lastStep = step;
        x = next;
    }
    return lo + (hi - lo) / 2;
}

}  // namespace titrex
