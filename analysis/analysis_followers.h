#pragma once

#include <vector>

#include "analysis/analysis_follower.h"

namespace titrex {

// Several windows following the analysis window (the chart and the Design
// window): each is told everything, in the order they were added.
class AnalysisFollowers : public AnalysisFollower {
public:
    void add(AnalysisFollower* follower) { m_followers.push_back(follower); }

    void analyzed(const std::string& name, const DilutionSet& checkedRows,
                  const std::optional<AnalysisResult>& result) override {
        for (AnalysisFollower* follower : m_followers) follower->analyzed(name, checkedRows, result);
    }
    void analysisOutdated() override {
        for (AnalysisFollower* follower : m_followers) follower->analysisOutdated();
    }
    void analysisReplaced() override {
        for (AnalysisFollower* follower : m_followers) follower->analysisReplaced();
    }

private:
    std::vector<AnalysisFollower*> m_followers;
};

}  // namespace titrex
