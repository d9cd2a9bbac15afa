#include "app/analysis_table_rows.h"

#include "analysis/analysis_controller.h"
#include "app/command_line_window.h"
#include "platform/app_settings.h"

namespace titrex {

TableRows readTableRows(std::string_view fileText) {
    // Ending at the first iteration question keeps the rows whatever the fit.
    CommandLineWindow window(-1);
    AnalysisController& controller = window.controller;
    CommandLinePlatform& platform = window.platform;
    controller.loadAnalysisText("", fileText);
    if (!controller.lastLoad().ok()) return {{}, "its data table cannot be read: " + controller.lastLoad().reason};
    platform.clearMessages();

    TableRows table;
    controller.analyzeHandingOverRows(table.rows);
    if (!controller.lastResult()) {
        table.rows = {};
        table.whyNot = platform.messages().empty()
                           ? "its data table gives no analysis"
                           : "its data table gives no analysis: " + platform.messages().front().text;
    }
    return table;
}

}  // namespace titrex
