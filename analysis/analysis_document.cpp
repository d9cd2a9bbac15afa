#include "analysis/analysis_document.h"

#include <new>
#include <stdexcept>

#include "analysis/analysis_file.h"
#include "engine/error_numbers.h"
#include "engine/number_format.h"
#include "engine/table_text.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

// A results text shorter than this is a placeholder, not a report.
constexpr std::size_t kMinimumReportLength = 50;
// Blank rows kept below loaded data, so that the user can go on typing there.
constexpr int kRoomBelowLoad = 10;
constexpr int kGrowthStep = 100;

struct LoadStart {
    bool appending = false;
    int startRow = 1;
};

// What the answer to the append question changes, once the file is read;
// Cancel never gets here.
LoadStart beginLoad(AnalysisDocument& document, const std::string& path, AppendChoice choice) {
    LoadStart start;
    DataGrid& grid = document.grid;
    if (grid.lastDataRow() > 0 && choice == AppendChoice::Yes) {
        start.appending = true;
        start.startRow = grid.lastDataRow() + 1;
        document.analysisChanged = true;
    } else if (grid.lastDataRow() > 0) {
        document.analysisChanged = false;
        grid.clearData();
        document.gridEditedUnderResults = true;  // until the file's results replace them
        document.analysisName.clear();
    } else {
        document.analysisChanged = false;
    }
    document.filePath = path;
    // A selection of the rows before would now stand over other rows.
    grid.setSelection(std::nullopt);
    return start;
}

// Called only after the text has been parsed, so a failed parse never leaves half a table in the
// grid.
void finishLoad(AnalysisDocument& document, const LoadStart& start, AnalysisFileContent& content) {
    document.gridEditedUnderResults = false;
    // Only a named file that replaces the document brings its own results. Appending joins the
    // names, "Run A" and "Run B" giving "Run A / Run B", and drops the report, which would not
    // cover the combined rows. The changed flag then stays as beginLoad set it.
    if (content.hasName && !start.appending) {
        document.analysisName = content.name;
        document.resultsText = std::move(content.resultsText);
        document.analysisChanged = false;
    } else {
        if (content.hasName) document.analysisName += " / " + content.name;
        document.resultsText = std::string(kNoResultsText);
    }

    DataGrid& grid = document.grid;
    // Added up in 64 bits, so that a huge line count cannot overflow before the comparison.
    const long long needed = static_cast<long long>(start.startRow) + content.lineCount + kRoomBelowLoad;
    if (needed > grid.rowCount()) {
        // Rounds up to whole steps: 195 lines from row 1 need 206 rows, so a grid of 100 grows by
        // 2 steps to 300.
        const long long steps = (needed - grid.rowCount() + kGrowthStep - 1) / kGrowthStep;
        grid.setRowCount(static_cast<int>(grid.rowCount() + steps * kGrowthStep));
    }
    // Without a label column in the file every row is numbered, the pasted
    // ones as they are pasted; with one, the file's own labels may be stale.
    const bool labelled = content.fieldCount == 5;
    // Five fields are a label and four data columns, so the paste starts at column 0; otherwise it
    // starts at column 1 and leaves the labels alone.
    const int column = labelled ? 0 : 1;
    // A header line goes to the caption row 0, which puts the first data line on row 1.
    const int row = content.firstLineIsHeader ? 0 : start.startRow;
    grid.pasteText(content.table, row, column, !labelled);
    grid.renumberRows();
    // A paste that starts at column 1 does not reach this corner cell, so its caption comes from
    // the grid's own list.
    if (!labelled && !start.appending) grid.setCellText(0, 0, grid.columnCaptions()[0]);

    // The user goes on at the first row the file brought.
    grid.selectCell(start.startRow, 1);
    // Keeps some context in sight: rows 20 to 23 scroll to row 16, which shows the last eight
    // rows, while rows 20 to 60 scroll to row 20.
    const int lastRow = grid.lastDataRow();
    if (start.startRow < 8)
        grid.setTopRow(1);
    else if (lastRow - start.startRow < 8)
        grid.setTopRow(lastRow - 7);
    else
        grid.setTopRow(start.startRow);
}

LoadOutcome failed(const FileResult& status) {
    return {.status = LoadStatus::Failed, .errorNumber = status.errorNumber, .reason = status.reason};
}

