#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "statistics/outcome_tables.h"

namespace titrex {

// The fixed stream of random numbers every Monte Carlo figure draws from:
// std::mt19937_64, whose sequence the C++ standard fixes, turned into
// uniforms from their top 53 bits, so a seed gives the same figures on every
// platform.
class UniformStream {
public:
    explicit UniformStream(std::uint64_t seed) : m_generator(seed) {}
    double next() { return static_cast<double>(m_generator() >> 11) * 0x1p-53; }

private:
    std::mt19937_64 m_generator;
};

// Binomial draws for each dose of an outcome by inversion: the first y
// whose cumulative probability passes a uniform.
class OutcomeSampler {
public:
    OutcomeSampler(const std::vector<DoseLaw>& laws, std::uint64_t seed);
    // The next draw of dose i.
    std::size_t draw(std::size_t i);
    // The draw of dose i for the uniform u.
    std::size_t drawFor(std::size_t i, double u) const;
    // The same, looked for from `guess` on (a draw of the same uniform at
    // a proportion near): a step or two where upper_bound takes a dozen.
    std::size_t drawNear(std::size_t i, double u, std::size_t guess) const;

private:
    std::vector<std::vector<double>> m_cumulative;
    UniformStream m_stream;
};

}  // namespace titrex
