#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/analysis_follower.h"
#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"
#include "plot/chart.h"
#include "plot/chart_view.h"

namespace titrex {

// The chart window's logic: it follows the analysis window's analyses and
// shows the chart of the last one while it still stands for the window's
// data (its report, or the bound of rows where no well or every well
// responded); otherwise what to do. Save, Print and Copy work on the
// picture. It talks to the screen through the platform and its view.
class ChartController : public AnalysisFollower, public ChartCommands {
public:
    // `document` is the analysis window's, for the name a saved picture gets.
    ChartController(Platform& platform, ChartView& view, AppSettings& settings, const AnalysisDocument& document);

    // The window was shown; hidden (its own close box, or closeWindow).
    void shown();
    void hidden();
    bool isShown() const { return m_shown; }

    // The chart shown, if any.
    const Chart* chart() const { return m_chart ? &*m_chart : nullptr; }

    // The comparison window's analyses, charted together as `titrex chart`
    // charts their files, until the window closes or the analysis window
    // analyses again.
    void chartCompared(std::vector<ChartAnalysis> analyses);

    // AnalysisFollower
    void analyzed(const std::string& name, const DilutionSet& checkedRows,
                  const std::optional<AnalysisResult>& result) override;
    void analysisOutdated() override;
    void analysisReplaced() override;

    // ChartCommands
    void subFileCopy() override;
    void subFilePrint() override;
    void subFileSave() override;
    bool hasChart() const override { return m_chart.has_value(); }
    void setChartListener(std::function<void()> changed) override { m_chartChanged = std::move(changed); }

private:
    void refresh();
    // Tells the listener where hasChart() changed since it last heard.
    void tellListener();
    void takeDialogFolder();

    Platform& m_platform;
    ChartView& m_view;
    AppSettings& m_settings;
    const AnalysisDocument& m_document;
    bool m_shown = false;
    // The last analysis, its rows pooled by dose, while it stands; its
    // chart, made when the window shows it.
    std::optional<ChartAnalysis> m_analysis;
    std::optional<std::vector<ChartAnalysis>> m_compared;  // shown instead while there
    std::optional<Chart> m_chart;
    std::function<void()> m_chartChanged;
    bool m_told = false;  // hasChart() as the listener last heard it
};

// What the window says while there is no chart to show.
inline constexpr const char* kChartPlaceholder = "Analyze the data first.";
inline constexpr const char* kComparedPlaceholder =
    "None of the compared analyses can be charted: none of their data tables gives a report or a one-sided bound.";

}  // namespace titrex
