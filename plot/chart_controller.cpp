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
    const std::span<const ChartAnalysis> analyses = m_compared   ? std::span<const ChartAnalysis>(*m_compared)
                                                    : m_analysis ? std::span<const ChartAnalysis>(&*m_analysis, 1)
                                                                 : std::span<const ChartAnalysis>();
    if (!analyses.empty() && !m_chart) {
        // The checks of a small assay enumerate its outcomes, which can take
        // a moment.
        m_platform.busy(true);
        m_chart = buildChart(analyses, m_settings.columnCaptions[1]);
        m_platform.busy(false);
    }
    m_view.showChart(chart(), m_compared ? kComparedPlaceholder : kChartPlaceholder);
    tellListener();
}

void ChartController::tellListener() {
    if (hasChart() == m_told) return;
    m_told = hasChart();
    if (m_chartChanged) m_chartChanged();
}

void ChartController::hidden() {
    m_shown = false;
    if (!m_compared) return;
    m_compared.reset();
    m_chart.reset();
    tellListener();
}

void ChartController::chartCompared(std::vector<ChartAnalysis> analyses) {
    m_compared = std::move(analyses);
    m_chart.reset();
    refresh();
}

void ChartController::analyzed(const std::string& name, const DilutionSet& checkedRows,
                               const std::optional<AnalysisResult>& result) {
    m_compared.reset();
    m_chart.reset();
    m_analysis = ChartAnalysis{name, pooledByDose(checkedRows), result, {}};
    if (chartedFit(*m_analysis) == ChartedFit::kNone) m_analysis.reset();
    refresh();
}

void ChartController::analysisOutdated() {
    if (!m_analysis) return;
    m_analysis.reset();
    if (m_compared) return;  // the chart is of files
    m_chart.reset();
    refresh();
}

void ChartController::analysisReplaced() {
    m_analysis.reset();
    if (m_compared) return;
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
    request.proposedName = (m_compared ? std::string("comparison") : analysisBaseName(m_document)) + ".png";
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
    const std::string printFile = m_compared ? pathInFolder(m_settings.dataDirectory, "comparison chart.pdf")
                                             : analysisFileIn(m_settings.dataDirectory, m_document, " chart.pdf");
    if (!m_platform.printDialog(printFile)) return;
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
