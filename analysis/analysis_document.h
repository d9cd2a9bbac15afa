#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "analysis/data_grid.h"
#include "files/text_file.h"

namespace titrex {

inline constexpr std::string_view kNoResultsText = "Analysis Results";

// The analysis window's document, without the window.
struct AnalysisDocument {
    DataGrid grid;
    std::string analysisName;
    std::string resultsText = std::string(kNoResultsText);
    std::string filePath;  // empty for a new analysis
    bool analysisChanged = false;
    // The grid has been edited since the results text was set, which an
    // edit leaves standing: a report may no longer be the grid's.
    bool gridEditedUnderResults = false;
};

// The answer to "Append this data to the existing data?".
enum class AppendChoice { Yes, No, Cancel };

enum class LoadStatus {
    Loaded,
    Cancelled,  // the user kept the current data; nothing changed
    Failed,     // the read failed; what the load had done before it stays done
    Refused,    // not a file to load (loadRefusal); nothing changed
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::Loaded;
    bool appended = false;     // the rows went after the existing data
    int errorNumber = 0;       // for Failed
    std::string reason;        // for Failed and Refused
    int skippedDataLines = 0;  // data lines before the file's last paragraph, which the load leaves out
    // A failed load had begun to change the document: memory ran out while
    // the grid was being filled. Any other failure leaves it as it was.
    bool begun = false;
    bool ok() const { return status == LoadStatus::Loaded; }
};

// A file's text, read for a load before anything of the document changes:
// `read` says whether the read succeeded.
struct LoadSource {
    FileResult read;
    std::string text;
};
LoadSource readLoadSource(const std::string& path, FileKinds kinds = FileKinds::RegularOnly);

// Why a file is not loaded at all, so that the document keeps what it
// had: it is not a regular file, or its text fails checkAnalysisText.
// `text` is the window's message (under kLoadRefusalTitle), `reason` the
// same for the command line.
struct LoadRefusal {
    std::string text, reason;
    int errorNumber = 0;  // of a read that found no regular file
};
inline constexpr std::string_view kLoadRefusalTitle = "FILE NOT OPENED";
std::optional<LoadRefusal> loadRefusal(const std::string& path, const FileResult& read, std::string_view text);

// The outcome of a load refused before it began.
LoadOutcome refusedLoad(const LoadRefusal& refusal);

// Loads a file's text into the document; loadRefusal has let it through.
// `choice` answers the append question, which is only asked, and so only
// read, when the grid holds data. A failed read, or a text that cannot be
// taken apart, fails the load before anything of the document changes.
LoadOutcome loadAnalysisSource(AnalysisDocument& document, const std::string& path, const FileResult& read,
                               std::string_view text, AppendChoice choice);

// readLoadSource, then loadAnalysisSource.
LoadOutcome loadAnalysisFile(AnalysisDocument& document, const std::string& path, AppendChoice choice,
                             FileKinds kinds = FileKinds::RegularOnly);

// The same with the file's text already read (CR LF lines), for standard
// input and for fuzzing; `path` is the name the document gets.
LoadOutcome loadAnalysisText(AnalysisDocument& document, const std::string& path, std::string_view text,
                             AppendChoice choice);

// A new, empty analysis: no file, no name, no results, 100 blank rows.
void newAnalysis(AnalysisDocument& document);

// Whether the results text is a report: a text shorter than 50 characters
// is a placeholder such as "Analysis Results".
bool hasResults(const AnalysisDocument& document);

// The grid's table text: rows 0 to lastDataRow, all five columns.
std::string documentTableText(const AnalysisDocument& document);

// The same table as files and printouts hold it: TABs doubled and the
// pairs after long cells narrowed.
std::string writtenDocumentTable(const AnalysisDocument& document);

enum class SaveKind {
    Nothing,  // neither results nor data: "No Titrex analysis to save."
    Report,   // the results text
    Data,     // the name and the data table
};

struct SaveContent {
    SaveKind kind = SaveKind::Nothing;
    std::string text;  // without the final CR LF that writeAnalysisFile adds
};

// The results are a report whose data table is no longer the grid's, as
// after an edit following the analysis.
bool reportOutOfDate(const AnalysisDocument& document);

// What Save would write, composed with the document's file path as it is
// now, before the user picks a file: the report, or the grid's data where
// there is no report or the report is out of date, so that a saved table
// is always the grid's.
SaveContent saveText(const AnalysisDocument& document);

// Writes `text` to `path` and ties the document to that file. On a failed
// write the document is left as it was, still marked as changed.
FileResult saveAnalysisFile(AnalysisDocument& document, const std::string& path, std::string_view text);

// The name the save dialog proposes for a document tied to `path`: the
// base name cut before its first "." plus ".txa"; "" for no path.
std::string proposedSaveName(std::string_view path);

// The name the save dialog proposes for an analysis never tied to a file:
// its name made fit for a file name (no path separators, no characters
// that some system's file names refuse, no blanks or dots at the ends, at
// most 200 bytes) plus ".txa"; "" when nothing of the name is left.
std::string proposedNameOfAnalysis(std::string_view analysisName);

}  // namespace titrex
