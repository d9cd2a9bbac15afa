#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_controller.h"
#include "analysis/analysis_follower.h"
#include "analysis/analysis_view.h"
#include "comparison/comparison_entry.h"
#include "platform/app_settings.h"
#include "platform/platform.h"
#include "plot/chart.h"

namespace titrex {

// What the comparison shows while no analysis has a report to compare.
inline constexpr const char* kNoComparisonText =
    "No analysis to compare yet: analyze, or open analysis files (.txa), into the analyses above.";

// One analysis of the page: the analysis window's own logic over a view of
// its own, and what its last analysis leaves to chart, as the Chart window
// follows the analysis window.
class PageAnalysis : public AnalysisFollower {
public:
    // `changed` is told whenever what there is to chart changes.
    PageAnalysis(Platform& platform, std::unique_ptr<AnalysisView> view, AppSettings& settings,
                 std::function<void()> changed);

    AnalysisController& controller() { return m_controller; }
    const AnalysisController& controller() const { return m_controller; }
    // The rows and result of the last analysis while they stand for the data.
    const std::optional<ChartAnalysis>& charted() const { return m_charted; }

    void analyzed(const std::string& name, const DilutionSet& checkedRows,
                  const std::optional<AnalysisResult>& result) override;
    void analysisOutdated() override;
    void analysisReplaced() override { analysisOutdated(); }

private:
    std::function<void()> m_changed;
    std::unique_ptr<AnalysisView> m_view;
    AnalysisController m_controller;
    std::optional<ChartAnalysis> m_charted;
};

// The page's analyses side by side, one of them in front: each is an
// analysis window of its own; they are charted and compared together.
class WebSession {
public:
    // Makes the view of the analysis numbered `index` (from 0).
    using ViewFactory = std::function<std::unique_ptr<AnalysisView>(int index)>;

    WebSession(Platform& platform, ViewFactory makeView);

    // A new, empty analysis, put in front; its index.
    int addAnalysis();
    int analysisCount() const { return static_cast<int>(m_analyses.size()); }
    int frontIndex() const { return m_front; }
    void bringToFront(int index);
    PageAnalysis& analysis(int index) { return *m_analyses.at(static_cast<std::size_t>(index)); }
    const PageAnalysis& analysis(int index) const { return *m_analyses.at(static_cast<std::size_t>(index)); }
    AnalysisController& front() { return analysis(m_front).controller(); }

    const AppSettings& settings() const { return m_settings; }

    // The chart of the analysis in front, or of every analysis with
    // something to chart, one series each in the order of the analyses;
    // nothing where there is nothing to chart. Made once for each change of
    // what there is to chart: the small-assay figures take their time.
    const std::optional<Chart>& chart(bool everyAnalysis) const;

    // The analyses whose results are reports, as rows of the comparison
    // table named by their files (lower case) or, never saved, by the name
    // a save would give them; each tested against row `comparisonRow`.
    ComparisonTable comparisonTable(int comparisonRow) const;

private:
    Platform& m_platform;
    ViewFactory m_makeView;
    AppSettings m_settings;
    std::vector<std::unique_ptr<PageAnalysis>> m_analyses;
    int m_front = 0;
    struct ChartKey {
        int front = -1;
        bool everyAnalysis = false;
        bool operator==(const ChartKey&) const = default;
    };
    mutable std::optional<ChartKey> m_chartKey;  // what m_chart was made for, while it stands
    mutable std::optional<Chart> m_chart;
};

}  // namespace titrex
