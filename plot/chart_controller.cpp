#include "plot/chart_controller.h"

#include <span>

#include "analysis/analysis_output.h"
#include "engine/analyze.h"
#include "engine/message_style.h"
#include "engine/run_time_error.h"
#include "files/text_file.h"
#include "platform/document_output.h"
#include "statistics/beyond_report.h"

namespace titrex {

namespace {

const char* const kDialogTitle = "Titrex Chart";
const char* const kPictureFilter = "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf";
const char* const kChartFailedPlaceholder = "The chart of this analysis could not be made.";

// The passes an opened report's data table may take: as many as a user
// pressing Enter at every question would grant, up to the command line's
// limit, so that the chart comes without a question.
constexpr int kMorePassesAtATime = 20;
constexpr int kMostPasses = 10000;

std::string errorTitle(int errorNumber) { return "Titrex ERROR #" + std::to_string(errorNumber); }

// The small-assay block of a panel that holds only a note.
SmallAssayFigures noteOnly(std::string note) {
    SmallAssayFigures figures;
    figures.notes.push_back(std::move(note));
    return figures;
}

}  // namespace

ChartMaking defaultChartMaking() {
    ChartMaking making;
    making.chart = [](std::span<const ChartAnalysis> analyses, const ChartOptions& options) {
        return buildChart(analyses, options);
    };
    making.smallAssayFigures = [](const DilutionSet& pooled, const AnalysisResult* result, StopToken stop) {
        BeyondReportStatistics figures = computeBeyondReport(pooled, result, true, std::move(stop));
        if (figures.smallAssayFailed) {
            SmallAssayFigures failed;
            failed.notes = std::move(figures.notes);
            return std::optional<SmallAssayFigures>(std::move(failed));
        }
        return std::move(figures.smallAssayFigures);
    };
    return making;
}

// One computation of the small-assay figures: its own copy of what it
// needs, so that the other thread shares nothing with the window.
struct ChartController::FiguresJob {
    DilutionSet pooled;
    std::optional<AnalysisResult> result;
    std::function<std::optional<SmallAssayFigures>(const DilutionSet&, const AnalysisResult*, StopToken)> make;
    StopToken stop;
    std::optional<SmallAssayFigures> figures;
    int errorNumber = 0;  // where it failed
};

ChartController::ChartController(Platform& platform, ChartView& view, AppSettings& settings,
                                 const AnalysisDocument& document)
    : m_platform(platform),
      m_view(view),
      m_settings(settings),
      m_document(document),
      m_self(std::make_shared<ChartController*>(this)) {}

ChartController::~ChartController() { m_stopFigures.request_stop(); }

void ChartController::shown() {
    m_shown = true;
    m_chartFailed = false;
    refresh();
}

void ChartController::hidden() {
    m_shown = false;
    if (!m_compared) return;
    m_compared.reset();
    m_chart.reset();
    m_chartFailed = false;
    tellListener();
}

void ChartController::chartCompared(std::vector<ChartAnalysis> analyses) {
    m_compared = std::move(analyses);
    m_chart.reset();
    m_chartFailed = false;
    refresh();
}

void ChartController::refresh() {
    // The chart is made when it is seen: an analysis while the window is
    // closed costs nothing more.
    if (!m_shown) {
        m_chart.reset();
        tellListener();
        return;
    }
    if (m_compared) {
        if (!m_chart && !m_chartFailed && !m_compared->empty()) makeChart(*m_compared);
        m_view.showChart(chart(), m_chartFailed ? kChartFailedPlaceholder : kComparedPlaceholder);
        tellListener();
        return;
    }
    if (!m_analysis) chartOpenedReport();
    if (m_analysis && !m_chart && !m_chartFailed) makeChartOfTheAnalysis();
    m_view.showChart(chart(), m_chartFailed ? kChartFailedPlaceholder : kChartPlaceholder);
    tellListener();
    if (m_chart && m_figures == Figures::kWanted) startFigures();
}

void ChartController::makeChartOfTheAnalysis() {
    ChartAnalysis analysis = *m_analysis;
    if (m_figures != Figures::kNone) {
        analysis.smallAssayFiguresGiven = true;
        analysis.smallAssayFigures = m_figures == Figures::kMade ? m_smallAssayFigures : noteOnly(kFiguresOnTheirWay);
    }
    makeChart(std::span(&analysis, 1));
}

void ChartController::makeChart(std::span<const ChartAnalysis> analyses) {
    // Rows that the figures cannot take must not end the program with the
    // typed rows: the window says so, and the document stays as it was.
    m_platform.busy(true);
    int errorNumber = 0;
    ChartOptions options;
    options.doseCaption = m_settings.columnCaptions[1];
    options.doseScale = m_choices.doseScale;
    options.view = m_choices.view;
    try {
        m_chart = m_making.chart(analyses, options);
    } catch (...) {
        m_chart.reset();
        errorNumber = currentErrorNumber();
    }
    m_platform.busy(false);
    if (errorNumber == 0) return;
    m_chartFailed = true;
    m_platform.messageBox({"An error occurred making the chart.", errorTitle(errorNumber), kStyleExclamationOk});
}

void ChartController::chartOpenedReport() {
    // Only a report that came with the file and still stands: after an
    // edit, or an analysis of this session, it is no longer what the grid
    // holds. Analysing its table again here leaves the document as it is.
    if (!hasResults(m_document) || m_document.gridEditedUnderResults || m_document.analysisChanged) return;
    m_platform.busy(true);
    const AnalysisInput input{m_document.analysisName, m_document.filePath, m_document.grid, true};
    AnalysisOutcome outcome =
        analyze(input, [](int passesSoFar) { return passesSoFar < kMostPasses ? kMorePassesAtATime : 0; });
    m_platform.busy(false);
    if (outcome.report) setAnalysis(m_document.analysisName, outcome.checkedRows, outcome.report->result);
}

void ChartController::choose(const ChartChoices& choices) {
    if (choices == m_choices) return;
    m_choices = choices;
    m_chart.reset();
    m_chartFailed = false;
    refresh();
}

std::vector<ChartMenuItem> chartChoiceMenu(const ChartChoices& current) {
    std::vector<ChartMenuItem> items;
    const auto axis = [&](const char* text, std::optional<AxisScale> scale) {
        ChartChoices choice = current;
        choice.doseScale = scale;
        items.push_back({text, current.doseScale == scale, choice, false, current.view == PlotView::kFraction});
    };
    axis("Dose Axis: Automatic", std::nullopt);
    axis("Dose Axis: Linear", AxisScale::kLinear);
    axis("Dose Axis: Logarithmic", AxisScale::kLog);
    const auto view = [&](const char* text, PlotView plotView, bool first) {
        ChartChoices choice = current;
        choice.view = plotView;
        items.push_back({text, current.view == plotView, choice, first});
    };
    view("Fraction Not Responding", PlotView::kFraction, true);
    view("Log-Log: the Unit-Slope Check", PlotView::kLogLog, false);
    return items;
}

// Only a change between having a chart and having none is passed on; one chart replacing another
// is silent. m_told is set before the call, so a listener that leads back here is not told twice.
void ChartController::tellListener() {
    if (hasChart() == m_told) return;
    m_told = hasChart();
    if (m_chartChanged) m_chartChanged();
}

void ChartController::setAnalysis(const std::string& name, const DilutionSet& checkedRows,
                                  const std::optional<AnalysisResult>& result) {
    dropAnalysis();
    m_analysis.emplace();
    m_analysis->name = name;
    m_analysis->rows = pooledByDose(checkedRows);
    m_analysis->result = result;
    if (chartedFit(*m_analysis) == ChartedFit::kNone) {
        m_analysis.reset();
        return;
    }
    if (isSmallAssay(m_analysis->rows)) m_figures = Figures::kWanted;
}

void ChartController::dropAnalysis() {
    ++m_generation;
    // Figures of the analysis dropped are no longer wanted.
    m_stopFigures.request_stop();
    m_stopFigures = StopSource();
    m_analysis.reset();
    m_figures = Figures::kNone;
    m_smallAssayFigures.reset();
    if (m_compared) return;  // the chart shown is of files
    m_chart.reset();
    m_chartFailed = false;
}

void ChartController::startFigures() {
    // One computation at a time: the next starts when the running one,
    // of an analysis since replaced, comes back.
    if (m_figuresRunning) return;
    m_figuresRunning = true;
    m_figures = Figures::kBeingMade;
    auto job = std::make_shared<FiguresJob>();
    job->pooled = m_analysis->rows;
    job->result = m_analysis->result;
    job->make = m_making.smallAssayFigures;
    job->stop = m_stopFigures.get_token();
    const std::uint64_t generation = m_generation;
    m_platform.runInBackground(
        [job] {
            try {
                job->figures = job->make(job->pooled, job->result ? &*job->result : nullptr, job->stop);
            } catch (...) {
                job->figures.reset();
                job->errorNumber = currentErrorNumber();
            }
        },
        [job, generation, self = std::weak_ptr<ChartController*>(m_self)] {
            if (const std::shared_ptr<ChartController*> window = self.lock())
                (*window)->figuresArrived(generation, *job);
        });
}

void ChartController::figuresArrived(std::uint64_t generation, FiguresJob& job) {
    m_figuresRunning = false;
    // Figures of an analysis since replaced are dropped; those of the one
    // followed are kept, where the window has closed meanwhile, for the
    // next time it opens.
    if (generation == m_generation && m_figures == Figures::kBeingMade) {
        m_figures = Figures::kMade;
        m_smallAssayFigures = job.errorNumber == 0 ? std::move(job.figures)
                                                   : noteOnly("The exact figures could not be made (" +
                                                              errorTitle(job.errorNumber) + ").");
        m_chart.reset();
    }
    refresh();
}

void ChartController::analyzed(const std::string& name, const DilutionSet& checkedRows,
                               const std::optional<AnalysisResult>& result) {
    m_compared.reset();
    setAnalysis(name, checkedRows, result);
    refresh();
}

void ChartController::analysisOutdated() {
    if (!m_analysis) return;
    dropAnalysis();
    if (!m_compared) refresh();
}

void ChartController::analysisReplaced() {
    dropAnalysis();
    if (m_compared) return;
    tellListener();
    if (!m_shown) return;
    m_shown = false;
    m_view.closeWindow();
}

void ChartController::takeDialogFolder() { m_settings.dataDirectory = m_platform.currentFolder(); }

void ChartController::subFileSave() {
    if (!m_chart) return;
    FileDialogRequest request;
    request.title = kDialogTitle;
    request.filter = kPictureFilter;
    request.defaultExtension = "png";
    request.proposedName = (m_compared ? std::string("comparison") : analysisBaseName(m_document)) + ".png";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    const std::optional<std::string> path = m_platform.saveFileDialog(request);
    // The figures may come while a box is open, and the chart be made anew:
    // what is written is the chart as it stands now.
    if (!path || !m_chart) return;
    const Chart shown = *m_chart;
    takeDialogFolder();
    const std::optional<ChartFormat> format = chartFormatOfPath(*path);
    if (!format) {
        m_platform.messageBox({"A chart is saved as a picture: the file name must end in .png, .svg or .pdf.",
                               "UNKNOWN PICTURE TYPE", kStyleExclamationOk});
        return;
    }
    const auto write = [&](const std::string& target) {
        return writeFileAtomically(target, m_view.pictureFile(shown, *format));
    };
    if (writeChosenFile(m_platform, *path, "chart", write)) endOutput(m_platform);
}

void ChartController::subFilePrint() {
    if (!m_chart) return;
    // A print to a file gets a name of its own: the analysis's printout
    // goes by the base name alone.
    const std::string printFile = m_compared ? pathInFolder(m_settings.dataDirectory, "comparison chart.pdf")
                                             : analysisFileIn(m_settings.dataDirectory, m_document, " chart.pdf");
    if (!m_platform.printDialog(printFile) || !m_chart) return;
    m_platform.busy(true);
    endPrint(m_platform, "chart", m_view.printChart(*m_chart));
}

void ChartController::subFileCopy() {
    if (!m_chart) return;
    m_platform.busy(true);
    m_view.copyChart(*m_chart, chartText(*m_chart));
    endOutput(m_platform);
}

}  // namespace titrex
