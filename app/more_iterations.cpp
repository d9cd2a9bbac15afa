/*
 * Decides how many more passes an analysis gets, and remembers what it was asked.
 */
#include "app/more_iterations.h"

#include <algorithm>

namespace titrex {

int MoreIterations::operator()(int passesSoFar) {
    m_lastPassesAsked = std::clamp(passesSoFar, 0, kMaximumPasses);
    if (m_moreIterations <= 0) return m_moreIterations;
    if (m_lastPassesAsked >= kMaximumPasses) {
        m_limitReached = true;
        return 0;
    }
    // A grant of 3000 after 8000 passes is cut to 2000.
    return std::min(m_moreIterations, kMaximumPasses - m_lastPassesAsked);
}

}  // namespace titrex
