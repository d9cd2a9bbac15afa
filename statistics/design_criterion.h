#pragma once

#include <span>
#include <vector>

#include "statistics/well_information.h"

namespace titrex {

// What a plan knows of the proportion f before the assay: ln f uniform over
// [ln lowProportion, ln highProportion] (one point when they are equal), and
// the wells of an earlier stage, a pilot, whose data will be analysed with
// the new assay's.
struct DesignPrior {
    double lowProportion = 0;
    double highProportion = 0;
    std::vector<PlannedDose> earlierStage;
};

// A dose of a design being sought: its wells are a real number until the
// design is rounded.
struct DesignPoint {
    double logDose = 0;
    double wells = 0;
};

// The Bayesian D-optimality criterion of a one-parameter model (Chaloner
// and Larntz 1989; Chaloner and Verdinelli 1995): the mean over the prior
// of ln I(f), I the information about ln f of the earlier stage's wells
// and the design's together. The mean is taken by Gauss-Legendre
// quadrature in ln f, 8 nodes on each piece of width 1/2 at most (the
// integrand changes on the scale of a unit of ln x).
class DesignCriterion {
public:
    explicit DesignCriterion(const DesignPrior& prior);

    double value(std::span<const DesignPoint> points) const;
    double value(std::span<const PlannedDose> doses) const;

    // ln I at each node.
    std::vector<double> logInformation(std::span<const DesignPoint> points) const;

    // What one more well at ln dose s adds to the criterion, per well:
    // the mean of phi(f e^s) / I (the directional derivative of Chaloner
    // and Larntz's equivalence theorem, before it is set against its
    // mean over the design's own wells).
    double gain(double logDose, std::span<const double> logInformation) const;

    // The gradient and the Hessian in (s_1..s_k, n_1..n_k): ln doses, then
    // wells; the Hessian row-major, 2k by 2k.
    void derivatives(std::span<const DesignPoint> points, std::vector<double>& gradient,
                     std::vector<double>& hessian) const;

    std::size_t nodes() const { return m_logProportion.size(); }
    double nodeWeight(std::size_t q) const { return m_weight[q]; }
    double nodeLogProportion(std::size_t q) const { return m_logProportion[q]; }
    double lowestLogProportion() const { return m_logProportion.front(); }
    double highestLogProportion() const { return m_logProportion.back(); }

private:
    std::vector<double> m_logProportion, m_weight;
    std::vector<double> m_logEarlier;  // ln of the earlier stage's information; -inf without one
};

}  // namespace titrex
