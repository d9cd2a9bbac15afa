#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace titrex {

// The public commands of a document window, as the main window's menus,
// toolbar and pop-up menu reach them. Each deals with its own failures.
class DocumentCommands {
public:
    virtual ~DocumentCommands() = default;

    virtual void subEditDelete() = 0;
    virtual void subFileCopy() = 0;
    virtual void subFileOpen() = 0;
    virtual void subFilePrint() = 0;
    virtual void subFileSave() = 0;

    // Runs the command of that name ("subFileSave", "subDropCut", ...);
    // false when the window offers none by that name.
    virtual bool runCommand(std::string_view name) = 0;
};

// A window's command by name, for runCommand.
template <class Window>
struct NamedCommand {
    std::string_view name;
    void (Window::*command)();
};

// Runs the command of that name from the window's table; false when the
// table has none by that name.
template <class Window>
bool runNamedCommand(Window& window, std::span<const NamedCommand<Window>> commands, std::string_view name) {
    for (const NamedCommand<Window>& named : commands) {
        if (named.name != name) continue;
        (window.*named.command)();
        return true;
    }
    return false;
}

// Whether the analysis grid holds the keyboard focus; NotYet until it first has.
enum class GridFocus { NotYet, In, Out };

// What the menus and toolbar follow of the analysis window.
struct AnalysisMenuState {
    GridFocus gridFocus = GridFocus::NotYet;
    // The pop-up menu's Fill and Paste, as judged when the grid last opened it.
    bool fillPossible = true;
    bool pastePossible = true;
    bool operator==(const AnalysisMenuState&) const = default;
};

// The analysis window offers the shared commands and eight of its own.
class AnalysisCommands : public DocumentCommands {
public:
    virtual void subAnalyze() = 0;
    virtual void subDropCopy() = 0;
    virtual void subDropCut() = 0;
    virtual void subDropDelete() = 0;
    virtual void subDropFill() = 0;
    virtual void subDropPaste() = 0;
    virtual void subEditInsert() = 0;
    virtual void subFileNew() = 0;

    // Open without its dialog, for a file named when the program starts:
    // what Open does once its dialog has chosen `path`, a full path.
    virtual void openFile(const std::string& path) = 0;

    // There are changes not yet in a file.
    virtual bool analysisChanged() const = 0;
    // The keyboard focus to the analysis name box.
    virtual void focusName() = 0;

    virtual AnalysisMenuState menuState() const = 0;
    // Called whenever menuState() changes, so that the menus follow.
    virtual void setMenuStateListener(std::function<void()> changed) = 0;
};

// The comparison window offers the shared commands and a chart of the
// analyses it compares.
class ComparisonCommands : public DocumentCommands {
public:
    // Hands the chosen analyses to the chart window; false where it handed
    // none over, having said why.
    virtual bool subAnalyzeChart() = 0;
};

// The chart window offers Save, Print and Copy of its picture, which it
// has once an analysis gave one; Open and Delete never reach it.
class ChartCommands {
public:
    virtual ~ChartCommands() = default;

    virtual void subFileCopy() = 0;
    virtual void subFilePrint() = 0;
    virtual void subFileSave() = 0;

    virtual bool hasChart() const = 0;
    // Called whenever hasChart() changes, so that the menus follow.
    virtual void setChartListener(std::function<void()> changed) = 0;
};

}  // namespace titrex
