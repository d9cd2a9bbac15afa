#include "plot/chart_controller.h"

#include <span>

#include "analysis/analysis_output.h"
#include "engine/message_style.h"
#include "files/text_file.h"
#include "platform/document_output.h"

namespace titrex {

namespace {

const char* const kDialogTitle = "Titrex Chart";
const char* const kPictureFilter = "PNG Image (*.png)|*.png|SVG Image (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf";

}  // namespace

ChartController::ChartController(Platform& platform, ChartView& view, AppSettings& settings,
                                 const AnalysisDocument& document)
    : m_platform(platform), m_view(view), m_settings(settings), m_document(document) {}

void ChartController::shown() {
    m_shown = true;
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
    if (m_analysis && !m_chart) {
        // The checks of a small assay enumerate its outcomes, which can take
        // a moment.
        m_platform.busy(true);
        ChartOptions options;
        options.doseCaption = m_settings.columnCaptions[1];
        options.doseScale = m_choices.doseScale;
        options.view = m_choices.view;
        m_chart = buildChart(std::span(&*m_analysis, 1), options);
        m_platform.busy(false);
    }
    m_view.showChart(chart(), kChartPlaceholder);
    tellListener();
}

void ChartController::choose(const ChartChoices& choices) {
    if (choices == m_choices) return;
    m_choices = choices;
    m_chart.reset();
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

void ChartController::tellListener() {
    if (hasChart() == m_told) return;
    m_told = hasChart();
    if (m_chartChanged) m_chartChanged();
}

void ChartController::analyzed(const std::string& name, const DilutionSet& checkedRows,
                               const std::optional<AnalysisResult>& result) {
    m_chart.reset();
    m_analysis = ChartAnalysis{name, pooledByDose(checkedRows), result, {}};
    if (chartedFit(*m_analysis) == ChartedFit::kNone) m_analysis.reset();
    refresh();
}

void ChartController::analysisOutdated() {
    if (!m_analysis) return;
    m_analysis.reset();
    m_chart.reset();
    refresh();
}

void ChartController::analysisReplaced() {
    m_analysis.reset();
    m_chart.reset();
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
    request.proposedName = analysisBaseName(m_document) + ".png";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    const std::optional<std::string> path = m_platform.saveFileDialog(request);
    if (!path) return;
    takeDialogFolder();
    const std::optional<ChartFormat> format = chartFormatOfPath(*path);
    if (!format) {
        m_platform.messageBox({"A chart is saved as a picture: the file name must end in .png, .svg or .pdf.",
                               "UNKNOWN PICTURE TYPE", kStyleExclamationOk});
        return;
    }
    const auto write = [&](const std::string& target) {
        return writeFileAtomically(target, m_view.pictureFile(*m_chart, *format));
    };
    if (writeChosenFile(m_platform, *path, "chart", write)) endOutput(m_platform);
}

void ChartController::subFilePrint() {
    if (!m_chart) return;
    // A print to a file gets a name of its own: the analysis's printout
    // goes by the base name alone.
    if (!m_platform.printDialog(analysisFileIn(m_settings.dataDirectory, m_document, " chart.pdf"))) return;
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
