#pragma once

#include <optional>
#include <span>

namespace titrex {

// One distinct row of an analysis and how many rows of the grid have
// exactly its dose and counts.
struct WeightedRow {
    double dose;
    double logDose;
    double responses;
    double tested;
    double multiplicity;
};

// The exact log-likelihood of the single-hit model (binomial, complementary
// log-log link, offset ln dose) at one intercept a <= 0, with its derivatives:
// none of the weight range or the stand-ins that the passes use.
struct Likelihood {
    double a = 0;
    double value = 0;     // -inf where a row with responses has a fitted probability of 0
    double score = 0;     // d value / d a
    double observed = 0;  // -d2 value / d a2, never negative: the model is concave in a
    double fisher = 0;    // the expected information, whose inverse is the variance of a
    double scale = 0;     // the sum of the magnitudes of value's terms: its rounding scale
};

// withValue adds the log-likelihood and its scale (one logarithm more a row).
Likelihood evaluateLikelihood(std::span<const WeightedRow> rows, double a, bool withValue);

// The Newton step's end, a + score / observed information, held to a <= 0;
// not finite where the information vanishes.
double newtonTarget(const Likelihood& at);

// Finds the maximum of the log-likelihood over a <= 0 from the best of the
// given intercepts. Every pass evaluates the likelihood once: a Newton step,
// halved while it lowers the likelihood and kept inside an interval known to
// hold the maximum (bounds from the data and a = 0, narrowed by the sign of
// the score at every point tried); where it leaves the interval or shrinks too
// slowly, the interval's midpoint instead. It stops when a Newton step is
// below 1e-10 or the interval is narrower than 1e-10. The log-likelihood is
// concave in a, so this cannot fail.
class MaximumSearch {
public:
    MaximumSearch(std::span<const WeightedRow> rows, std::span<const double> candidates);

    void pass();
    bool done() const { return m_done; }
    // The best point so far; valid after the first pass.
    const Likelihood& current() const { return m_current; }

private:
    Likelihood evaluate(double a) const { return evaluateLikelihood(m_rows, a, true); }
    double nextTrial() const;
    void narrow(const Likelihood& at);
    void accept(const Likelihood& at, double step);

    std::span<const WeightedRow> m_rows;
    double m_lo = 0, m_hi = 0;  // the maximum lies in [m_lo, m_hi]
    // Whether the score is known at the ends, or they are only bounds: the
    // bounds on the maximiser and a = 0.
    bool m_loEvaluated = false, m_hiEvaluated = false;
    double m_start = 0;
    bool m_started = false;
    bool m_done = false;
    Likelihood m_current;
    std::optional<double> m_rejected;                    // a trial that lowered the likelihood
    std::optional<double> m_lastStep, m_stepBeforeLast;  // lengths of the last two moves
};

}  // namespace titrex
