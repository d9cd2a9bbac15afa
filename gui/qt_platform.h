#pragma once

#include <QPrinter>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/platform.h"

class QThreadPool;

namespace titrex {

class MainWindow;
class HelpWindow;
class NameOnlyIconProvider;

// The platform interface on Qt: modal boxes and dialogs over the main
// window, the printer it keeps between jobs, the clipboard, the pointer.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;

    void setMainWindow(MainWindow* window) { m_mainWindow = window; }
    QPrinter& printer() { return m_printer; }
    // For tests and scripted runs: answers the print dialog instead of
    // showing it, and scales every pause (0 for none).
    void setPrintDialogAnswer(std::function<bool()> answer) { m_printDialogAnswer = std::move(answer); }
    // For tests: the next file dialogs, open or save, answered in turn
    // without showing them (an empty path cancels); what each was asked is
    // kept. Answers never used are the test's to check.
    void answerNextFileDialog(std::string path) { m_fileDialogAnswers.push_back(std::move(path)); }
    std::size_t unusedFileDialogAnswers() const { return m_fileDialogAnswers.size(); }
    const std::vector<FileDialogRequest>& answeredFileDialogs() const { return m_answeredFileDialogs; }
    void setPauseScale(double scale) { m_pauseScale = scale; }
    bool programEnded() const { return m_ended; }

    int messageBox(const MessageRequest& request) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> saveFileDialog(const FileDialogRequest& request) override;
    bool printDialog(const std::string& proposedFile) override;
    void printSetupDialog() override;
    std::string print(const PrintJob& job) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText() override;
    bool clipboardHasText() override;
    void busy(bool on) override;
    void pause(int milliseconds) override;
    void processEvents() override;
    CalendarDate today() override;
    std::string currentFolder() override;
    void setCurrentFolder(const std::string& folder) override;
    ScreenSize screenSize() override;
    std::string parentCaption() override;
    void setParentCaption(const std::string& caption) override;
    void setMenuItemEnabled(MenuItem item, bool enabled) override;
    void setToolButtonEnabled(ToolButton button, bool enabled) override;
    void setToolButtonPressed(ToolButton button, bool pressed) override;
    void showPopupMenu() override;
    void registerHelpFile(const std::string& name) override;
    void showHelpContents() override;
    void endProgram() override;
    // On a thread of the platform's own; the platform waits for it to end
    // before it goes, and `done` then never runs.
    void runInBackground(std::function<void()> work, std::function<void()> done) override;
    void setMenuItemCaption(MenuItem item, const std::string& caption) override;

private:
    // The hourglass shown or taken away without changing what the logic
    // asked for: modal boxes and dialogs always show the normal pointer.
    void busyOverride(bool on);
    // After a modal box or dialog: the pointer the logic asked for, and the
    // main window active again.
    void modalClosed();
    std::optional<std::string> fileDialog(const FileDialogRequest& request, bool saving);

    MainWindow* m_mainWindow = nullptr;
    QPrinter m_printer;
    std::function<bool()> m_printDialogAnswer;
    std::deque<std::string> m_fileDialogAnswers;
    std::vector<FileDialogRequest> m_answeredFileDialogs;
    double m_pauseScale = 1;
    bool m_busy = false;
    bool m_ended = false;
    QString m_currentFolder;
    std::string m_helpFile;
    std::unique_ptr<HelpWindow> m_helpWindow;
    std::unique_ptr<NameOnlyIconProvider> m_fileIcons;
    // The work of runInBackground, one at a time; its results come back
    // through an object of this thread.
    std::unique_ptr<QThreadPool> m_background;
    std::unique_ptr<QObject> m_deliveries;
};

// A text for message boxes and labels: the program's CR LF line ends
// become Qt's LF.
QString displayText(const std::string& text);

}  // namespace titrex
