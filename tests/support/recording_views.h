/*
 * Test doubles for the analysis view and the main view that write the commands they receive as
 * text into the ScriptedPlatform they are given. Both views can share one platform, so their
 * entries interleave with each other in call order. Beside that list they keep the last values set
 * in public fields, which a test can read or preset. The queries answer from those fields and add
 * no entry.
 */
#pragma once

#include <string>

#include "analysis/analysis_view.h"
#include "shell/main_view.h"
#include "support/scripted_platform.h"

namespace titrex {

// Views that record into the platform double's list of calls, so that a
// test reads one conversation in order.
class RecordingAnalysisView : public AnalysisView {
public:
    // The platform is held by reference, so it must outlive the view.
    explicit RecordingAnalysisView(ScriptedPlatform& platform) : m_platform(platform) {}

    std::string name;
    std::string results;
    bool gridFocused = false;
    int columnWidths[5] = {};
    // -1 tells a width never set from one set to 0.
    int nameBoxWidth = -1;
    int gridHeight = 0;

    void showMaximized() override { m_platform.record("view.showMaximized"); }
    void showName(const std::string& text) override {
        name = text;
        m_platform.record("view.showName(" + text + ")");
    }
    void showResults(const std::string& text) override {
        results = text;
        // A text of up to 49 bytes is recorded in full, one of 50 or more as "report", which keeps
        // expected call lists short; the whole text stays in `results`.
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
    bool gridHasFocus() override { return gridFocused; }
    void setGridHeight(int twips) override {
        gridHeight = twips;
        m_platform.record("view.gridHeight(" + std::to_string(twips) + ")");
    }
    void setColumnWidth(int column, int twips) override {
        // The index is not checked: `column` must be 0 to 4.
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

class RecordingMainView : public MainView {
public:
    explicit RecordingMainView(ScriptedPlatform& platform) : m_platform(platform) {}

    double outerWidth = 9600, outerHeight = 7200;
    bool comparisonVisible = false;
    // Only showing and hiding the comparison window change this; activateAnalysisWindow() is
    // recorded but leaves it as it is.
    ChildWindow active = ChildWindow::Analysis;
    int closeRequests = 0;

    void showSplash() override { m_platform.record("showSplash"); }
    void closeSplash() override { m_platform.record("closeSplash"); }
    void showMain() override { m_platform.record("showMain"); }
    // Height comes before width, here and in the recorded text.
    void placeMain(int state, int left, int top, int height, int width) override {
        m_platform.record("placeMain(" + std::to_string(state) + "," + std::to_string(left) + "," +
                          std::to_string(top) + "," + std::to_string(height) + "," + std::to_string(width) + ")");
    }
    double mainOuterWidth() override { return outerWidth; }
    double mainOuterHeight() override { return outerHeight; }
    // Nothing is closed: the request is counted and recorded, and the view stays usable.
    void closeMain() override {
        ++closeRequests;
        m_platform.record("closeMain");
    }
    void showAnalysisWindow() override { m_platform.record("showAnalysisWindow"); }
    // Leaves no entry, so a test cannot see this call in the list.
    void reopenAnalysisWindow() override {}
    void activateAnalysisWindow() override { m_platform.record("activateAnalysisWindow"); }
    void showComparisonWindow() override {
        comparisonVisible = true;
        active = ChildWindow::Comparison;
        m_platform.record("showComparisonWindow");
    }
    void hideComparisonWindow() override {
        comparisonVisible = false;
        // The analysis window becomes active whichever child was active before.
        active = ChildWindow::Analysis;
        m_platform.record("hideComparisonWindow");
    }
    bool comparisonWindowVisible() override { return comparisonVisible; }
    ChildWindow activeChild() override { return active; }
    void showAbout() override { m_platform.record("showAbout"); }

private:
    ScriptedPlatform& m_platform;
};

}  // namespace titrex
