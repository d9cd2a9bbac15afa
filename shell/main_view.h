#pragma once

#include <string>
#include <vector>

#include "shell/kept_placement.h"

namespace titrex {

enum class ChildWindow { None, Analysis, Comparison, Chart, Design };

// What the main window's logic needs of the main window and the windows it
// opens. Lengths are in twips.
class MainView {
public:
    virtual ~MainView() = default;

    virtual void showSplash() = 0;
    virtual void closeSplash() = 0;
    // Shows the main window itself, when start-up fails before the
    // analysis window could show it.
    virtual void showMain() = 0;
    // State 0 normal, 1 minimized, 2 maximized; the position and size are
    // the placement a maximized window is restored to.
    virtual void placeMain(int state, int left, int top, int height, int width) = 0;
    virtual double mainOuterWidth() = 0;
    virtual double mainOuterHeight() = 0;
    // The main window as it is now, to be placed so at the next start.
    virtual KeptPlacement mainPlacement() = 0;
    // The File menu's recent files, the latest first; `enabled` is false
    // while they cannot be opened.
    virtual void showRecentFiles(const std::vector<std::string>& paths, bool enabled) = 0;
    // Asks the main window to close, which runs its close sequence.
    virtual void closeMain() = 0;

    virtual void showAnalysisWindow() = 0;
    // Brings the analysis window to the front with the keyboard focus.
    virtual void activateAnalysisWindow() = 0;
    virtual void showComparisonWindow() = 0;
    virtual void hideComparisonWindow() = 0;
    virtual bool comparisonWindowVisible() = 0;
    // The chart window: shown (made on first use) and brought to the front;
    // closed, which brings back the window behind it. Its logic stays.
    virtual void showChartWindow() = 0;
    virtual void closeChartWindow() = 0;
    // The Design window: the same, for the plan of the next assay.
    virtual void showDesignWindow() = 0;
    virtual void closeDesignWindow() = 0;
    virtual ChildWindow activeChild() = 0;

    // Modal: returns when the user has closed it.
    virtual void showAbout() = 0;
};

}  // namespace titrex