// The reason must not be empty and must begin with a small letter from a to z, as those of
// loadRefusal do; the arithmetic turns "it is" into "It is". Only the copy is changed.
std::string refusalText(const std::string& path, const std::string& reason) {
    std::string sentence = reason;
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    return "The file was not opened:\r\n\r\n" + path + "\r\n\r\n" + sentence + ".";
}

}  // namespace

LoadSource readLoadSource(const std::string& path, FileKinds kinds) {
    LoadSource source;
    // A string that would exceed its maximum size throws length_error instead of bad_alloc, so
    // both are reported as running out of memory.
    try {
        source.read = readTextFile(path, source.text, kinds);
    } catch (const std::bad_alloc&) {
        source.read = {kErrOutOfMemory, "out of memory"};
    } catch (const std::length_error&) {
        source.read = {kErrOutOfMemory, "out of memory"};
    }
    return source;
}

// Only looks and never touches the document, so a caller can refuse a file before asking anything.
// A plain read error is not a refusal and is left to loadAnalysisSource, which returns it as a
// failed load.
std::optional<LoadRefusal> loadRefusal(const std::string& path, const FileResult& read, std::string_view text) {
    std::string reason;
    if (read.notARegularFile) {
        reason = "it is " + read.reason;
    } else if (!read.ok()) {
        return std::nullopt;  // the load itself fails
    } else {
        const TextCheck check = checkAnalysisText(text);
        switch (check.refusal) {
        case TextRefusal::None: return std::nullopt;
        case TextRefusal::NotADataFile: reason = "it is not a Titrex analysis file or a data file"; break;
        case TextRefusal::LineTooLong:
            reason = "line " + std::to_string(check.line) + " holds more than " +
                     formatGrouped(static_cast<double>(kMaximumCellLength)) + " characters in one cell or in the name";
            break;
        }
    }
    return LoadRefusal{refusalText(path, reason), reason, read.errorNumber};
}

LoadOutcome refusedLoad(const LoadRefusal& refusal) {
    return {.status = LoadStatus::Refused, .errorNumber = refusal.errorNumber, .reason = refusal.reason};
}

LoadOutcome loadAnalysisSource(AnalysisDocument& document, const std::string& path, const FileResult& read,
                               std::string_view text, AppendChoice choice) {
    const bool hasData = document.grid.lastDataRow() > 0;
    LoadOutcome outcome;
    if (hasData && choice == AppendChoice::Cancel) {
        outcome.status = LoadStatus::Cancelled;
        return outcome;
    }
    // The file is read and taken apart before anything of the document
    // changes: a window whose load failed still holds what it held, not
    // an emptied grid tied to a file it never read.
    if (!read.ok()) return failed(read);
    // Like any other failure of the read, running out of memory on a huge
    // file ends the load with its error number, never the program.
    try {
        AnalysisFileRead content = parseAnalysisText(text, hasData && choice == AppendChoice::Yes);
        if (!content.ok()) return failed(content.status);
        outcome.skippedDataLines = content.content.skippedDataLines;
        const LoadStart start = beginLoad(document, path, choice);
        outcome.begun = true;
        finishLoad(document, start, content.content);
        outcome.appended = start.appending;
    } catch (const std::bad_alloc&) {
        LoadOutcome lost = failed({kErrOutOfMemory, "out of memory"});
        lost.begun = outcome.begun;
        return lost;
    } catch (const std::length_error&) {
        LoadOutcome lost = failed({kErrOutOfMemory, "out of memory"});
        lost.begun = outcome.begun;
        return lost;
    }
    return outcome;
}

// Runs the whole load in one call for callers that know the append answer beforehand.
LoadOutcome loadAnalysisFile(AnalysisDocument& document, const std::string& path, AppendChoice choice,
                             FileKinds kinds) {
    const LoadSource source = readLoadSource(path, kinds);
    if (const std::optional<LoadRefusal> refusal = loadRefusal(path, source.read, source.text))
        return refusedLoad(*refusal);
    return loadAnalysisSource(document, path, source.read, source.text, choice);
}

LoadOutcome loadAnalysisText(AnalysisDocument& document, const std::string& path, std::string_view text,
                             AppendChoice choice) {
    // The empty status stands for a read that succeeded, since the text is already in memory.
    if (const std::optional<LoadRefusal> refusal = loadRefusal(path, {}, text)) return refusedLoad(*refusal);
    return loadAnalysisSource(document, path, {}, text, choice);
}

