#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "analysis/analysis_document.h"
#include "engine/analyze.h"

namespace titrex {

// What the commands that analyse files (analyze, chart) share on the way in.

// Opens FILE ("-" for standard input) into an empty analysis window's
// document as the window's Open does, under the default captions. A file
// named on the command line may be a pipe, as `cat` would read it; the
// document ties to its full path, which the report names.
LoadOutcome loadCommandFile(const std::string& file, AnalysisDocument& document, std::istream& in);

// Says on `err` why FILE was not loaded.
void reportLoadFailure(const std::string& file, const LoadOutcome& load, std::ostream& err);

// The title and text of a file that was not loaded, for the commands' JSON.
struct LoadFailureMessage {
    std::string title, text;
};
LoadFailureMessage loadFailureMessage(const LoadOutcome& load);

// Says on `err` what the window's message box would say of a refused
// analysis of FILE, and the cell it would take the user to.
void reportRefusal(const std::string& file, const AnalysisRefusal& refusal, std::ostream& err);

// The analysis file the save dialog would propose for FILE: "stdin.txa"
// for standard input.
std::string commandSaveName(const std::string& file);

}  // namespace titrex
