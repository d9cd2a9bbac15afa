#include "statistics/likelihood_sum_bound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "statistics/outcome_tables.h"

namespace titrex {

namespace {

// Halvings of a piece at most: pieces down to about 1e-3 of the range.
constexpr int kHalvings = 10;

class PieceSums {
public:
    explicit PieceSums(const PooledAssay& assay) : m_assay(assay) {
        for (std::size_t i = 0; i < assay.size(); ++i) {
            const int tested = static_cast<int>(assay.tested[i]);
            const std::vector<double> logC = logBinomialCoefficients(tested);
            std::vector<double> own(logC.size());
            for (int y = 0; y <= tested; ++y) {
                const double p = static_cast<double>(y) / tested;
                own[static_cast<std::size_t>(y)] = logC[static_cast<std::size_t>(y)] + (y > 0 ? y * std::log(p) : 0) +
                                                   (y < tested ? (tested - y) * std::log1p(-p) : 0);
            }
            m_logC.push_back(logC);
            m_own.push_back(own);
        }
    }

    // prod_i sum_y max over f in [e^a, e^b] of P_i(y; f).
    double product(double a, double b) const {
        double product = 1;
        for (std::size_t i = 0; i < m_assay.size(); ++i) product *= doseSum(i, std::exp(a), std::exp(b));
        return product;
    }

    // The least sum over the pieces of [a, b] made by halving.
    double partition(double a, double b, int halvings) const {
        const double whole = product(a, b);
        // Two pieces add at least 2.
        if (halvings == 0 || whole < 2) return whole;
        const double middle = a + (b - a) / 2;
        return std::min(whole, partition(a, middle, halvings - 1) + partition(middle, b, halvings - 1));
    }

private:
    double doseSum(std::size_t i, double from, double to) const {
        const double dose = m_assay.dose[i];
        const double lo = -std::expm1(-from * dose), hi = -std::expm1(-to * dose);
        const std::vector<double>& logC = m_logC[i];
        const auto tested = static_cast<int>(logC.size()) - 1;
        // ln of p^y (1 - p)^(T - y) at an end: -inf where p is 0 or 1 and
        // the power is positive.
        const auto atEnd = [&](double p, int y) {
            const double respond = y > 0 ? y * std::log(p) : 0;
            const double fail = y < tested ? (tested - y) * std::log1p(-p) : 0;
            return logC[static_cast<std::size_t>(y)] + respond + fail;
        };
        double sum = 0;
        for (int y = 0; y <= tested; ++y) {
            const double own = static_cast<double>(y) / tested;
            const double term = own < lo   ? atEnd(lo, y)
                                : own > hi ? atEnd(hi, y)
                                           : m_own[i][static_cast<std::size_t>(y)];
            sum += std::exp(term);
        }
        return sum;
    }

    const PooledAssay& m_assay;
    std::vector<std::vector<double>> m_logC, m_own;
};

}  // namespace

double logMaximumLikelihoodSumBound(const PooledAssay& assay) {
    const PieceSums sums(assay);
    // Below a proportion where about e^-3 of a well responds in all, one
    // piece down to f = 0, where only the outcome of no responses remains.
    const double bottom = std::min(-assay.logExposure() - 3, -1.0);
    return std::log(sums.product(-std::numeric_limits<double>::infinity(), bottom) +
                    sums.partition(bottom, 0, kHalvings));
}

}  // namespace titrex
