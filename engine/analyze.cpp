#include "engine/analyze.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <string>

#include "engine/analysis_report.h"
#include "engine/estimator.h"
#include "engine/number_format.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/table_text.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

const char* const kPlaceholder = "Analysis Results";

// A conversion failure while reading: the cell and its stripped text.
struct InvalidEntry {
    int row, column;
    std::string text;
};

bool isWhole(double v) {
    // Typed counts are exactly whole; the tolerance is for the others.
    if (std::fabs(v) < 1e15 && static_cast<double>(static_cast<long long>(v)) == v) return true;
    return std::fabs(v - std::round(v)) < 1e-10;
}

// A refused row: what to say and which cell to take the user to.
struct Refusal {
    std::string text, title;
    int column;
};

std::optional<Refusal> checkRow(const DilutionRow& r) {
    if (r.dose <= 0) return Refusal{"Invalid Dose: " + formatGeneral(r.dose), "INVALID DOSE", 1};
    if (r.responses < 0) return Refusal{"Invalid Responses:  Empty", "INVALID RESPONSES", 2};
    if (!isWhole(r.responses))
        return Refusal{"The values for Responses and Tested must be integers", "INVALID RESPONSES", 2};
    if (r.tested <= 0)
        return Refusal{"Invalid Number Tested: " + formatGeneral(r.tested), "INVALID NUMBER TESTED", 3};
    if (!isWhole(r.tested))
        return Refusal{"The values for Responses and Tested must be integers", "INVALID NUMBER TESTED", 3};
    if (r.responses > r.tested)
        return Refusal{"Responses is greater than Number Tested:\r\n\r\n" + formatGeneral(r.responses) + " > " +
                           formatGeneral(r.tested),
                       "INVALID RESPONSES/NUMBER TESTED", 2};
    return std::nullopt;
}

// Reads rows 1..lastRow; every row is read before any is checked.
std::optional<InvalidEntry> readRows(AnalysisWindow& w, int lastRow, DilutionSet& set) {
    set.rows.reserve(static_cast<std::size_t>(lastRow));
    for (int r = 1; r <= lastRow; ++r) {
        DilutionRow& row = set.rows.emplace_back();
        double* values[] = {&row.dose, &row.responses, &row.tested};
        for (int c = 0; c < 3; ++c) {
            std::string text = w.cellText(r, c + 1);
            std::string_view stripped = text;
            if (std::any_of(stripped.begin(), stripped.end(), [](char ch) { return ch == ' '; }))
                stripped = fnRemoveChar(text, 32);
            const std::optional<double> value = parseDecimal(stripped);
            if (!value) return InvalidEntry{r, c + 1, std::string(stripped)};
            *values[c] = *value;
            // 0.0, 00 or -0 are not a typed count of zero responses
            if (c == 1 && *value == 0 && stripped != "0") *values[c] = -1;
        }
    }
    return std::nullopt;
}

void refuse(AnalysisWindow& w, const std::string& text, const std::string& title) {
    w.busy(false);
    w.messageBox(text, title, kStyleExclamationOk);
}

