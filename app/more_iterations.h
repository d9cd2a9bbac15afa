#pragma once

namespace titrex {

// The command line's answers to the question of more passes: the
// --more-iterations number every time, but no more passes in all than
// kMaximumPasses, since data that never converge would take a grant for ever.
class MoreIterations {
public:
    // The most passes the command line lets any analysis make.
    static constexpr int kMaximumPasses = 10000;

    explicit MoreIterations(int moreIterations) : m_moreIterations(moreIterations) {}

    // How many more passes to run after `passesSoFar`: 0 abandons the
    // analysis, a negative number ends it unconverged.
    int operator()(int passesSoFar);

    // Passes made when the question was last asked; 0 if never.
    int lastPassesAsked() const { return m_lastPassesAsked; }
    // Whether the analysis was abandoned because it reached kMaximumPasses.
    bool limitReached() const { return m_limitReached; }

private:
    int m_moreIterations;
    int m_lastPassesAsked = 0;
    bool m_limitReached = false;
};

}  // namespace titrex
