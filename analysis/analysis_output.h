#pragma once

#include <string>
#include <string_view>

#include "analysis/analysis_document.h"
#include "platform/platform.h"

namespace titrex {

// The line above a printed or copied report that the grid has changed
// since: the report stays as it was made.
inline constexpr std::string_view kOutdatedReportNote =
    "Note: the data in the grid have changed since this report was made.";

// What Print puts on paper: the results text when there are results (after
// the note where they are out of date), otherwise the file line, the bare
// name and the written table.
std::string analysisPrintText(const AnalysisDocument& document);

// What Copy puts on the clipboard: the results text with its tab pairs
// halved when there are results (after the note where they are out of
// date), otherwise the grid's table text.
std::string analysisClipboardText(const AnalysisDocument& document);

// The printout of an analysis: portrait with a 700-twip margin, "Titrex"
// in Arial 16 pt bold after an empty line, the date in Arial 10 pt between
// one empty line and two, then the print text in Courier New 10 pt, with
// tab stops every 960 twips from the margin as in the results pane.
PrintJob analysisPrintJob(const std::string& printText, const CalendarDate& date);

// The name a file of the analysis gets, without its extension: the analysis
// file's base name, or the analysis's own name made fit for a file name, or
// "analysis".
std::string analysisBaseName(const AnalysisDocument& document);

// The base name followed by `ending`, in `folder`.
std::string analysisFileIn(const std::string& folder, const AnalysisDocument& document, std::string_view ending);

// The file a print to a file proposes, in `folder`: the base name with ".pdf".
std::string analysisPrintFile(const AnalysisDocument& document, const std::string& folder);

}  // namespace titrex
