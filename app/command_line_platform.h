#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/data_grid.h"
#include "platform/platform.h"

namespace titrex {

// The platform of the command line: no screen, every question answered from
// the options. The iteration question gets --more-iterations, up to a total
// of kMaximumPasses; the append question No; the save dialog the --save
// target. Message boxes are kept for standard error, each with the cell the
// analysis selected after it.
class CommandLinePlatform : public Platform, public DataGridListener {
public:
    // The most passes the command line lets any analysis make.
    static constexpr int kMaximumPasses = 10000;

    struct Message {
        std::string text, title;
        int style = 0;
        std::optional<std::pair<int, int>> cell;  // row and column selected after it
    };

    explicit CommandLinePlatform(int moreIterations) : m_moreIterations(moreIterations) {}

    // What the next save dialog answers; nothing for Cancel.
    void setSaveTarget(std::optional<std::string> path) { m_saveTarget = std::move(path); }
    // Messages are told the cell the grid then moves to.
    void follow(const DataGrid& grid) { m_grid = &grid; }

    const std::vector<Message>& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    // Passes made when the iteration question was last asked; 0 if never.
    int lastPassesAsked() const { return m_lastPassesAsked; }
    // Whether an analysis was abandoned because it reached kMaximumPasses.
    bool passLimitReached() const { return m_passLimitReached; }

    int messageBox(const MessageRequest& request) override;
    std::string inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFileDialog(const FileDialogRequest&) override { return m_saveTarget; }
    bool printDialog(const std::string&) override { return false; }
    void printSetupDialog() override {}
    std::string print(const PrintJob&) override { return "the command line has no printer"; }
    void setClipboardText(const std::string& text) override { m_clipboard = text; }
    std::string clipboardText() override { return m_clipboard; }
    bool clipboardHasText() override { return !m_clipboard.empty(); }
    void busy(bool) override {}
    void pause(int) override {}
    void processEvents() override {}
    CalendarDate today() override;
    std::string currentFolder() override;
    void setCurrentFolder(const std::string& folder) override { m_folder = folder; }
    ScreenSize screenSize() override { return {}; }
    std::string parentCaption() override { return m_caption; }
    void setParentCaption(const std::string& caption) override { m_caption = caption; }
    void setMenuItemEnabled(MenuItem, bool) override {}
    void setToolButtonEnabled(ToolButton, bool) override {}
    void setToolButtonPressed(ToolButton, bool) override {}
    void showPopupMenu() override {}
    void registerHelpFile(const std::string&) override {}
    void showHelpContents() override {}
    void endProgram() override {}

    // DataGridListener
    void cellsChanged(int, int, int, int) override {}
    void rowsAboutToBeInserted(int, int) override {}
    void rowsInserted() override {}
    void rowsAboutToBeRemoved(int, int) override {}
    void rowsRemoved() override {}
    void positionChanged() override;

private:
    int m_moreIterations;
    std::optional<std::string> m_saveTarget;
    const DataGrid* m_grid = nullptr;
    std::vector<Message> m_messages;
    int m_lastPassesAsked = 0;
    bool m_passLimitReached = false;
    std::string m_clipboard;
    std::string m_caption = "Titrex";
    std::optional<std::string> m_folder;  // the process's current folder until set
};

}  // namespace titrex
