/*
 * Carries out what the user does in an analysis window: events and commands change one document,
 * and the view and the platform then show the result. Edits of the grid or name by the user run as
 * steps of the history; undo and redo replay them, and each step refreshes the menus and the
 * recovery record. Loading, New and recovery replace the document instead and empty the history
 * once the old grid is gone. A follower, if set, hears whether the present analysis went out of
 * date, was replaced or was analyzed. The recovery object has to be set before left work can be
 * offered, and the changed mark decides whether New and Open ask about saving.
 */
#include "analysis/analysis_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "analysis/analysis_output.h"
#include "analysis/edit_history.h"
#include "engine/analyze.h"
#include "engine/message_style.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "platform/delete_rows_question.h"
#include "platform/document_output.h"

namespace titrex {

namespace {

const char* const kAnalysisFileDialogTitle = "Titrex Analysis File";
const char* const kAnalysisFileFilter =
    "Titrex Analysis Files (*.txa)|*.txa|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
const char* const kSaveQuestionTitle = "SAVE ANALYSIS FILE?";
// Moving into the last rows grows the grid by a step, up to a limit.
constexpr int kGrowthMargin = 11;
constexpr int kGrowthStep = 100;
// Compared with the row count before growing, so the grid can end above it: 1450 rows are still
// below the limit and become 1550.
constexpr int kMaximumTypedRows = 1500;

}  // namespace

AnalysisController::AnalysisController(Platform& platform, AnalysisView& view, AppSettings& settings)
    : m_platform(platform), m_view(view), m_settings(settings) {
    m_document.grid.setColumnCaptions(m_settings.columnCaptions);
}

AnalysisController::~AnalysisController() = default;

int AnalysisController::ask(const std::string& text, const std::string& title, int style) {
    return m_platform.messageBox({text, title, style});
}

// Puts a text in the document and the pane together. The new text belongs to the grid as it
// stands, so the mark of edits made under it is cleared. The changed mark and the formatting are
// left to the caller.
void AnalysisController::setResults(std::string text) {
    m_document.resultsText = std::move(text);
    m_document.gridEditedUnderResults = false;
    m_view.showResults(m_document.resultsText);
}

// Goes back to the placeholder text and marks the document as changed, so the next gridEdited call
// leaves the results alone. The follower is not told here; callers do that themselves.
void AnalysisController::resetResults() {
    setResults(std::string(kNoResultsText));
    m_document.analysisChanged = true;
    m_view.formatResults();
}

void AnalysisController::outdated() {
    if (m_follower != nullptr) m_follower->analysisOutdated();
}

void AnalysisController::replaced() {
    if (m_follower != nullptr) m_follower->analysisReplaced();
}

// Both ends are included. A last row one below the first stands for an empty block, which load
// uses before it knows how many rows will come.
GridChange AnalysisController::cellsChange(int firstRow, int lastRow, int firstColumn, int lastColumn) {
    return {GridChange::Kind::Cells, firstRow, lastRow, firstColumn, lastColumn};
}

// The edit runs at once between begin and end, so lambdas passed here may capture locals by
// reference. All changes to the document that belong to the step must happen inside it, the reset
// of the results included.
template <class Edit>
void AnalysisController::asStep(const GridChange& change, ResultsRule rule, Edit&& edit) {
    // The caption goes in before and after the edit because it is not part of the document;
    // showApplied sets the one that an undo or redo hands back.
    m_history.begin(m_document, m_platform.parentCaption(), change, rule);
    edit();
    m_history.end(m_document, m_platform.parentCaption());
    historyChanged();
}

// Works on a copy of the menu state, so setMenuState can compare old with new and notify its
// listener just when a flag really changed.
void AnalysisController::historyChanged() {
    AnalysisMenuState state = m_menuState;
    state.canUndo = m_history.canUndo();
    state.canRedo = m_history.canRedo();
    setMenuState(state);
    workChanged();
}

void AnalysisController::workChanged() {
    if (m_recovery != nullptr) m_recovery->changed(m_history.unsaved());
}

// A path alone is not enough: after an append the caption is plain "Titrex" although the document
// may still hold a path. The recovery record keeps this answer so that restoreWork can bring back
// the same caption.
bool AnalysisController::captionNamesFile() {
    return !m_document.filePath.empty() && m_platform.parentCaption() != "Titrex";
}

void AnalysisController::setRecovery(WorkRecovery* recovery) {
    m_recovery = recovery;
    if (m_recovery == nullptr) return;
    // Both callbacks hold this controller, so the recovery object must not call them once the
    // controller is gone.
    m_recovery->attach([this] { return recoveryRecord(m_document, captionNamesFile()); },
                       [this](RecoveredWork&& work) { restoreWork(std::move(work)); });
}

void AnalysisController::offerLeftWork() {
    if (m_recovery != nullptr) m_recovery->offerLeftWork();
}

void AnalysisController::workEnded() {
    if (m_recovery != nullptr) m_recovery->ended();
}

// Replaces the whole document by the recovered one, then tells the view, the follower and the
// history, in that order.
void AnalysisController::restoreWork(RecoveredWork&& work) {
    DataGrid& grid = m_document.grid;
    grid.clearData();
    // The grid is sized before the rows are written and takes the largest of three counts. A
    // record with 20 rows whose data reaches row 35 gets at least 35.
    grid.setRowCount(std::max({work.rowCount, work.lastDataRow(), DataGrid::kInitialRowCount}));
    grid.writeBlockRows(0, 0, DataGrid::kLastColumn, work.rows);
    grid.renumberRows();
    grid.selectCell(1, 1);
    grid.setTopRow(1);
    m_document.analysisName = std::move(work.name);
    m_document.filePath = std::move(work.filePath);
    m_document.resultsText = std::string(kNoResultsText);
    m_document.gridEditedUnderResults = false;
    // Work in no file: the save questions come before it could be lost.
    m_document.analysisChanged = true;
    if (work.captionNamesFile)
        setDocumentTitle();
    else
        m_platform.setParentCaption("Titrex");
    m_view.showName(m_document.analysisName);
    m_view.showResults(m_document.resultsText);
    m_view.formatResults();
    replaced();
    // Steps recorded for the former grid do not fit this one, so they go first; the recovered work
    // is then entered as a change from outside the history.
    m_history.clear();
    m_history.changedOutside();
    historyChanged();
}

// The mark set first survives just when the results are kept, because resetResults clears it again
// through setResults. After a save, the first edit therefore ends with the placeholder and no
// mark; a second edit sets the mark and leaves the text.
void AnalysisController::gridEdited() {
    m_document.gridEditedUnderResults = true;
    // The first edit after a save replaces a report; later ones leave it.
    if (!m_document.analysisChanged) resetResults();
    outdated();
}

// Sets the name from the program's side and shows it. Unlike nameChangedByUser it records no step.
void AnalysisController::setName(const std::string& name) {
    m_document.analysisName = name;
    m_view.showName(name);
    if (m_document.resultsText != kNoResultsText) resetResults();
}

void AnalysisController::setDocumentTitle() {
    // With the path C:\Data\Run1.TXA the caption reads "Titrex - [c:\data\run1.txa]". The bare
    // form must stay exactly "Titrex", since captionNamesFile compares with it.
    m_platform.setParentCaption(m_document.filePath.empty() ? "Titrex"
                                                            : "Titrex - [" + lowerCaseText(m_document.filePath) + "]");
}

// Relies on the current folder being that of the chosen file, so it has to run after a file dialog
// or after openFile has set the folder.
void AnalysisController::takeDialogFolder() { m_settings.dataDirectory = m_platform.currentFolder(); }

// ---- window events

void AnalysisController::created() {
    // Brings the settings and the still empty document onto the screen. Of the column widths just
    // that of column 0 is set here; resized sets columns 1 to 4.
    m_view.showMaximized();
    DataGrid& grid = m_document.grid;
    grid.setColumnCaptions(m_settings.columnCaptions);
    m_view.setColumnWidth(0, m_settings.columnWidths[0]);
    m_view.setGridHeight(m_settings.gridHeight);
    grid.renumberRows();
    grid.clearData();
    m_view.showName(m_document.analysisName);
    m_view.showResults(m_document.resultsText);
    m_view.formatResults();
}

void AnalysisController::resized(double widthTwips) {
    // Written as a negated comparison so that a width that is not a number is turned away as well
    // as a small one.
    if (!(widthTwips > 1000)) return;
    m_view.suspendGridRedraw(true);
    // The name box never gets a negative width on a narrow window.
    m_view.setNameBoxWidth(std::max(0, static_cast<int>(std::nearbyint(widthTwips - 120 - 1260))));
    // Width 10000 without stored widths leaves 9040 for the four columns: 2260 each for the first
    // three, and the last gets the remaining 2260.
    const std::array<int, 5>& widths = m_settings.columnWidths;
    const int rest = static_cast<int>(std::nearbyint(widthTwips - 960));
    int used = 0;
    for (int column = 1; column <= 3; ++column) {
        // The stored width of column 1 decides for all three: zero there means equal quarters,
        // anything else means each column takes its own stored width.
        const int width = widths[1] != 0 ? widths[static_cast<std::size_t>(column)] : rest / 4;
        m_view.setColumnWidth(column, width);
        used += width;
    }
    // The last column absorbs rounding and whatever the others leave, but keeps at least 300.
    // Stored widths of 4000 each in a window of 10000 would leave -2960, so it gets 300.
    m_view.setColumnWidth(4, std::max(300, static_cast<int>(std::nearbyint(widthTwips - 960 - used))));
    m_view.suspendGridRedraw(false);
}

void AnalysisController::nameChangedByUser(const std::string& name) {
    // The change is empty because no cell is touched. The name is not sent back to the view, since
    // it has just come from there.
    asStep({}, ResultsRule::NameResets, [&] {
        m_document.analysisName = name;
        if (m_document.resultsText != kNoResultsText) resetResults();
    });
    outdated();
}

void AnalysisController::cellChangedByUser(int row, int column, const std::string& text) {
    DataGrid& grid = m_document.grid;
    // A cell handed over with the text it already had makes no step and leaves the results
    // standing, for instance when commitPendingEdit ends an edit that changed nothing.
    if (grid.cellText(row, column) == text) return;
    asStep(cellsChange(row, row, column, column), ResultsRule::FirstEditResets, [&] {
        grid.setCellText(row, column, text);
        gridEdited();
    });
}

// The new state is stored before the listener runs, so a listener that asks for menuState gets the
// new one.
void AnalysisController::setMenuState(const AnalysisMenuState& state) {
    if (state == m_menuState) return;
    m_menuState = state;
    if (m_menuStateChanged) m_menuStateChanged();
}

void AnalysisController::gridFocusGained() {
    AnalysisMenuState state = m_menuState;
    state.gridFocus = GridFocus::In;
    setMenuState(state);
}

void AnalysisController::gridFocusLost() {
    AnalysisMenuState state = m_menuState;
    state.gridFocus = GridFocus::Out;
    setMenuState(state);
}

void AnalysisController::currentCellAboutToMove(int /*row*/, int /*column*/, int newRow, int newColumn) {
    DataGrid& grid = m_document.grid;
    grid.setCurrentCell(newRow, newColumn);
    // In a grid of 100 rows, moving to row 89 changes nothing, while row 90 makes it 200 rows. New
    // rows are numbered straight away.
    if (newRow <= grid.rowCount() - kGrowthMargin) return;
    if (grid.rowCount() < kMaximumTypedRows) {
        grid.setRowCount(grid.rowCount() + kGrowthStep);
        grid.renumberRows();
    } else if (newRow == kMaximumTypedRows && newColumn == 1) {
        // Shown on entering column 1 of row 1500 when the grid can grow no more; moving on to the
        // other columns of that row does not repeat it.
        ask("Reaching the maximum number of rows of data (1500).", "Maximum number of rows", kButtonsOk);
    }
}

void AnalysisController::selectionChangedByUser(const std::optional<GridBlock>& block) {
    m_document.grid.setSelection(block);
}

void AnalysisController::topRowChangedByUser(int row) { m_document.grid.setTopRow(row); }

// ---- typing, keys and the pop-up menu

namespace {

std::string utf8Of(char32_t c) {
    std::string text;
    appendUtf8(text, c);
    return text;
}

}  // namespace

// Columns from 4 on take text and refuse just the double quotation mark. The columns before it
// take the characters of numbers, and the order of the tests matters: the exponent letters lie
// above the range checked last.
std::optional<std::string> AnalysisController::gridCharacterTyped(char32_t c, std::string_view cellText) {
    if (m_document.grid.currentColumn() >= 4) {
        if (c == U'"') return std::nullopt;
        return utf8Of(c);
    }
    if (c < 33) return utf8Of(c);  // blanks and control characters pass
    if (c == U'.') {
        // One decimal point per cell. The text looked at leaves out a selected part, so a point
        // that is being typed over does not block the new one.
        if (cellText.find('.') != std::string_view::npos) return std::nullopt;
        return std::string(".");
    }
    // The six ways of writing an exponent all give one.
    if (c == U'*' || c == U'E' || c == U'X' || c == U'^' || c == U'e' || c == U'x') return std::string("E");
    // After the cases above, what still passes is the plus sign (43), the comma (44), the minus
    // sign (45) and the digits (48 to 57).
    if (c < 42 || c == U'/' || c >= 58) return std::nullopt;
    return utf8Of(c);
}

// Starts from the current cell and widens to the selection if there is one. Whole rows mean
// columns 1 to 4 and whole columns mean row 1 to the last row, so column 0 stays out of it. Unlike
// subDropDelete this resets the results on each call, not just at the first edit after a save.
void AnalysisController::gridDeleteKey() {
    DataGrid& grid = m_document.grid;
    GridChange cleared = cellsChange(grid.currentRow(), grid.currentRow(), grid.currentColumn(), grid.currentColumn());
    if (const std::optional<GridBlock>& block = grid.selection()) {
        cleared.firstColumn = block->allColumns ? 1 : block->firstColumn;
        cleared.lastColumn = block->allColumns ? 4 : block->lastColumn;
        cleared.firstRow = block->allRows ? 1 : block->firstRow;
        cleared.lastRow = block->allRows ? grid.rowCount() : block->lastRow;
    }
    asStep(cleared, ResultsRule::AlwaysResets, [&] {
        grid.clearBlock(cleared.firstRow, cleared.lastRow, cleared.firstColumn, cleared.lastColumn);
        resetResults();  // also when there was nothing to clear
    });
    outdated();
}

void AnalysisController::gridRightButton() {
    const std::optional<GridBlock>& block = m_document.grid.selection();
    AnalysisMenuState state = m_menuState;
    // Filling copies the top cell down one column, so it is offered for a block of a single
    // column. The state has to be set before the pop-up menu opens.
    state.fillPossible = block && block->firstColumn == block->lastColumn;
    state.pastePossible = m_platform.clipboardHasText();
    setMenuState(state);
    m_platform.showPopupMenu();
}

// Enter is refused as a character too, but moves the focus to the grid.
bool AnalysisController::nameCharacterTyped(char32_t c) {
    if (c == U'\r' || c == U'\n') {
        m_view.focusGrid();
        return false;
    }
    return c != U'"' && c != U',';
}

void AnalysisController::nameFocusLost() {
    m_history.endTyping();
    // Typed characters were filtered by nameCharacterTyped; this catches a name that got its
    // quotation mark or comma another way. The name is kept and the user is sent back to it. A
    // name with both gets both messages.
    const std::string& name = m_document.analysisName;
    if (name.find('"') != std::string::npos) {
        ask("The Analysis Name cannot contain double quotation marks (\").", "Titrex", kButtonsOk);
        m_view.focusName();
    }
    if (name.find(',') != std::string::npos) {
        ask("The Analysis Name cannot contain commas.", "Titrex", kButtonsOk);
        m_view.focusName();
    }
}

// ---- files

bool AnalysisController::saveBeforeDiscarding(const std::string& question) {
    const int answer = ask(question, kSaveQuestionTitle, kStyleQuestionYesNoCancel);
    if (answer == kAnswerCancel) return false;
    // No goes on without saving; only Yes leads to the save below.
    if (answer != kAnswerYes) return true;
    // A save that wrote nothing keeps the analysis: going on would lose it.
    return save() && !m_dialogFileName.empty();
}

bool AnalysisController::save() {
    // A report is written from the results text itself: the report of a
    // large grid is large, and a copy of it would stay for the whole save.
    SaveContent content;
    if (hasResults(m_document) && !reportOutOfDate(m_document))
        content.kind = SaveKind::Report;
    else
        content = saveText(m_document);
    // This is a view into the document's results or into content, so neither may change before the
    // write has run.
    const std::string_view text = content.kind == SaveKind::Report ? std::string_view(m_document.resultsText)
                                                                   : std::string_view(content.text);
    if (content.kind == SaveKind::Nothing) {
        ask("No Titrex analysis to save.", "NO ANALYSIS TO SAVE", kStyleExclamationOk);
        return !m_dialogFileName.empty();
    }
    FileDialogRequest request;
    request.title = kAnalysisFileDialogTitle;
    request.filter = kAnalysisFileFilter;
    request.defaultExtension = "txa";
    // A new analysis that no dialog has named yet is proposed its own name.
    if (!m_document.filePath.empty())
        request.proposedName = proposedSaveName(m_document.filePath);
    else if (!m_dialogFileName.empty())
        request.proposedName = m_dialogFileName;
    else
        request.proposedName = proposedNameOfAnalysis(m_document.analysisName);
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    // The dialog has just left the current folder at the chosen place, so the folder is taken over
    // before writing. The status is kept whether or not the write succeeds, for lastSaveStatus.
    const auto write = [&](const std::string& path) {
        takeDialogFolder();
        return m_lastSaveStatus = saveAnalysisFile(m_document, path, text);
    };
    return saveThroughDialog(m_platform, request, m_dialogFileName, "analysis file", write,
                             [this](const std::string&) {
                                 setDocumentTitle();
                                 // The history must know of the save before workChanged, which
                                 // passes the history's unsaved state on to the recovery.
                                 m_history.saved();
                                 workChanged();
                                 if (m_fileUsed) m_fileUsed(m_document.filePath);
                             })
        .has_value();
}

void AnalysisController::subFileSave() { save(); }

void AnalysisController::subFileNew() {
    if (m_document.analysisChanged && !saveBeforeDiscarding("Save the Titrex analysis file?")) return;
    // The path is emptied before the caption is made, which then becomes plain "Titrex".
    m_document.filePath.clear();
    setDocumentTitle();
    // Comes before newAnalysis because it can reset the results and set the changed mark;
    // newAnalysis then works on the document last.
    setName("");
    newAnalysis(m_document);
    m_history.clear();
    historyChanged();
    replaced();
    m_view.showResults(m_document.resultsText);
    m_view.formatResults();
    m_view.focusName();
    m_platform.busy(false);
}

void AnalysisController::subFileOpen() {
    // The save question comes before the file dialog, so cancelling either one leaves the present
    // analysis in place.
    if (m_document.analysisChanged && !saveBeforeDiscarding("Save the current Titrex analysis file?")) return;
    FileDialogRequest request;
    request.title = kAnalysisFileDialogTitle;
    request.filter = kAnalysisFileFilter;
    request.defaultExtension = "txa";
    request.fileMustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const std::optional<std::string> path = m_platform.openFileDialog(request);
    if (!path) return;
    openChosenFile(*path);
}

void AnalysisController::openFile(const std::string& path) {
    if (m_document.analysisChanged && !saveBeforeDiscarding("Save the current Titrex analysis file?")) return;
    // The file's folder becomes the current folder, as the dialog would leave it.
    m_platform.setCurrentFolder(std::filesystem::path(path).parent_path().string());
    openChosenFile(path);
}

void AnalysisController::openChosenFile(const std::string& path) {
    // The dialog name is taken over before loading and stays even when the load then refuses the
    // file.
    m_dialogFileName = path;
    takeDialogFolder();
    loadAnalysisFile(path);
}

// Takes the document over whole. The changed mark comes with it, whereas restoreWork sets that
// mark itself.
void AnalysisController::restoreDocument(AnalysisDocument document) {
    m_document = std::move(document);
    m_dialogFileName = m_document.filePath;
    replaced();
    setDocumentTitle();
    m_view.showName(m_document.analysisName);
    m_view.showResults(m_document.resultsText);
    m_view.formatResults();
}

void AnalysisController::loadAnalysisFile(const std::string& path) {
    m_platform.busy(true);  // reading and checking a large file takes its time
    // Has to live until load returns, because load gets the text as a view.
    const LoadSource source = readLoadSource(path);
    load(path, source.read, source.text);
}

// Goes from refusal through the append question to the load itself, then brings caption, history
// and view up to date. Each way out leaves its outcome in m_lastLoad, and the busy state is
// switched off before any message.
void AnalysisController::load(const std::string& path, const FileResult& read, std::string_view text) {
    // What is no file to load is refused before the append question, and
    // the window keeps what it had.
    if (const std::optional<LoadRefusal> refusal = loadRefusal(path, read, text)) {
        m_lastLoad = refusedLoad(*refusal);
        m_platform.busy(false);
        ask(refusal->text, std::string(kLoadRefusalTitle), kStyleExclamationOk);
        return;
    }
    // A file that could not be read asks nothing about appending it.
    if (!read.ok()) {
        // Passing the failed read on fills in the reason and error number that loadFailed shows.
        m_lastLoad = loadAnalysisSource(m_document, path, read, text, AppendChoice::No);
        loadFailed(path);
        return;
    }
    AppendChoice choice = AppendChoice::No;
    // An empty grid has nothing to append to, so the question is skipped and the load replaces the
    // document.
    if (m_document.grid.lastDataRow() > 0) {
        m_platform.busy(false);
        const int answer =
            ask("Append this data to the existing data?", "APPEND DATA?", kStyleQuestionYesNoCancelNoDefault);
        if (answer == kAnswerCancel) {
            m_lastLoad = {};
            m_lastLoad.status = LoadStatus::Cancelled;
            return;
        }
        choice = answer == kAnswerYes ? AppendChoice::Yes : AppendChoice::No;
    }
    m_platform.busy(true);
    // An append is an edit of the grid like a paste, and one step; a load
    // that replaces the grid leaves nothing before it to undo.
    const bool appending = choice == AppendChoice::Yes;
    if (appending) {
        // With data down to row 40 the step starts as the empty block 41 to 40. If 25 rows come
        // in, extendBlock later stretches it to row 65.
        const int startRow = m_document.grid.lastDataRow() + 1;
        m_history.begin(m_document, m_platform.parentCaption(), cellsChange(startRow, startRow - 1, 0, 4),
                        ResultsRule::AlwaysResets);
    }
    m_lastLoad = loadAnalysisSource(m_document, path, read, text, choice);
    const LoadOutcome& outcome = m_lastLoad;
    // Once a replacing load has begun, the older steps no longer match the grid, even if the load
    // fails afterwards.
    if (!appending && outcome.begun) m_history.clear();
    // Failed before it touched the document. The step opened for an append still has to be closed.
    if (outcome.status == LoadStatus::Failed && !outcome.begun) {
        if (appending) m_history.end(m_document, m_platform.parentCaption());
        loadFailed(path);
        return;
    }
    if (outcome.appended)
        outdated();
    else
        replaced();
    // Appended data no longer matches the file the caption named, so the file name goes from the
    // caption.
    if (outcome.appended)
        m_platform.setParentCaption("Titrex");
    else
        setDocumentTitle();
    if (appending) {
        // The block must reach its final size before the step is closed.
        m_history.extendBlock(m_document.grid.lastDataRow());
        m_history.end(m_document, m_platform.parentCaption());
    }
    historyChanged();
    m_view.showName(m_document.analysisName);
    // A load that failed after it began has changed the document, which is why the follower,
    // caption, history and name were updated before this message.
    if (outcome.status == LoadStatus::Failed) {
        loadFailed(path);
        return;
    }
    m_view.showResults(m_document.resultsText);
    m_view.formatResults();
    m_platform.busy(false);
    if (m_fileUsed) m_fileUsed(path);
}

// Reads its reason and number from m_lastLoad, which must be set before the call.
void AnalysisController::loadFailed(const std::string& path) {
    m_platform.busy(false);
    // The program's own words, then which file and why, in the system's words.
    ask("An error occurred loading the data.\r\n" + path + ": " + m_lastLoad.reason,
        "Titrex ERROR #" + std::to_string(m_lastLoad.errorNumber), kStyleExclamationOk);
}

// ---- print and clipboard

void AnalysisController::subFilePrint() {
    // Either a report or a single row of data is enough to print; subFileCopy uses the same test.
    if (!hasResults(m_document) && m_document.grid.lastDataRow() < 1) {
        ask("No Titrex analysis to print.", "NO ANALYSIS TO PRINT", kStyleExclamationOk);
        return;
    }
    const std::string text = analysisPrintText(m_document);
    if (!m_platform.printDialog(analysisPrintFile(m_document, m_settings.dataDirectory))) {
        m_platform.busy(false);
        return;
    }
    m_platform.busy(true);
    endPrint(m_platform, "analysis", m_platform.print(analysisPrintJob(text, m_platform.today())));
}

void AnalysisController::subFileCopy() {
    if (!hasResults(m_document) && m_document.grid.lastDataRow() < 1) {
        ask("No Titrex analysis to copy.", "NO ANALYSIS TO COPY", kStyleExclamationOk);
        return;
    }
    m_platform.busy(true);
    m_platform.setClipboardText(analysisClipboardText(m_document));
    endOutput(m_platform);
}

// ---- the analysis

void AnalysisController::commitPendingEdit() {
    // Processing events between the two focus moves lets the edit arrive through cellChangedByUser
    // or nameChangedByUser before the caller goes on. If the grid did not have the focus, it ends
    // in the name box, wherever it was before.
    if (m_view.gridHasFocus()) {
        m_view.focusName();
        m_platform.processEvents();
        m_view.focusGrid();
    } else {
        m_view.focusResults();
        m_platform.processEvents();
        m_view.focusName();
    }
}

// Takes in the pending edit, runs the analysis and shows one of three endings: a report, a refusal
// with its message, or abandoned passes.
void AnalysisController::subAnalyze() {
    m_platform.busy(true);
    commitPendingEdit();
    // Read after the pending edit, which may reset the results, and before "Analyzing..."
    // overwrites them.
    const bool reportBefore = m_document.resultsText != kNoResultsText;
    // "Analyzing..." stands in the pane from the end of the checks; only the
    // question of more passes lets it be seen, so it is shown there or,
    // without a question, before the outcome replaces it.
    bool analyzingShown = false;
    const auto showAnalyzing = [&] {
        if (!analyzingShown) setResults(std::string(kAnalyzingText));
        analyzingShown = true;
    };
    const AnalysisInput input{m_document.analysisName, m_document.filePath, m_document.grid, m_follower != nullptr};
    // The callback runs when more passes are needed. The busy state is lifted there so that the
    // user can answer the input box.
    AnalysisOutcome outcome = analyze(input, [&](int passesSoFar) {
        showAnalyzing();
        m_platform.busy(false);
        return morePassesAnswer(m_platform.inputBox(morePassesPrompt(passesSoFar), std::string(kMorePassesTitle),
                                                    std::string(kMorePassesDefault)));
    });
    if (outcome.fitEntered) showAnalyzing();
    // Emptied on each run, so a refused or abandoned analysis leaves no earlier result behind.
    m_lastResult.reset();

    if (outcome.report) {
        m_lastResult = outcome.report->result;
        setResults(std::move(outcome.report->text));
        // A new report counts as unsaved work, so New and Open will ask about it.
        m_document.analysisChanged = true;
        m_platform.busy(false);
        if (outcome.report->nameMissing) {
            ask(std::string(kNoNameText), std::string(kNoNameTitle), kStyleInformationOk);
            m_view.focusName();
        }
        m_view.formatResults();
    } else if (outcome.refusal) {
        const AnalysisRefusal& refusal = *outcome.refusal;
        m_platform.busy(false);
        // A refusal that does not clear the results leaves the earlier report in the pane, unless
        // "Analyzing..." has already replaced it.
        if (refusal.clearsResults) setResults(std::string(kNoResultsText));
        ask(refusal.text, refusal.title, refusal.style);
        if (refusal.cell) m_document.grid.selectCell(refusal.cell->row, refusal.cell->column);
        switch (refusal.focus) {
        case RefusalFocus::Stays: break;
        case RefusalFocus::Grid: m_view.focusGrid(); break;
        case RefusalFocus::ThroughNameToGrid:
            // The detour makes the grid lose the focus and gain it again, with those events
            // processed in between.
            m_view.focusName();
            m_platform.processEvents();
            m_view.focusGrid();
            break;
        }
        if (refusal.clearsResults) m_view.formatResults();
    } else {
        setResults(std::string(kNoResultsText));  // the passes were abandoned
    }
    // Not a step of the history, which undoes edits: from here on an undo
    // treats the results as the edit it undoes would.
    if (outcome.report || reportBefore) {
        m_history.changedOutside();
        workChanged();
    }
    // The follower hears of each run, with an empty result when there was no report.
    if (m_follower != nullptr) m_follower->analyzed(m_document.analysisName, outcome.checkedRows, m_lastResult);
}

// ---- rows and blocks

void AnalysisController::subEditInsert() {
    DataGrid& grid = m_document.grid;
    const std::optional<GridBlock>& block = grid.selection();
    int count = 1;
    std::string question = "Insert one row before the current row?";
    std::string title = "INSERT ROW?";
    if (block) {
        // The selection gives just the number of rows: rows 5 to 8 mean four, and whole columns
        // mean ten. The place is the current row, so with row 12 current the new rows are 12 to
        // 15.
        count = block->allRows ? 10 : block->lastRow - block->firstRow + 1;
        question = "Insert " + std::to_string(count) + " rows before the current row?";
        title = "INSERT ROWS?";
    }
    if (m_settings.confirmInsert && ask(question, title, kStyleQuestionYesNo) != kAnswerYes) return;
    const int row = grid.currentRow();
    asStep({GridChange::Kind::RowsInserted, row, row + count - 1}, ResultsRule::AlwaysResets, [&] {
        grid.insertRows(row, count);
        grid.renumberRows();
        resetResults();
    });
    outdated();
}

void AnalysisController::subEditDelete() {
    DataGrid& grid = m_document.grid;
    const DeleteRowsQuestion rows = deleteRowsQuestion(grid.selection(), grid.currentRow(), grid.rowCount());
    if (m_settings.confirmDelete && ask(rows.text, rows.title, kStyleQuestionYesNo) != kAnswerYes) return;
    // The rows to delete are already worked out, so the selection can go before the rows under it
    // do.
    grid.setSelection(std::nullopt);
    asStep({GridChange::Kind::RowsDeleted, rows.firstRow, rows.lastRow}, ResultsRule::AlwaysResets, [&] {
        grid.deleteRows(rows.firstRow, rows.lastRow);
        grid.renumberRows();
        resetResults();
    });
    outdated();
}

namespace {

// The selected block, or the current cell when no block is selected.
GridBlock selectedOrCurrent(const DataGrid& grid) {
    // Returned as a copy, so callers keep the same bounds while they change the grid.
    if (grid.selection()) return *grid.selection();
    GridBlock cell;
    cell.firstRow = cell.lastRow = grid.currentRow();
    cell.firstColumn = cell.lastColumn = grid.currentColumn();
    return cell;
}

}  // namespace

void AnalysisController::subDropCopy() {
    const GridBlock block = selectedOrCurrent(m_document.grid);
    m_platform.setClipboardText(
        m_document.grid.blockText(block.firstRow, block.lastRow, block.firstColumn, block.lastColumn));
}

void AnalysisController::subDropCut() {
    // Copies before clearing, since both work on the same block. The clearing is the single step
    // in the history; an undo does not bring back the former clipboard.
    subDropCopy();
    subDropDelete();
}

void AnalysisController::subDropDelete() {
    const GridBlock block = selectedOrCurrent(m_document.grid);
    // Resets the results through gridEdited, so a report stays if the document had already changed
    // since its last save.
    asStep(cellsChange(block.firstRow, block.lastRow, block.firstColumn, block.lastColumn),
           ResultsRule::FirstEditResets, [&] {
               m_document.grid.clearBlock(block.firstRow, block.lastRow, block.firstColumn, block.lastColumn);
               gridEdited();
           });
}

void AnalysisController::subDropPaste() {
    // Just the top left corner of the block counts; the size of the pasted area comes from the
    // text.
    const GridBlock block = selectedOrCurrent(m_document.grid);
    std::string text = m_platform.clipboardText();
    makeCrLfLineEnds(text);
    // The block the text's lines and fields go into, as the grid pastes them.
    std::string_view lines = text;
    // A line end closing the text would otherwise count as one more, empty row.
    if (lines.ends_with("\r\n")) lines.remove_suffix(2);
    int lineCount = 1, fieldCount = 1;
    // Lines of two and three fields give two lines and three fields, because the widest line
    // counts. Pasted at row 5, column 2, they make a step over rows 5 to 6 and columns 2 to 4.
    for (int fields = 1; const char c : lines) {
        if (c == '\t') fieldCount = std::max(fieldCount, ++fields);
        if (c == '\n') {
            ++lineCount;
            fields = 1;
        }
    }
    const int lastColumn = std::min(block.firstColumn + fieldCount - 1, DataGrid::kLastColumn);
    asStep(cellsChange(block.firstRow, block.firstRow + lineCount - 1, block.firstColumn, lastColumn),
           ResultsRule::FirstEditResets, [&] {
               m_document.grid.pasteText(text, block.firstRow, block.firstColumn);
               // Numbers the rows afresh after a paste over whole rows.
               if (block.allColumns) m_document.grid.renumberRows();
               gridEdited();
           });
}

void AnalysisController::subDropFill() {
    DataGrid& grid = m_document.grid;
    const GridBlock block = selectedOrCurrent(grid);
    // An own copy of the top cell's text, so writing cells below cannot disturb it. In a block of
    // several columns just the first one is filled.
    const std::string text(grid.cellText(block.firstRow, block.firstColumn));
    asStep(cellsChange(block.firstRow, block.lastRow, block.firstColumn, block.firstColumn),
           ResultsRule::FirstEditResets, [&] {
               for (int row = block.firstRow + 1; row <= block.lastRow; ++row)
                   grid.setCellText(row, block.firstColumn, text);
               gridEdited();
           });
}

// ---- undo and redo

void AnalysisController::subEditUndo() { showApplied(m_history.undo(m_document, m_platform.parentCaption())); }

void AnalysisController::subEditRedo() { showApplied(m_history.redo(m_document, m_platform.parentCaption())); }

// The history has already changed the document; this brings the window in line with it. When there
// was nothing to undo or redo, it does nothing.
void AnalysisController::showApplied(const std::optional<EditHistory::Applied>& applied) {
    if (!applied) return;
    if (applied->caption) m_platform.setParentCaption(*applied->caption);
    if (applied->nameChanged) m_view.showName(m_document.analysisName);
    if (applied->resultsChanged) {
        m_view.showResults(m_document.resultsText);
        m_view.formatResults();
    }
    // The user sees what came back or went.
    DataGrid& grid = m_document.grid;
    const GridChange& change = applied->change;
    switch (change.kind) {
    case GridChange::Kind::Cells: {
        // An appended load records its block from column 0, so the selection is moved to the first
        // data column.
        const int column = std::max(change.firstColumn, DataGrid::kFirstDataColumn);
        grid.selectCell(change.firstRow, column);
        // A single cell just becomes the current one. For anything larger the last row is kept
        // from falling above the first, as it would with an empty block.
        if (change.lastRow > change.firstRow || change.lastColumn > column)
            grid.setSelection(GridBlock{change.firstRow, std::max(change.lastRow, change.firstRow), column,
                                        change.lastColumn, column == 1 && change.lastColumn == 4, false});
        break;
    }
    case GridChange::Kind::RowsInserted:
        grid.selectCell(change.firstRow, DataGrid::kFirstDataColumn);
        grid.setSelection(GridBlock{change.firstRow, change.lastRow, 1, 4, true, false});
        break;
    // Deleted rows cannot be selected, so the cursor goes to the row now in their place and keeps
    // its column.
    case GridChange::Kind::RowsDeleted: grid.selectCell(change.firstRow, grid.currentColumn()); break;
    case GridChange::Kind::None: m_view.focusName(); break;
    }
    outdated();
    // Runs last, when caption and document are final, since the recovery record is made from both.
    historyChanged();
}

bool AnalysisController::runCommand(std::string_view name) {
    using C = AnalysisController;
    // A command can be run by name just when it stands here, so a new one needs an entry. Entries
    // are methods without arguments, in alphabetical order; openFile needs a path and is not among
    // them.
    static constexpr NamedCommand<C> kCommands[] = {
        {"subAnalyze", &C::subAnalyze},       {"subDropCopy", &C::subDropCopy},     {"subDropCut", &C::subDropCut},
        {"subDropDelete", &C::subDropDelete}, {"subDropFill", &C::subDropFill},     {"subDropPaste", &C::subDropPaste},
        {"subEditDelete", &C::subEditDelete}, {"subEditInsert", &C::subEditInsert}, {"subEditRedo", &C::subEditRedo},
        {"subEditUndo", &C::subEditUndo},     {"subFileCopy", &C::subFileCopy},     {"subFileNew", &C::subFileNew},
        {"subFileOpen", &C::subFileOpen},     {"subFilePrint", &C::subFilePrint},   {"subFileSave", &C::subFileSave},
    };
    return runNamedCommand<C>(*this, kCommands, name);
}

}  // namespace titrex
