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

// What the user chose of the chart's picture: its dose axis and its view.
struct ChartChoices {
    std::optional<AxisScale> doseScale;  // nothing: by the doses' span
    PlotView view = PlotView::kFraction;
    bool operator==(const ChartChoices&) const = default;
};

// One item of the chart window's context menu: what it says, whether it is
// the choice in force, and the choices it makes.
struct ChartMenuItem {
    std::string text;
    bool checked = false;
    ChartChoices choice;
    bool separatorBefore = false;
    bool enabled = true;  // the log-log view's dose axis is always log
};

// The menu's items from the choices in force: the dose axis (automatic,
// linear, log), then the view (the fraction, or log-log).
std::vector<ChartMenuItem> chartChoiceMenu(const ChartChoices& current);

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
    void hidden() { m_shown = false; }
    bool isShown() const { return m_shown; }

    // The chart shown, if any.
    const Chart* chart() const { return m_chart ? &*m_chart : nullptr; }

    // The dose axis and the view the chart is drawn with; a new choice
    // draws it again.
    const ChartChoices& choices() const { return m_choices; }
    void choose(const ChartChoices& choices);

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
    std::optional<Chart> m_chart;
    std::function<void()> m_chartChanged;
    ChartChoices m_choices;
    bool m_told = false;  // hasChart() as the listener last heard it
};

// What the window says while there is no chart to show.
inline constexpr const char* kChartPlaceholder = "Analyze the data first.";

}  // namespace titrex
