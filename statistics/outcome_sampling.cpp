#include "statistics/outcome_sampling.h"

#include <algorithm>
#include <cmath>

namespace titrex {

OutcomeSampler::OutcomeSampler(const std::vector<DoseLaw>& laws, std::uint64_t seed) : m_stream(seed) {
    for (const DoseLaw& law : laws) {
        std::vector<double>& cumulative = m_cumulative.emplace_back();
        double mass = 0;
        for (const double logP : law.logProbability) cumulative.push_back(mass += std::exp(logP));
    }
}

std::size_t OutcomeSampler::draw(std::size_t i) { return drawFor(i, m_stream.next()); }

std::size_t OutcomeSampler::drawFor(std::size_t i, double u) const {
    const std::vector<double>& cumulative = m_cumulative[i];
    // Scaled by the total, which rounding leaves a little off 1.
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u * cumulative.back());
    // With sums 0.25, 0.75 and 1, a u of 0.25 gives y = 1, the first sum strictly above it; a u of
    // 1 passes them all and is held to the last y.
    return std::min(static_cast<std::size_t>(at - cumulative.begin()), cumulative.size() - 1);
}

std::size_t OutcomeSampler::drawNear(std::size_t i, double u, std::size_t guess) const {
    const std::vector<double>& cumulative = m_cumulative[i];
    const double target = u * cumulative.back();
    // The first y whose cumulative probability passes the target, the last
    // where none does: as drawFor finds it.
    std::size_t y = std::min(guess, cumulative.size() - 1);
    while (y > 0 && cumulative[y - 1] > target) --y;
    while (y + 1 < cumulative.size() && !(cumulative[y] > target)) ++y;
    return y;
}

}  // namespace titrex
