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

    // Ending at the first iteration question keeps the rows whatever the fit.
    AnalysisOutcome outcome =
        analyze({document.analysisName, document.filePath, document.grid, true}, [](int) { return -1; });
    if (!outcome.report)
        return {{}, outcome.refusal ? "its data table gives no analysis: " + outcome.refusal->text
                                    : "its data table gives no analysis"};
    return {std::move(outcome.checkedRows), {}};
}

}  // namespace titrex
