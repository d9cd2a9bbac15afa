/*
 * Stands in for an analysis window in tests. Calls that act on the view add an entry to the
 * ScriptedPlatform it was given, in the same list as that platform's own records. Names, results,
 * sizes and focus are also kept in public fields, so a test can check the final state as well as
 * the order of calls.
 */
#pragma once

#include <string>

#include "analysis/analysis_view.h"
#include "platform_double/scripted_platform.h"

namespace titrex {

// An analysis window's view that records into the platform double's list of
// calls, so that a test reads one conversation in order.
class RecordingAnalysisView : public AnalysisView {
public:
    // Held by reference, so the platform must outlive the view.
    explicit RecordingAnalysisView(ScriptedPlatform& platform) : m_platform(platform) {}

    std::string name;
    std::string results;
    bool gridFocused = false;
    // The column passed to setColumnWidth is used directly as the index, so it must be 0 to 4.
    int columnWidths[5] = {};
    // -1 tells a width that was never set from one set to 0.
    int nameBoxWidth = -1;
    int gridHeight = 0;

    void showMaximized() override { m_platform.record("view.showMaximized"); }
    void showName(const std::string& text) override {
        name = text;
        m_platform.record("view.showName(" + text + ")");
    }
    void showResults(const std::string& text) override {
        results = text;
        // 49 bytes are recorded in full, 50 or more only as "report"; the whole text remains in
        // results.
        m_platform.record(text.size() < 50 ? "view.showResults(" + text + ")" : "view.showResults(report)");
    }
    void formatResults() override { m_platform.record("view.formatResults"); }
    void focusName() override {
        gridFocused = false;
        m_platform.record("view.focusName");
    }
    void focusGrid() override {
        gridFocused = true;
        m_platform.record("view.focusGrid");
    }
    void focusResults() override {
        gridFocused = false;
        m_platform.record("view.focusResults");
    }
    // Answers from the last focus call or from a value the test has set, and leaves no entry in
    // the list.
    bool gridHasFocus() override { return gridFocused; }
    void setGridHeight(int twips) override {
        gridHeight = twips;
        m_platform.record("view.gridHeight(" + std::to_string(twips) + ")");
    }
    void setColumnWidth(int column, int twips) override {
        columnWidths[column] = twips;
        m_platform.record("view.columnWidth(" + std::to_string(column) + "," + std::to_string(twips) + ")");
    }
    void setNameBoxWidth(int twips) override {
        nameBoxWidth = twips;
        m_platform.record("view.nameBoxWidth(" + std::to_string(twips) + ")");
    }
    void suspendGridRedraw(bool suspended) override {
        m_platform.record(suspended ? "view.suspendRedraw" : "view.resumeRedraw");
    }
    void editCurrentCell() override { m_platform.record("view.editCurrentCell"); }

private:
    ScriptedPlatform& m_platform;
};

}  // namespace titrex
