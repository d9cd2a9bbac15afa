/*
 * Turns an analysis document into what leaves the window: a text to print, a text for the
 * clipboard, a print job and the names of files. Both texts give the results where there are any
 * and fall back to the grid's table otherwise. The print job is built from a finished print text
 * and a date, so it needs nothing from the document itself. File names start from one base name,
 * to which the ending and then the folder are added.
 */
#include "analysis/analysis_output.h"

#include "analysis/analysis_file.h"
#include "engine/number_format.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

constexpr int kPrintMarginTwips = 700;
// The results pane's stops, so that the data table lines up as it does there.
constexpr int kPrintTabStopTwips = 960;

// The note where the report no longer stands for the grid.
std::string outdatedNote(const AnalysisDocument& document) {
    return reportOutOfDate(document) ? std::string(kOutdatedReportNote) + "\r\n" : std::string();
}

}  // namespace

std::string analysisPrintText(const AnalysisDocument& document) {
    if (hasResults(document)) return outdatedNote(document) + document.resultsText;
    std::string text;
    if (!document.filePath.empty()) text += "Titrex Analysis File: [" + lowerCaseText(document.filePath) + "]\r\n\r\n";
    if (!document.analysisName.empty()) text += document.analysisName + "\r\n\r\n";
    text += writtenDocumentTable(document);
    return text;
}

std::string analysisClipboardText(const AnalysisDocument& document) {
    if (!hasResults(document)) return documentTableText(document);
    std::string text = document.resultsText;
    // The note is joined on after the halving, so only the report's own text is altered.
    return outdatedNote(document) + fnReplaceAll(text, "\t\t", "\t");
}

std::string analysisBaseName(const AnalysisDocument& document) {
    const std::string name = document.filePath.empty() ? proposedNameOfAnalysis(document.analysisName)
                                                       : proposedSaveName(document.filePath);
    // The name still carries its four-character extension here: "plate.txa" has nine characters
    // and is cut to the first five, "plate". An empty proposal has nothing to cut and takes the
    // fixed name.
    return name.empty() ? "analysis" : name.substr(0, name.size() - 4);  // without ".txa"
}

std::string analysisFileIn(const std::string& folder, const AnalysisDocument& document, std::string_view ending) {
    return pathInFolder(folder, analysisBaseName(document) + std::string(ending));
}

std::string analysisPrintFile(const AnalysisDocument& document, const std::string& folder) {
    return analysisFileIn(folder, document, ".pdf");
}

PrintJob analysisPrintJob(const std::string& printText, const CalendarDate& date) {
    PrintJob job;
    job.orientation = PageOrientation::Portrait;
    job.originOffsetTwips = kPrintMarginTwips;
    job.tabStopTwips = kPrintTabStopTwips;
    const PrintFont title{"Arial", 16, true};
    const PrintFont dateFont{"Arial", 10, false};
    const PrintFont body{"Courier New", 10, false};
    job.lines = {{title, ""},    {title, "Titrex"},
                 {dateFont, ""}, {dateFont, formatLongDate(date.year, date.month, date.day)},
                 {dateFont, ""}, {dateFont, ""}};
    for (std::string& line : textLines(printText)) job.lines.push_back({body, std::move(line)});
    return job;
}

}  // namespace titrex
