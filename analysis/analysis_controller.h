#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_document.h"
#include "analysis/analysis_follower.h"
#include "analysis/analysis_view.h"
#include "analysis/edit_history.h"
#include "analysis/work_recovery.h"
#include "engine/dilution_data.h"
#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"

namespace titrex {

// The analysis window's logic: its document (grid, name, results, file,
// changed flag), its commands, and its reactions to what the user does.
// It talks to the screen only through the platform and its view; the
// grid's view follows the document's DataGrid.
class AnalysisController : public AnalysisCommands {
public:
    AnalysisController(Platform& platform, AnalysisView& view, AppSettings& settings);
    ~AnalysisController() override;
    AnalysisController(const AnalysisController&) = delete;
    AnalysisController& operator=(const AnalysisController&) = delete;

    const AnalysisDocument& document() const { return m_document; }
    DataGrid& grid() { return m_document.grid; }

    // The window that follows the analyses (the chart); none by default.
    // With one, every analysis keeps its checked rows for it.
    void setFollower(AnalysisFollower* follower) { m_follower = follower; }
    // Where the window's unsaved work is kept against a crash; none by default.
    void setRecovery(WorkRecovery* recovery);

    // Window events.
    void created();
    void resized(double widthTwips);
    void nameChangedByUser(const std::string& name);
    void cellChangedByUser(int row, int column, const std::string& text);
    void gridFocusGained();
    void gridFocusLost();
    // The user moves the current cell, selects a block or scrolls.
    void currentCellAboutToMove(int row, int column, int newRow, int newColumn);
    void selectionChangedByUser(const std::optional<GridBlock>& block);
    void topRowChangedByUser(int row);

    // A character typed into the current cell of the grid, whose text so
    // far (without a selected part the character replaces) is `cellText`:
    // what to enter instead, or nothing when it is refused.
    std::optional<std::string> gridCharacterTyped(char32_t character, std::string_view cellText);
    // The Delete key on the grid while no cell is being edited.
    void gridDeleteKey();
    // F2: the current cell enters edit mode.
    void gridEditKey() { m_view.editCurrentCell(); }
    // The grid's own clipboard keys, while no cell is being edited.
    void gridCopy() { subDropCopy(); }
    void gridCut() { subDropCut(); }
    void gridPaste() { subDropPaste(); }
    // The right mouse button over the grid: the pop-up edit menu.
    void gridRightButton();

    // A character typed into the name box: false when it is refused. Enter
    // takes the user on to the grid.
    bool nameCharacterTyped(char32_t character);
    void nameFocusLost();

    // Puts back a document kept elsewhere (the page keeps its analyses in
    // the browser's storage), as it stood: its file, name, grid, results
    // and changed flag.
    void restoreDocument(AnalysisDocument document);

    // The loading half of Open: the file is read, and refused when it is
    // no file to load; then the append question, then the load.
    void loadAnalysisFile(const std::string& path);
    // How the last load ended, for callers that report it their own way.
    const LoadOutcome& lastLoad() const { return m_lastLoad; }
    // What the last save that reached the file wrote; ok when it did.
    const FileResult& lastSaveStatus() const { return m_lastSaveStatus; }
    const EditHistory& history() const { return m_history; }

    // The result of the last analysis that produced a report, for callers
    // that want the numbers as well as the report.
    const std::optional<AnalysisResult>& lastResult() const { return m_lastResult; }

    // DocumentCommands
    void subEditDelete() override;
    void subFileCopy() override;
    void subFileOpen() override;
    void subFilePrint() override;
    void subFileSave() override;
    bool runCommand(std::string_view name) override;

    // AnalysisCommands
    void subAnalyze() override;
    void subDropCopy() override;
    void subDropCut() override;
    void subDropDelete() override;
    void subDropFill() override;
    void subDropPaste() override;
    void subEditInsert() override;
    void subEditUndo() override;
    void subEditRedo() override;
    void subFileNew() override;
    void openFile(const std::string& path) override;
    void offerLeftWork() override;
    void workEnded() override;
    bool analysisChanged() const override { return m_document.analysisChanged; }
    void focusName() override { m_view.focusName(); }
    AnalysisMenuState menuState() const override { return m_menuState; }
    void setMenuStateListener(std::function<void()> changed) override { m_menuStateChanged = std::move(changed); }
    void setFileListener(std::function<void(const std::string&)> used) override { m_fileUsed = std::move(used); }

private:
    int ask(const std::string& text, const std::string& title, int style);
    // The save question of New and Open; false when the command must stop.
    bool saveBeforeDiscarding(const std::string& question);
    // Save; true when the file was written.
    bool save();
    void setResults(std::string text);
    void resetResults();
    // The follower's news: the rows or the name changed, or the analysis is another.
    void outdated();
    void replaced();
    // A change of the grid's data by the user.
    void gridEdited();
    // An edit as one step of the history, from before `edit` changes the
    // document to after.
    template <class Edit>
    void asStep(const GridChange& change, ResultsRule rule, Edit&& edit);
    static GridChange cellsChange(int firstRow, int lastRow, int firstColumn, int lastColumn);
    // The menus follow what can be undone and redone.
    void historyChanged();
    // Shows what an undo or a redo changed.
    void showApplied(const std::optional<EditHistory::Applied>& applied);
    // The recovery record follows the document.
    void workChanged();
    bool captionNamesFile();
    // Work a run that crashed left behind, in place of the window's.
    void restoreWork(RecoveredWork&& work);
    void setName(const std::string& name);
    void setDocumentTitle();
    void takeDialogFolder();
    // Open's steps after its dialog has chosen `path`.
    void openChosenFile(const std::string& path);
    void load(const std::string& path, const FileResult& read, std::string_view text);
    // The message of the last load, which failed.
    void loadFailed(const std::string& path);
    // Moving the focus away makes the grid and the name box hand over an
    // edit in progress.
    void commitPendingEdit();
    void setMenuState(const AnalysisMenuState& state);

    Platform& m_platform;
    AnalysisView& m_view;
    AppSettings& m_settings;
    AnalysisDocument m_document;
    EditHistory m_history;
    // The file name the window's file dialog holds: set by a confirmed open
    // or save dialog, emptied by a cancelled save dialog.
    std::string m_dialogFileName;
    std::optional<AnalysisResult> m_lastResult;
    AnalysisFollower* m_follower = nullptr;
    WorkRecovery* m_recovery = nullptr;
    LoadOutcome m_lastLoad;
    FileResult m_lastSaveStatus;
    AnalysisMenuState m_menuState;
    std::function<void()> m_menuStateChanged;
    std::function<void(const std::string&)> m_fileUsed;
};

}  // namespace titrex
