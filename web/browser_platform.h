#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "analysis/analysis_view.h"
#include "platform/platform.h"

namespace titrex {

// The platform interface in the browser: message and input boxes are the
// page's own dialogs, which the logic waits for as it waits for a modal box
// on the desktop (the page is built with Asyncify); a save is a download;
// printing is the browser's; the clipboard is the page's copy and paste.
class BrowserPlatform : public Platform {
public:
    int messageBox(const MessageRequest& request) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    // The page's Open chooses its file before the logic runs (a browser
    // opens its file picker only for the user's own click), so no dialog is
    // ever asked for here.
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
    // No folder to choose in a page: the file gets the name proposed, and
    // the page offers it as a download once it is written.
    std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
    bool printDialog(const std::string& proposedFile) override;
    void printSetupDialog() override {}
    std::string print(const PrintJob& job) override;

    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override { return m_clipboard; }
    bool clipboardHasText() override { return !m_clipboard.empty(); }
    // What the user pasted, which the next paste of the logic takes.
    void takePastedText(std::string text) { m_clipboard = std::move(text); }

    void busy(bool on) override;
    void pause(int) override {}
    void processEvents() override {}
    // The page's timeout, which comes back as an event in the page's one
    // line of events, never in the middle of another.
    int startTimer(int milliseconds, std::function<void()> due) override;
    void cancelTimer(int timer) override { m_timers.erase(timer); }
    // The page's event for the timer numbered `timer`; nothing once cancelled.
    void timerDue(int timer);

    CalendarDate today() override;
    std::string currentFolder() override { return "/"; }
    void setCurrentFolder(const std::string&) override {}
    ScreenSize screenSize() override { return {}; }

    std::string parentCaption() override { return m_caption; }
    void setParentCaption(const std::string& caption) override;

    void setMenuItemEnabled(MenuItem item, bool enabled) override;
    void setToolButtonEnabled(ToolButton, bool) override {}
    void setToolButtonPressed(ToolButton, bool) override {}
    void showPopupMenu() override;

    void registerHelpFile(const std::string&) override {}
    void showHelpContents() override;
    void endProgram() override {}

    // The file the last save dialog named, once; nothing when none was named since.
    std::optional<std::string> takeSaveTarget();

private:
    std::string m_clipboard;
    std::string m_caption = "Titrex";
    std::optional<std::string> m_saveTarget;
    std::map<int, std::function<void()>> m_timers;
    int m_lastTimer = 0;
};

// The view of the page's analysis numbered `index`.
class BrowserAnalysisView : public AnalysisView {
public:
    explicit BrowserAnalysisView(int index) : m_index(index) {}

    void showMaximized() override {}
    void showName(const std::string& name) override;
    void showResults(const std::string& text) override;
    void formatResults() override {}
    void focusName() override;
    void focusGrid() override;
    void focusResults() override;
    bool gridHasFocus() override;
    void setGridHeight(int) override {}
    void setColumnWidth(int, int) override {}
    void setNameBoxWidth(int) override {}
    void suspendGridRedraw(bool) override {}
    void editCurrentCell() override;

private:
    int m_index;
};

}  // namespace titrex
