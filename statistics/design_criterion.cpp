#include "statistics/design_criterion.h"

#include <algorithm>
#include <boost/math/quadrature/gauss.hpp>
#include <cmath>
#include <limits>

namespace titrex {

namespace {

constexpr double kPieceWidth = 0.5;
constexpr int kNodesPerPiece = 8;
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

}  // namespace

DesignCriterion::DesignCriterion(const DesignPrior& prior) {
    const double low = std::log(prior.lowProportion), high = std::log(prior.highProportion);
    // Equal bounds, or any pair that fails this test, give one node at the low proportion with
    // weight 1, and the mean becomes the value at that point.
    if (!(high > low)) {
        m_logProportion = {low};
        m_weight = {1};
    } else {
        using Rule = boost::math::quadrature::gauss<double, kNodesPerPiece>;
        // Rounding up keeps each piece no wider than kPieceWidth. From 1e-4 to 1e-2 the range is
        // 4.605, so 10 pieces of width 0.4605 and 80 nodes.
        const int pieces = static_cast<int>(std::ceil((high - low) / kPieceWidth));
        const double width = (high - low) / pieces;
        // The rule stores the nonnegative abscissae; each but 0 stands for
        // its mirror image too.
        const auto& abscissae = Rule::abscissa();
        const auto& weights = Rule::weights();
        for (int piece = 0; piece < pieces; ++piece) {
            const double centre = low + (piece + 0.5) * width;
            for (std::size_t i = 0; i < abscissae.size(); ++i) {
                // Gauss weights sum to 2 over [-1, 1]. Halving them and dividing by the number of
                // pieces makes the whole grid sum to 1, so sums over nodes are means over the
                // prior, not integrals.
                const double offset = abscissae[i] * width / 2, weight = weights[i] / 2 / pieces;
                m_logProportion.push_back(centre - offset);
                m_weight.push_back(weight);
                if (abscissae[i] != 0) {
                    m_logProportion.push_back(centre + offset);
                    m_weight.push_back(weight);
                }
            }
        }
        // Nodes were pushed in mirror pairs around each centre. They are sorted because
        // lowestLogProportion and highestLogProportion read the two ends, and sorting indices
        // keeps each weight with its node.
        std::vector<std::size_t> order(m_logProportion.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t x, std::size_t y) { return m_logProportion[x] < m_logProportion[y]; });
        std::vector<double> sortedA, sortedW;
        for (const std::size_t i : order) {
            sortedA.push_back(m_logProportion[i]);
            sortedW.push_back(m_weight[i]);
        }
        m_logProportion = std::move(sortedA);
        m_weight = std::move(sortedW);
    }
    m_logEarlier.assign(m_logProportion.size(), kMinusInf);
    for (std::size_t q = 0; q < m_logProportion.size(); ++q) {
        const double information = designInformation(prior.earlierStage, std::exp(m_logProportion[q]));
        if (information > 0) m_logEarlier[q] = std::log(information);
    }
}

std::vector<double> DesignCriterion::logInformation(std::span<const DesignPoint> points) const {
    std::vector<double> result(nodes());
    std::vector<double> logWells, terms(points.size() + 1);
    // A point without wells becomes -inf here, a term that adds nothing to the sum.
    for (const DesignPoint& point : points) logWells.push_back(point.wells > 0 ? std::log(point.wells) : kMinusInf);
    for (std::size_t q = 0; q < nodes(); ++q) {
        // ln sum e^t, scaled by the largest term.
        double largest = terms[0] = m_logEarlier[q];
        for (std::size_t j = 0; j < points.size(); ++j) {
            terms[j + 1] = logWells[j] == kMinusInf
                               ? kMinusInf
                               : logWells[j] + tabulatedLogWellInformation(m_logProportion[q] + points[j].logDose);
            largest = std::max(largest, terms[j + 1]);
        }
        // With no information from either stage, subtracting the largest term would give -inf
        // minus -inf, a NaN, so the node is set to -inf directly.
        if (largest == kMinusInf) {
            result[q] = kMinusInf;
            continue;
        }
        // After the shift the largest term counts as 1, so the sum cannot underflow to 0. Two
        // terms of -800 would each vanish as e^-800, but here give -800 + ln 2 = -799.31.
        double sum = 0;
        for (const double term : terms)
            if (term != kMinusInf) sum += std::exp(term - largest);
        result[q] = largest + std::log(sum);
    }
    return result;
}

double DesignCriterion::value(std::span<const DesignPoint> points) const {
    const std::vector<double> logI = logInformation(points);
    double sum = 0;
    // One node with -inf makes the whole criterion -inf, so a design that tells nothing at some
    // node ranks below every design with a finite value.
    for (std::size_t q = 0; q < nodes(); ++q) sum += m_weight[q] * logI[q];
    return sum;
}

double DesignCriterion::value(std::span<const PlannedDose> doses) const {
    std::vector<DesignPoint> points;
    for (const PlannedDose& dose : doses) points.push_back({std::log(dose.dose), static_cast<double>(dose.wells)});
    return value(points);
}

double DesignCriterion::gain(double logDose, std::span<const double> logInformation) const {
    double sum = 0;
    for (std::size_t q = 0; q < nodes(); ++q)
        sum += m_weight[q] * std::exp(tabulatedLogWellInformation(m_logProportion[q] + logDose) - logInformation[q]);
    return sum;
}

void DesignCriterion::derivatives(std::span<const DesignPoint> points, std::vector<double>& gradient,
                                  std::vector<double>& hessian) const {
    const std::size_t k = points.size(), size = 2 * k;
    gradient.assign(size, 0);
    hessian.assign(size * size, 0);
    const std::vector<double> logI = logInformation(points);
    // Per node: rho_j = phi_j / I and sigma_j = n_j phi_j (2 - r_j) / I, the
    // derivatives of ln I in n_j and s_j.
    std::vector<double> rho(k), sigma(k), slope(k), curvature(k);
    // With k = 2 the order is s_1, s_2, n_1, n_2, so at(1, 2) pairs s_2 with n_1 and is element 6.
    const auto at = [&](std::size_t row, std::size_t column) -> double& { return hessian[row * size + column]; };
    for (std::size_t q = 0; q < nodes(); ++q) {
        const double w = m_weight[q];
        for (std::size_t j = 0; j < k; ++j) {
            const double logX = m_logProportion[q] + points[j].logDose;
            const WellInformationSlopes slopes = wellInformationSlopes(std::exp(logX));
            rho[j] = std::exp(tabulatedLogWellInformation(logX) - logI[q]);
            slope[j] = slopes.first;
            curvature[j] = slopes.second;
            sigma[j] = points[j].wells * rho[j] * slope[j];
        }
        for (std::size_t j = 0; j < k; ++j) {
            gradient[j] += w * sigma[j];
            gradient[k + j] += w * rho[j];
            at(j, j) += w * points[j].wells * rho[j] * curvature[j];
            at(j, k + j) += w * rho[j] * slope[j];
            at(k + j, j) += w * rho[j] * slope[j];
            for (std::size_t l = 0; l < k; ++l) {
                // The product part couples every pair of doses. Both mixed blocks are written,
                // which keeps the matrix symmetric.
                at(j, l) -= w * sigma[j] * sigma[l];
                at(j, k + l) -= w * sigma[j] * rho[l];
                at(k + l, j) -= w * sigma[j] * rho[l];
                at(k + j, k + l) -= w * rho[j] * rho[l];
            }
        }
    }
}

}  // namespace titrex
