#include "engine/analyze.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>

#include "engine/analysis_report.h"
#include "engine/number_format.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

bool isWhole(double v) {
    // Typed counts are exactly whole; the tolerance is for the others.
    if (std::fabs(v) < 1e15 && static_cast<double>(static_cast<long long>(v)) == v) return true;
    return std::fabs(v - std::round(v)) < 1e-10;
}

AnalysisRefusal refusal(std::string text, std::string title) {
    AnalysisRefusal r;
    r.text = std::move(text);
    r.title = std::move(title);
    return r;
}

// Whether the row fails none of checkRow's checks. Asked first: checkRow's
// empty answer, made for every row, costs the analysis of 100,000 rows
// about a seventh of its time (BM_Analyze).
bool passesChecks(const DilutionRow& r) {
    return !(r.dose <= 0) && !(r.responses < 0) && isWhole(r.responses) && !(r.tested <= 0) && isWhole(r.tested) &&
           !(r.responses > r.tested);
}

// The checks of one row, in their order: the message and the column of the
// cell the user is taken to.
std::optional<AnalysisRefusal> checkRow(const DilutionRow& r, int row) {
    std::optional<AnalysisRefusal> refused;
    const auto refuse = [&](std::string text, const char* title, int column) {
        refused = refusal(std::move(text), title);
        refused->cell = GridCell{row, column};
        refused->focus = RefusalFocus::ThroughNameToGrid;
        return refused;
    };
    if (r.dose <= 0) return refuse("Invalid Dose: " + formatGeneral(r.dose), "INVALID DOSE", 1);
    if (r.responses < 0) return refuse("Invalid Responses:  Empty", "INVALID RESPONSES", 2);
    if (!isWhole(r.responses))
        return refuse("The values for Responses and Tested must be integers", "INVALID RESPONSES", 2);
    if (r.tested <= 0) return refuse("Invalid Number Tested: " + formatGeneral(r.tested), "INVALID NUMBER TESTED", 3);
    if (!isWhole(r.tested))
        return refuse("The values for Responses and Tested must be integers", "INVALID NUMBER TESTED", 3);
    if (r.responses > r.tested)
        return refuse("Responses is greater than Number Tested:\r\n\r\n" + formatGeneral(r.responses) + " > " +
                          formatGeneral(r.tested),
                      "INVALID RESPONSES/NUMBER TESTED", 2);
    return refused;
}

// A text of one to nine digits, the first of them not 0 unless it is the
// only one, as most cells are: its value, which parseDecimal gives too.
std::optional<double> smallWholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (!isDecimalDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return static_cast<double>(value);
}

// Reads rows 1..lastRow; every row is read before any is checked. Gives the
// conversion failure of the first cell that is not a number; `cellBytes`
// gets the bytes of the rows' four cells, for the report's table.
std::optional<AnalysisRefusal> readRows(const GridTexts& grid, int lastRow, DilutionSet& set, std::size_t& cellBytes) {
    set.rows.reserve(static_cast<std::size_t>(lastRow));
    std::string stripped;  // a cell without its spaces, where it has any
    for (int r = 1; r <= lastRow; ++r) {
        const RowTexts cells = grid.rowTexts(r);
        cellBytes += cells[1].size() + cells[2].size() + cells[3].size() + cells[4].size();
        DilutionRow& row = set.rows.emplace_back();
        double* values[] = {&row.dose, &row.responses, &row.tested};
        for (int c = 0; c < 3; ++c) {
            std::string_view text = cells[static_cast<std::size_t>(c) + 1];
            if (const std::optional<double> count = smallWholeNumber(text)) {
                *values[c] = *count;  // "0" is the one way of writing 0 here
                continue;
            }
            if (text.find(' ') != std::string_view::npos) {
                stripped.assign(text);
                text = fnRemoveChar(stripped, 32);
            }
            const std::optional<double> value = parseDecimal(text);
            if (!value) {
                AnalysisRefusal invalid = refusal("Invalid entry: " + std::string(text), "INVALID ENTRY");
                invalid.cell = GridCell{r, c + 1};
                invalid.focus = RefusalFocus::Grid;
                invalid.clearsResults = true;
                return invalid;
            }
            *values[c] = *value;
            // 0.0, 00 or -0 are not a typed count of zero responses
            if (c == 1 && *value == 0 && text != "0") *values[c] = -1;
        }
    }
    return std::nullopt;
}

void analyzeInto(const AnalysisInput& input, const MorePassesQuestion& askForMorePasses, AnalysisOutcome& outcome) {
    const int lastRow = input.grid.lastDataRow();
    if (lastRow <= 0) {
        outcome.refusal = refusal("No data to analyze.", "NO DATA TO ANALYZE");
        return;
    }
    DilutionSet set;
    set.name = std::string(input.name);
    std::size_t cellBytes = 0;
    if ((outcome.refusal = readRows(input.grid, lastRow, set, cellBytes))) return;

    double totalResponses = 0, totalTested = 0;
    for (std::size_t i = 0; i < set.rows.size(); ++i) {
        const DilutionRow& row = set.rows[i];
        if (!passesChecks(row) && (outcome.refusal = checkRow(row, static_cast<int>(i) + 1))) return;
        totalResponses += row.responses;
        totalTested += row.tested;
    }
    if (input.keepCheckedRows) outcome.checkedRows = set;
    if (totalResponses == 0) {
        outcome.refusal = refusal("Data with no Responses cannot be analyzed.", "NO RESPONSES");
        return;
    }
    if (totalResponses == totalTested) {
        outcome.refusal = refusal("Data with 100% Responses cannot be analyzed.", "100% RESPONSES");
        return;
    }

    outcome.fitEntered = true;
    const int rowCount = static_cast<int>(set.rows.size());
    const std::optional<AnalysisResult> result = fitSingleHit(std::move(set), askForMorePasses);
    if (!result) return;  // abandoned
    AnalysisReport& report = outcome.report.emplace();
    report.result = *result;
    report.nameMissing = input.name.empty();
    // The table is written from the cells as typed, straight after the head.
    report.text =
        reportDataTable(input.grid, rowCount,
                        composeAnalysisReport(std::string(input.name), *result, std::string(input.filePath), {}),
                        cellBytes);
}

AnalysisRefusal failure(int errorNumber) {
    AnalysisRefusal failed =
        refusal("An error occurred in the analysis.", "Titrex ERROR #" + std::to_string(errorNumber));
    failed.clearsResults = true;
    return failed;
}

}  // namespace

AnalysisOutcome analyze(const AnalysisInput& input, const MorePassesQuestion& askForMorePasses) {
    AnalysisOutcome outcome;
    try {
        analyzeInto(input, askForMorePasses, outcome);
        return outcome;
    } catch (const RunTimeError& e) {
        outcome.refusal = failure(e.number());
    } catch (const std::bad_alloc&) {
        outcome.checkedRows = {};  // before the message, which needs memory of its own
        outcome.refusal = failure(kErrOutOfMemory);
    }
    outcome.report.reset();
    outcome.checkedRows = {};
    return outcome;
}

std::string morePassesPrompt(int passesSoFar) {
    return "After " + std::to_string(passesSoFar) +
           " iterations the data have not yet converged.\r\n\r\nEnter the number of additional iterations:";
}

int morePassesAnswer(std::string_view answer) { return roundToInt32(leadingNumber(answer)); }

}  // namespace titrex
