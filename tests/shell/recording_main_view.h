/*
 * Takes the main window's place in shell tests. Commands append their name to the platform
 * double's record, so window and platform calls share one sequence whose order a test can check.
 * Queries answer from public fields that a test may set beforehand or read afterwards. The child
 * window methods also update those fields, so later queries answer as the earlier calls left them.
 */
#pragma once

#include <string>

#include "platform_double/scripted_platform.h"
#include "shell/main_view.h"

namespace titrex {

// The main window's view, recording into the platform double's calls.
class RecordingMainView : public MainView {
public:
    // Only a reference is kept, so the platform must outlive this view.
    explicit RecordingMainView(ScriptedPlatform& platform) : m_platform(platform) {}

    double outerWidth = 9600, outerHeight = 7200;
    bool comparisonVisible = false;
    ChildWindow active = ChildWindow::Analysis;
    int closeRequests = 0;
    KeptPlacement placement{0, 1200, 900, 9600, 7200};
    std::vector<std::string> recentFiles;
    bool recentFilesEnabled = true;

    void showSplash() override { m_platform.record("showSplash"); }
    void closeSplash() override { m_platform.record("closeSplash"); }
    void showMain() override { m_platform.record("showMain"); }
    void placeMain(int state, int left, int top, int height, int width) override {
        m_platform.record("placeMain(" + std::to_string(state) + "," + std::to_string(left) + "," +
                          std::to_string(top) + "," + std::to_string(height) + "," + std::to_string(width) + ")");
    }
    // Unlike the other queries, this one is recorded, so a test can see when the placement was
    // read in relation to the other calls.
    KeptPlacement mainPlacement() override {
        m_platform.record("mainPlacement");
        return placement;
    }
    // The list and its state go to the fields and not into the record, so a refresh adds nothing
    // to the expected sequence.
    void showRecentFiles(const std::vector<std::string>& paths, bool enabled) override {
        recentFiles = paths;
        recentFilesEnabled = enabled;
    }
    double mainOuterWidth() override { return outerWidth; }
    double mainOuterHeight() override { return outerHeight; }
    // Only notes the request: no field that describes a window changes.
    void closeMain() override {
        ++closeRequests;
        m_platform.record("closeMain");
    }
    void showAnalysisWindow() override { m_platform.record("showAnalysisWindow"); }
    void activateAnalysisWindow() override { m_platform.record("activateAnalysisWindow"); }
    void showComparisonWindow() override {
        comparisonVisible = true;
        active = ChildWindow::Comparison;
        m_platform.record("showComparisonWindow");
    }
    void hideComparisonWindow() override {
        comparisonVisible = false;
        active = ChildWindow::Analysis;
        m_platform.record("hideComparisonWindow");
    }
    bool comparisonWindowVisible() override { return comparisonVisible; }
    void showChartWindow() override {
        active = ChildWindow::Chart;
        m_platform.record("showChartWindow");
    }
    // The active window falls back to the comparison window if that is still visible, and
    // otherwise to the analysis window. Closing the design window follows the same rule.
    void closeChartWindow() override {
        active = comparisonVisible ? ChildWindow::Comparison : ChildWindow::Analysis;
        m_platform.record("closeChartWindow");
    }
    void showDesignWindow() override {
        active = ChildWindow::Design;
        m_platform.record("showDesignWindow");
    }
    void closeDesignWindow() override {
        active = comparisonVisible ? ChildWindow::Comparison : ChildWindow::Analysis;
        m_platform.record("closeDesignWindow");
    }
    ChildWindow activeChild() override { return active; }
    void showAbout() override { m_platform.record("showAbout"); }

private:
    ScriptedPlatform& m_platform;
};

}  // namespace titrex
