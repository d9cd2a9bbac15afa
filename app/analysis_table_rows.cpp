#include "app/analysis_table_rows.h"

#include "analysis/analysis_document.h"
#include "engine/analyze.h"
#include "platform/app_settings.h"

namespace titrex {

TableRows readTableRows(std::string_view fileText) {
    AnalysisDocument document;
    document.grid.setColumnCaptions(AppSettings().columnCaptions);
    const LoadOutcome load = loadAnalysisText(document, "", fileText, AppendChoice::No);
    if (!load.ok()) return {{}, "its data table cannot be read: " + load.reason};

    // Only the rows are wanted, never the report's fit: abandoning it at the
    // first iteration question still hands over rows that passed every
    // check, and the test fits them to the maximum itself, however many
    // passes the report's iteration would need.
    AnalysisOutcome outcome =
        analyze({document.analysisName, document.filePath, document.grid, true}, [](int) { return 0; });
    if (outcome.refusal) return {{}, "its data table gives no analysis: " + outcome.refusal->text};
    if (outcome.checkedRows.rows.empty()) return {{}, "its data table gives no analysis"};
    return {std::move(outcome.checkedRows), {}};
}

}  // namespace titrex
