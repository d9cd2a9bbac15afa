#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/command_surfaces.h"
#include "platform/message_request.h"
#include "platform/print_job.h"

namespace titrex {

// A file dialog as the logic asks for it. The filter is the list of
// description and pattern pairs joined by "|", as in
// "Titrex Analysis Files (*.txa)|*.txa|All Files (*.*)|*.*".
struct FileDialogRequest {
    std::string title;
    std::string filter;
    std::string defaultExtension;  // added to a typed name that has none
    std::string proposedName;
    std::string startFolder;  // empty: the current folder
    bool fileMustExist = false;
    bool pathMustExist = false;
    bool hideReadOnly = false;      // no read-only check box
    bool overwritePrompt = false;   // ask before replacing an existing file
    bool noReadOnlyReturn = false;  // the chosen file must not be read-only
};

struct CalendarDate {
    int year = 0, month = 0, day = 0;
};

struct ScreenSize {
    double widthTwips = 0, heightTwips = 0;
};

// Everything the windows' logic needs of the screen and the system, and
// nothing of how it is drawn. The desktop program implements it with the
// toolkit, the command line from its options, the tests with a script.
// All calls come from the one user-interface thread, and every callback
// runs on it.
class Platform {
public:
    virtual ~Platform() = default;

    // Modal; gives the answer (kAnswerOk, kAnswerCancel, ...).
    virtual int messageBox(const MessageRequest& request) = 0;
    // Modal; the text typed, or "" when the user cancels.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;

    // Modal; the chosen file's full path, nothing when cancelled. A
    // confirmed dialog leaves the chosen file's folder as the current folder.
    virtual std::optional<std::string> openFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogRequest& request) = 0;

    // The system print dialog: false when cancelled. The printer and
    // settings chosen stay for the next print job. A print to a file
    // proposes `proposedFile` (a full path).
    virtual bool printDialog(const std::string& proposedFile) = 0;
    // The printer and page setup dialog; what it returns is of no interest.
    virtual void printSetupDialog() = 0;
    // Prints the job on the chosen printer and ends it; "" when it went to
    // the printer, otherwise why not.
    virtual std::string print(const PrintJob& job) = 0;

    virtual void setClipboardText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;
    virtual bool clipboardHasText() = 0;

    // The screen-wide pointer: the hourglass, or the normal pointer.
    virtual void busy(bool on) = 0;
    // Blocks the thread; no window events run meanwhile.
    virtual void pause(int milliseconds) = 0;
    virtual void processEvents() = 0;

    virtual CalendarDate today() = 0;
    virtual std::string currentFolder() = 0;
    // Makes `folder` the current folder, as a confirmed file dialog does.
    virtual void setCurrentFolder(const std::string& folder) = 0;
    virtual ScreenSize screenSize() = 0;

    // The main window's caption.
    virtual std::string parentCaption() = 0;
    virtual void setParentCaption(const std::string& caption) = 0;

    // Menu items and toolbar buttons of the main window.
    virtual void setMenuItemEnabled(MenuItem item, bool enabled) = 0;
    // The item's caption, "&" before its access key; a surface without
    // menus of its own has nothing to rename.
    virtual void setMenuItemCaption(MenuItem /*item*/, const std::string& /*caption*/) {}
    virtual void setToolButtonEnabled(ToolButton button, bool enabled) = 0;
    virtual void setToolButtonPressed(ToolButton button, bool pressed) = 0;
    // The grid's pop-up edit menu, at the mouse.
    virtual void showPopupMenu() = 0;

    virtual void registerHelpFile(const std::string& name) = 0;
    virtual void showHelpContents() = 0;

    // Ends the program at once: every window closes, nothing more is asked.
    virtual void endProgram() = 0;

    // Work too long for the user-interface thread: `work` runs on another
    // thread, then `done` here once the thread has finished it. `work`
    // touches nothing the windows hold and throws nothing; `done` may find
    // its window closed, and never runs once the platform is gone. Where
    // there is no other thread, both run at once, one after the other.
    virtual void runInBackground(std::function<void()> work, std::function<void()> done) {
        work();
        done();
    }
};

}  // namespace titrex
