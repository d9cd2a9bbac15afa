#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace titrex {

// What an analysis file, or a plain TAB- or comma-separated data file,
// gives the analysis window.
struct AnalysisFileContent {
    bool hasName = false;            // the text holds "Analysis Name: "
    std::string name;                // rest of that line, blanks trimmed at both ends
    std::string resultsText;         // from the first "Analysis Name: " to the end, unchanged
    std::string table;               // fields split by single TABs, lines by CR LF, no commas
    int fieldCount = 3;              // 3 Dose..Tested, 4 with Comments, 5 with a row label first
    bool firstLineIsHeader = false;  // only when replacing: the table starts with captions
    int lineCount = 1;               // 1 + the CRs of table after its first character
    // Lines laid out as data (two TABs or two commas at least) before the
    // last paragraph, which only that paragraph's rows are taken from.
    int skippedDataLines = 0;
};

// Either the content or, with status not ok, the error that stopped the read.
struct AnalysisFileRead {
    FileResult status;
    AnalysisFileContent content;
    bool ok() const { return status.ok(); }
};

// The longest cell or analysis name a file may hold, in characters: what a
// one-line text box holds.
inline constexpr std::size_t kMaximumCellLength = 32767;

// Why a text is not taken apart at all.
enum class TextRefusal {
    None,
    NotADataFile,  // NUL bytes, or no name line and no line that reads as data
    LineTooLong,   // a cell or the name longer than kMaximumCellLength
};

struct TextCheck {
    TextRefusal refusal = TextRefusal::None;
    int line = 0;  // for LineTooLong, counted from 1
    bool ok() const { return refusal == TextRefusal::None; }
};

// Whether a file's text (CR LF lines) is one to load: it holds no NUL byte
// (a binary file, or UTF-16 without its byte-order mark), it is an analysis
// file (it holds "Analysis Name: ") or one of its lines reads as data (a
// field between TABs or commas is a number), and none of its cells (the
// texts between TABs, commas and line ends) and not the name is longer
// than kMaximumCellLength. Looked at before anything of the text is kept.
TextCheck checkAnalysisText(std::string_view text);

// Takes a file's text (CR LF lines) apart. `appending` says the rows will
// follow data already in the grid, so a caption line is dropped instead of
// replacing the grid's captions. A name line without a line end is error 5.
AnalysisFileRead parseAnalysisText(std::string_view text, bool appending);

// readTextFile, then parseAnalysisText.
AnalysisFileRead readAnalysisFile(const std::string& path, bool appending, FileKinds kinds = FileKinds::RegularOnly);

// The data file's text without its final CR LF: the file line when there
// is a path, the name line when there is a name, then the written table.
std::string composeDataText(std::string_view currentPath, std::string_view analysisName, std::string_view writtenTable);

// Replaces the whole file with `text` and a CR LF, atomically.
FileResult writeAnalysisFile(const std::string& path, std::string_view text);

}  // namespace titrex