std::optional<AnalysisResult> analyze(AnalysisWindow& w, DilutionSet* checkedRows) {
    const int lastRow = w.lastDataRow();
    if (lastRow <= 0) {
        refuse(w, "No data to analyze.", "NO DATA TO ANALYZE");
        return std::nullopt;
    }
    DilutionSet set;
    set.name = w.analysisName();
    if (const auto invalid = readRows(w, lastRow, set)) {
        w.busy(false);
        w.showResults(kPlaceholder);
        w.messageBox("Invalid entry: " + invalid->text, "INVALID ENTRY", kStyleExclamationOk);
        w.selectCell(invalid->row, invalid->column);
        w.focusGrid();
        w.formatResults();
        return std::nullopt;
    }
    if (set.rows.empty()) {
        refuse(w, "No data to analyze.", "NO DATA TO ANALYZE");
        return std::nullopt;
    }

    double totalResponses = 0, totalTested = 0;
    for (std::size_t i = 0; i < set.rows.size(); ++i) {
        const DilutionRow& row = set.rows[i];
        if (const auto refusal = checkRow(row)) {
            refuse(w, refusal->text, refusal->title);
            w.selectCell(static_cast<int>(i) + 1, refusal->column);
            w.focusName();
            w.processEvents();
            w.focusGrid();
            return std::nullopt;
        }
        totalResponses += row.responses;
        totalTested += row.tested;
    }
    // Checked: from here on the caller gets the rows, whatever follows.
    const auto handOver = [&] {
        if (checkedRows) *checkedRows = std::move(set);
    };
    if (totalResponses == 0) {
        refuse(w, "Data with no Responses cannot be analyzed.", "NO RESPONSES");
        handOver();
        return std::nullopt;
    }
    if (totalResponses == totalTested) {
        refuse(w, "Data with 100% Responses cannot be analyzed.", "100% RESPONSES");
        handOver();
        return std::nullopt;
    }

    w.showResults("Analyzing...");
    const auto askForMorePasses = [&w](int passesSoFar) {
        w.busy(false);
        const std::string answer =
            w.inputBox("After " + std::to_string(passesSoFar) +
                           " iterations the data have not yet converged.\r\n\r\nEnter the number of additional "
                           "iterations:",
                       "ADDITIONAL ITERATIONS", "20");
        return roundToInt32(leadingNumber(answer));
    };
    // Unless the caller takes them, the rows go to the fit, which lets them
    // go once they are grouped: the report's table is written from the
    // cells, as typed, and a large grid must not be held three times over.
    const std::string name = set.name;
    const int rowCount = static_cast<int>(set.rows.size());
    const std::optional<AnalysisResult> result =
        checkedRows != nullptr ? fitSingleHit(set, askForMorePasses) : fitSingleHit(std::move(set), askForMorePasses);
    if (!result) {
        w.showResults(kPlaceholder);
        handOver();
        return std::nullopt;
    }
    std::array<std::string, 5> captions;
    for (int column = 0; column <= 4; ++column) captions[static_cast<std::size_t>(column)] = w.cellText(0, column);
    std::string report = composeAnalysisReport(name, *result, w.currentFilePath(), {});
    std::string cell;
    report = reportDataTable(
        captions, rowCount,
        [&w, &cell](int row, int column) -> std::string_view { return cell = w.cellText(row, column); },
        std::move(report));
    w.showResults(std::move(report));
    w.markChanged();
    w.busy(false);
    if (name.empty()) {
        w.messageBox("There is no Analysis Name.", "ANALYSIS NAME", kStyleInformationOk);
        w.focusName();
    }
    w.formatResults();
    handOver();
    return result;
}

void showFailure(AnalysisWindow& w, int errorNumber) {
    w.busy(false);
    w.showResults(kPlaceholder);
    w.messageBox("An error occurred in the analysis.", "Titrex ERROR #" + std::to_string(errorNumber),
                 kStyleExclamationOk);
    w.formatResults();
}

std::optional<AnalysisResult> runAnalysis(AnalysisWindow& window, DilutionSet* checkedRows) {
    window.busy(true);
    window.commitPendingEdit();
    try {
        return analyze(window, checkedRows);
    } catch (const RunTimeError& e) {
        showFailure(window, e.number());
    } catch (const std::bad_alloc&) {
        showFailure(window, kErrOutOfMemory);
    }
    return std::nullopt;
}

}  // namespace

std::optional<AnalysisResult> subAnalyze(AnalysisWindow& window) { return runAnalysis(window, nullptr); }

std::optional<AnalysisResult> subAnalyze(AnalysisWindow& window, DilutionSet& checkedRows) {
    return runAnalysis(window, &checkedRows);
}

}  // namespace titrex
