/*
 * Gives the analyze and chart commands one way to open a file operand and to word what went wrong.
 * Named files and standard input both end in a LoadOutcome, which the reporting functions turn
 * into a line on standard error and a title and message for the JSON.
 */
#include "app/command_input.h"

#include "app/absolute_path.h"
#include "app/terminal_text.h"
#include "files/text_file.h"
#include "platform/app_settings.h"

namespace titrex {

LoadOutcome loadCommandFile(const std::string& file, AnalysisDocument& document, std::istream& in) {
    // Set before loading, so that the grid already has the user's captions when the data goes in.
    document.grid.setColumnCaptions(AppSettings().columnCaptions);
    if (file != "-") return loadAnalysisFile(document, absolutePath(file), AppendChoice::No, FileKinds::AnyReadable);
    std::string text;
    if (const FileResult read = readStreamBytes(in, text); !read.ok()) {
        // A failed read is put into the same form as a failed file load, so callers need only one
        // check.
        LoadOutcome failed;
        failed.status = LoadStatus::Failed;
        failed.errorNumber = read.errorNumber;
        failed.reason = read.reason;
        return failed;
    }
    // Raw bytes were read, while loadAnalysisText takes program text.
    decodeFileTextInPlace(text);
    return loadAnalysisText(document, "", text, AppendChoice::No);
}

void reportLoadFailure(const std::string& file, const LoadOutcome& load, std::ostream& err) {
    err << "titrex: " << terminalText(file);
    if (load.status == LoadStatus::Refused)
        err << ": not loaded: " << terminalText(load.reason) << "\n";
    else
        err << ": could not load the data: " << terminalText(load.reason) << " (error " << load.errorNumber << ")\n";
}

// A refusal keeps its own reason; a failure gets a general sentence, and its reason appears only
// in reportLoadFailure's line.
LoadFailureMessage loadFailureMessage(const LoadOutcome& load) {
    if (load.status == LoadStatus::Refused) return {std::string(kLoadRefusalTitle), load.reason};
    return {"Titrex ERROR #" + std::to_string(load.errorNumber), "An error occurred loading the data."};
}

void reportRefusal(const std::string& file, const AnalysisRefusal& refusal, std::ostream& err) {
    err << "titrex: " << terminalText(file) << ": " << terminalText(refusal.title) << ": "
        << terminalText(refusal.text);
    if (refusal.cell) err << " (row " << refusal.cell->row << ", column " << refusal.cell->column << ")";
    err << "\n";
}

// The chart command cuts the last three letters off this name to put its own extension there.
std::string commandSaveName(const std::string& file) { return file == "-" ? "stdin.txa" : proposedSaveName(file); }

}  // namespace titrex
