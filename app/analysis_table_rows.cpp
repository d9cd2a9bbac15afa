#include "app/analysis_table_rows.h"

#include "analysis/analysis_controller.h"
#include "app/command_line_window.h"

namespace titrex {

TableRows readTableRows(std::string_view fileText) {
    // Only the rows are wanted, never the report's fit: abandoning it at the
    // first iteration question still hands over rows that passed every
    // check, and the test fits them to the maximum itself, however many
    // passes the report's iteration would need.
    CommandLineWindow window(0);
    AnalysisController& controller = window.controller;
    CommandLinePlatform& platform = window.platform;
    controller.loadAnalysisText("", fileText);
    if (!controller.lastLoad().ok()) return {{}, "its data table cannot be read: " + controller.lastLoad().reason};
    platform.clearMessages();

    TableRows table;
    controller.analyzeHandingOverRows(table.rows);
    // A report comes with the name reminder at most; without one, a message
    // is a refusal (also of rows handed over with no or only responses).
    const bool refused = !controller.lastResult() && !platform.messages().empty();
    if (table.rows.rows.empty() || refused) {
        table.rows = {};
        table.whyNot = platform.messages().empty()
                           ? "its data table gives no analysis"
                           : "its data table gives no analysis: " + platform.messages().front().text;
    }
    return table;
}

}  // namespace titrex
