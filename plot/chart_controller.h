#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/analysis_follower.h"
#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"
#include "plot/chart.h"
#include "plot/chart_view.h"
#include "statistics/stop_request.h"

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

// How the chart window comes by its chart and by the small-assay figures,
// which it makes apart on another thread: by default buildChart and
// computeBeyondReport; tests put slow or failing ones in their place.
struct ChartMaking {
    std::function<Chart(std::span<const ChartAnalysis>, const ChartOptions& options)> chart;
    // Of rows pooled by dose and the analysis's result (null where it has
    // none); called on another thread, and to end early once `stop` is
    // asked for (the figures are then no longer wanted).
    std::function<std::optional<SmallAssayFigures>(const DilutionSet& pooled, const AnalysisResult* result,
                                                   StopToken stop)>
        smallAssayFigures;
};
ChartMaking defaultChartMaking();

// The chart window's logic: it follows the analysis window's analyses and
// shows the chart of the last one while it still stands for the window's
// data (its report, or the bound of rows where no well or every well
// responded; an opened report is charted from its data table); otherwise
// what to do. Save, Print and Copy work on the picture. It talks to the
// screen through the platform and its view.
//
// The small-assay figures can take seconds: the chart shows at once
// without them, saying they are on their way, and gets them when they
// come from the platform's other thread, unless its analysis has been
// replaced since; one computation runs at a time.
class ChartController : public AnalysisFollower, public ChartCommands {
public:
    // `document` is the analysis window's, for the name a saved picture
    // gets and for the data table of an opened report.
    ChartController(Platform& platform, ChartView& view, AppSettings& settings, const AnalysisDocument& document);
    ~ChartController() override;
    ChartController(const ChartController&) = delete;
    ChartController& operator=(const ChartController&) = delete;

    void setChartMaking(ChartMaking making) { m_making = std::move(making); }

    // The window was shown; hidden (its own close box, or closeWindow).
    void shown();
    void hidden();
    bool isShown() const { return m_shown; }

    // The chart shown, if any.
    const Chart* chart() const { return m_chart ? &*m_chart : nullptr; }
    // The chart's analysis is a small assay whose figures are still being made.
    bool smallAssayFiguresPending() const { return m_figures == Figures::kBeingMade; }
    // A computation of small-assay figures is out, of whichever analysis.
    bool computingFigures() const { return m_figuresRunning; }

    // The comparison window's analyses, charted together as `titrex chart`
    // charts their files, until the window closes or the analysis window
    // analyses again.
    void chartCompared(std::vector<ChartAnalysis> analyses);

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
    // Where the small-assay figures of the analysis stand.
    enum class Figures {
        kNone,       // no analysis, or not a small assay: the chart needs none
        kWanted,     // not asked for yet: the window has not shown the analysis
        kBeingMade,  // on the other thread
        kMade,       // m_smallAssayFigures holds them, or the note of their failure
    };
    struct FiguresJob;

    void refresh();
    // The chart of the analysis followed, with its small-assay figures as
    // far as they have come; the chart of those analyses, or a message.
    void makeChartOfTheAnalysis();
    void makeChart(std::span<const ChartAnalysis> analyses);
    // The chart of an opened report, from its data table, while no
    // analysis of this session stands for the window's data.
    void chartOpenedReport();
    void setAnalysis(const std::string& name, const DilutionSet& checkedRows,
                     const std::optional<AnalysisResult>& result);
    void dropAnalysis();
    void startFigures();
    void figuresArrived(std::uint64_t generation, FiguresJob& job);
    // Tells the listener where hasChart() changed since it last heard.
    void tellListener();
    void takeDialogFolder();

    Platform& m_platform;
    ChartView& m_view;
    AppSettings& m_settings;
    const AnalysisDocument& m_document;
    ChartMaking m_making = defaultChartMaking();
    bool m_shown = false;
    // The last analysis, its rows pooled by dose, while it stands; its
    // chart, made when the window shows it.
    std::optional<ChartAnalysis> m_analysis;
    std::optional<std::vector<ChartAnalysis>> m_compared;  // shown instead while there
    std::optional<Chart> m_chart;
    // A failed chart is not tried again until the window opens anew.
    bool m_chartFailed = false;
    // Counts the analyses followed, so that figures of an earlier one are
    // told from those of the one shown.
    std::uint64_t m_generation = 0;
    Figures m_figures = Figures::kNone;
    std::optional<SmallAssayFigures> m_smallAssayFigures;
    // Asks the running computation to end: its analysis was replaced, or
    // the window's logic goes.
    StopSource m_stopFigures;
    bool m_figuresRunning = false;  // of whichever analysis
    // What the other thread's callbacks hold of this window: they find it
    // gone once it is.
    std::shared_ptr<ChartController*> m_self;
    std::function<void()> m_chartChanged;
    ChartChoices m_choices;
    bool m_told = false;  // hasChart() as the listener last heard it
};

// What the window says while there is no chart to show.
inline constexpr const char* kChartPlaceholder = "Analyze the data first.";
inline constexpr const char* kComparedPlaceholder =
    "None of the compared analyses can be charted: none of their data tables gives a report or a one-sided bound.";
// The panel's note while the small-assay figures are being made.
inline constexpr const char* kFiguresOnTheirWay =
    "The exact figures are being worked out; they appear here when they are ready.";

}  // namespace titrex
