#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/dilution_data.h"
#include "engine/estimator.h"
#include "engine/grid_texts.h"
#include "engine/message_style.h"

namespace titrex {

// What one analysis reads: the name box, the window's analysis file and the
// grid, which is read in place.
struct AnalysisInput {
    std::string_view name;
    std::string_view filePath;  // empty for a new analysis; the report names it
    const GridTexts& grid;
    // Whether the outcome keeps the rows once every one of them passed the
    // checks, for statistics beyond the report. Otherwise the fit lets them
    // go once they are grouped: a large grid is not held twice.
    bool keepCheckedRows = false;
};

struct GridCell {
    int row = 0, column = 0;
    bool operator==(const GridCell&) const = default;
};

// Where the keyboard focus goes after a refusal's message.
enum class RefusalFocus {
    Stays,
    Grid,
    // to the name box, pending events processed, back to the grid, so that
    // the grid shows its new current cell
    ThroughNameToGrid,
};

// A message box instead of a report: a row refused, the data refused as a
// whole, or the analysis failed.
struct AnalysisRefusal {
    std::string text, title;
    int style = kStyleExclamationOk;
    std::optional<GridCell> cell;  // becomes the current cell after the message
    RefusalFocus focus = RefusalFocus::Stays;
    // The results pane goes back to "Analysis Results" before the message
    // and is formatted after the cell and focus moves.
    bool clearsResults = false;
};

struct AnalysisReport {
    AnalysisResult result;
    std::string text;          // the report with its data table
    bool nameMissing = false;  // the reminder follows the report
};

// A refusal, a report, or neither: the user abandoned the passes.
struct AnalysisOutcome {
    // The rows passed every check and went to the fit: from then on the
    // results pane shows "Analyzing...".
    bool fitEntered = false;
    std::optional<AnalysisRefusal> refusal;
    std::optional<AnalysisReport> report;
    // With keepCheckedRows, once every row passed the checks, unless the
    // analysis failed.
    DilutionSet checkedRows;

    bool abandoned() const { return !refusal && !report; }
};

// Reads and checks rows 1 to the grid's last data row, fits the single-hit
// model and writes the report. Nothing but the question of more passes is
// asked on the way; every failure comes back as a refusal.
AnalysisOutcome analyze(const AnalysisInput& input, const MorePassesQuestion& askForMorePasses);

// The results pane while the fit runs.
inline constexpr std::string_view kAnalyzingText = "Analyzing...";

// The reminder after a report of an analysis without a name (information, OK).
inline constexpr std::string_view kNoNameText = "There is no Analysis Name.";
inline constexpr std::string_view kNoNameTitle = "ANALYSIS NAME";

// The window's question once the passes granted are spent.
std::string morePassesPrompt(int passesSoFar);
inline constexpr std::string_view kMorePassesTitle = "ADDITIONAL ITERATIONS";
inline constexpr std::string_view kMorePassesDefault = "20";
// The answer typed into it, read leniently: the leading number, rounded; 0
// without one. Raises overflow (error 6) beyond the 32-bit range.
int morePassesAnswer(std::string_view answer);

}  // namespace titrex