// Changes the document only; the caller has to show the new name and results itself.
void newAnalysis(AnalysisDocument& document) {
    document.filePath.clear();
    document.analysisName.clear();
    DataGrid& grid = document.grid;
    grid.showColumnCaptions();
    grid.clearData();
    grid.setRowCount(DataGrid::kInitialRowCount);
    grid.renumberRows();  // a grid shrunk below 100 rows earlier gets labels back
    grid.selectCell(1, 1);
    grid.setTopRow(1);
    document.resultsText = std::string(kNoResultsText);
    document.gridEditedUnderResults = false;
    document.analysisChanged = false;
}

std::string documentTableText(const AnalysisDocument& document) {
    const DataGrid& grid = document.grid;
    return gridTableText(grid.lastDataRow(),
                         [&grid](int row, int column) { return std::string(grid.cellText(row, column)); });
}

bool hasResults(const AnalysisDocument& document) {
    // Counts characters, not bytes, so accented letters do not make a short text pass for a
    // report: 49 characters are none, 50 are one.
    return characterCount(document.resultsText) >= kMinimumReportLength;
}

std::string writtenDocumentTable(const AnalysisDocument& document) {
    const DataGrid& grid = document.grid;
    return writtenGridRowsText(grid.lastDataRow(), [&grid](int row) { return grid.rowTexts(row); });
}

bool reportOutOfDate(const AnalysisDocument& document) {
    // Only an edit can make it so: an opened report is saved as it came,
    // even where the grid would write its table another way.
    if (!document.gridEditedUnderResults || !hasResults(document)) return false;
    std::string_view report = document.resultsText;
    while (report.ends_with("\r\n")) report.remove_suffix(2);
    // The table is whatever follows the last blank line. "Title", a blank line and "1 2" leave "1
    // 2"; trailing line ends had to go first, or they could be taken for that blank line.
    const std::size_t paragraph = report.rfind("\r\n\r\n");
    const std::string_view table = paragraph == std::string_view::npos ? report : report.substr(paragraph + 4);
    // Comparing the texts means that an edit taken back by hand makes the report current again.
    return table != writtenDocumentTable(document);
}

SaveContent saveText(const AnalysisDocument& document) {
    // This copies the whole report; AnalysisController::save() handles that case itself and calls
    // here only for the other two.
    if (hasResults(document) && !reportOutOfDate(document)) return {SaveKind::Report, document.resultsText};
    if (document.grid.lastDataRow() < 1) return {SaveKind::Nothing, {}};
    return {SaveKind::Data, composeDataText(document.filePath, document.analysisName, writtenDocumentTable(document))};
}

FileResult saveAnalysisFile(AnalysisDocument& document, const std::string& path, std::string_view text) {
    FileResult status = writeAnalysisFile(path, text);
    // After a failed write the path and the changed flag stay, so the document still counts as
    // unsaved.
    if (status.ok()) {
        document.filePath = path;
        document.analysisChanged = false;
    }
    return status;
}

std::string proposedSaveName(std::string_view path) {
    if (path.empty()) return {};
    const std::size_t separator = path.find_last_of("/\\");
    std::string_view base = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // Cuts at the first dot, not the last: "run.1.txt" is proposed as "run.txa".
    base = base.substr(0, base.find('.'));
    return std::string(base) + ".txa";
}

std::string proposedNameOfAnalysis(std::string_view analysisName) {
    constexpr std::size_t kLongest = 200;  // with ".txa", well inside any file system's limit
    std::string name;
    // Control characters and those that file names cannot hold on Windows become underscores, so
    // "A/B: 5" gives "A_B_ 5.txa". Bytes above 127 pass, which keeps UTF-8 letters whole.
    for (const char c : analysisName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool refused = byte < 32 || byte == 127 ||
                             std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    const std::size_t first = name.find_first_not_of(" .");
    // A name of nothing but blanks and dots yields no proposal at all instead of a bare extension.
    if (first == std::string::npos) return {};
    name.erase(0, first);
    if (name.size() > kLongest) {
        // Steps back over UTF-8 continuation bytes: if a two-byte letter fills positions 199 and
        // 200, the cut moves to 199 and drops the letter whole.
        std::size_t end = kLongest;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;  // not inside a character
        name.resize(end);
    }
    // Done after the cut, which may itself end on a blank or a dot. The first character is
    // neither, so something always remains.
    name.erase(name.find_last_not_of(" .") + 1);
    return name + ".txa";
}

}  // namespace titrex
