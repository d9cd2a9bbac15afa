#include "analysis/table_analysis.h"

#include "analysis/analysis_document.h"
#include "engine/analyze.h"
#include "platform/app_settings.h"

namespace titrex {

TableAnalysis analyzeTable(std::string_view fileText) {
    TableAnalysis table;
    AnalysisDocument document;
    document.grid.setColumnCaptions(AppSettings().columnCaptions);
    const LoadOutcome load = loadAnalysisText(document, "", fileText, AppendChoice::No);
    if (!load.ok()) {
        table.whyNot = "its data table cannot be read: " + load.reason;
        return table;
    }
    table.name = document.analysisName;

    // The first iteration question is answered by abandoning the fit: rows
    // that passed every check are still handed over, and the tests fit
    // them to the maximum themselves, however many passes the report's
    // iteration would need.
    AnalysisOutcome outcome =
        analyze({document.analysisName, document.filePath, document.grid, true}, [](int) { return 0; });
    if (outcome.report) table.result = outcome.report->result;
    // A refusal with checked rows is of data with no or only responses.
    if (outcome.refusal && outcome.checkedRows.rows.empty()) {
        table.whyNot = "its data table gives no analysis: " + outcome.refusal->text;
        return table;
    }
    if (outcome.checkedRows.rows.empty()) {
        table.whyNot = "its data table gives no analysis";
        return table;
    }
    table.rows = std::move(outcome.checkedRows);
    return table;
}

}  // namespace titrex
