/*
 * Records edits of an analysis document as steps and takes them back or repeats them. An edit is
 * bracketed by begin, which notes what it is about to change, and end, which compares the document
 * with those notes and keeps a step only where something differs. Undo and redo share one routine:
 * it applies the last step of one list, turns it into its own opposite and puts it on the other
 * list. A state value marks each point in the document's life, which shows whether anything else
 * has happened since a step. The number of steps and the memory they take are both limited.
 */
#include "analysis/edit_history.h"

#include <algorithm>
#include <utility>

namespace titrex {

namespace {

bool isPlaceholder(const std::string& results) { return results == kNoResultsText; }

// Whether an edit under `rule` resets the results (to the placeholder,
// with the changed flag set).
bool resetting(ResultsRule rule, const AnalysisDocument& document) {
    // The first rule resets only while the document is unchanged, so later edits leave the results
    // standing. The name rule resets only where a report is showing.
    switch (rule) {
    case ResultsRule::FirstEditResets: return !document.analysisChanged;
    case ResultsRule::NameResets: return !isPlaceholder(document.resultsText);
    case ResultsRule::AlwaysResets: return true;
    }
    return true;
}

// Whether it replaces a report that would then be lost.
bool replacesReport(ResultsRule rule, const AnalysisDocument& document) {
    return resetting(rule, document) && !isPlaceholder(document.resultsText);
}

bool sameBlock(const PackedRows& a, const PackedRows& b, int firstColumn, int lastColumn) {
    if (a.size() != b.size()) return false;
    for (std::size_t row = 0; row < a.size(); ++row) {
        const RowTexts x = a.row(row), y = b.row(row);
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (x[static_cast<std::size_t>(column)] != y[static_cast<std::size_t>(column)]) return false;
    }
    return true;
}

}  // namespace

// m_bytes is the running sum of this over both lists. A step's size is therefore taken off before
// the step is altered and added again when it is back on a list.
std::size_t EditHistory::Step::bytes() const {
    std::size_t total = sizeof(Step) + texts.memoryBytes() + filePathHere.capacity() + captionHere.capacity();
    for (const std::optional<std::string>* text : {&name, &results, &filePath, &caption})
        if (*text) total += (*text)->capacity();
    return total;
}

void EditHistory::begin(const AnalysisDocument& document, const std::string& caption, const GridChange& change,
                        ResultsRule rule) {
    const DataGrid& grid = document.grid;
    // Joins the typing of a name into one step: after "a", "ab" and "abc", one undo brings back
    // the name from before the "a". This needs the latest step to be without a grid change, and
    // the state to be the one that step left, so that nothing came between.
    m_reopened = change.kind == GridChange::Kind::None && rule == ResultsRule::NameResets && m_typingName &&
                 !m_undo.empty() && m_undo.back().change.kind == GridChange::Kind::None &&
                 m_undo.back().stateHere == m_state;
    if (m_reopened) {
        m_open = std::move(m_undo.back());
        m_undo.pop_back();
        m_bytes -= m_open->bytes();
        return;
    }
    m_open = Step{};
    Step& step = *m_open;
    step.change = change;
    step.rule = rule;
    switch (change.kind) {
    case GridChange::Kind::Cells:
        // The texts are read before the edit, while the grid still holds them.
        step.texts = grid.blockRows(change.firstRow, change.lastRow, change.firstColumn, change.lastColumn);
        break;
    case GridChange::Kind::RowsDeleted:
        // The labels are left out, as they are made afresh when the rows come back.
        step.texts = grid.blockRows(change.firstRow, change.lastRow, DataGrid::kFirstDataColumn, DataGrid::kLastColumn);
        break;
    case GridChange::Kind::RowsInserted:
    case GridChange::Kind::None: break;
    }
    m_nameBefore = document.analysisName;
    m_filePathBefore = document.filePath;
    m_captionBefore = caption;
    // A report is kept only when the edit is about to replace it.
    m_resultsBefore.reset();
    if (replacesReport(rule, document)) m_resultsBefore = document.resultsText;
    m_editedUnderResultsBefore = document.gridEditedUnderResults;
    m_rowCountBefore = grid.rowCount();
}

// For an edit that turns out to reach further down than begin was told; call it between begin and
// end. The added rows are kept as blank. A block of rows 99 to 100 extended to 103 grows from two
// kept rows to five.
void EditHistory::extendBlock(int lastRow) {
    if (!m_open || m_open->change.kind != GridChange::Kind::Cells || lastRow <= m_open->change.lastRow) return;
    m_open->texts.resize(static_cast<std::size_t>(lastRow - m_open->change.firstRow + 1));
    m_open->change.lastRow = lastRow;
}

void EditHistory::end(const AnalysisDocument& document, const std::string& caption) {
    if (!m_open) return;
    Step step = std::move(*m_open);
    m_open.reset();
    if (m_reopened) {
        // The other side stays as the first change of the name left it.
        m_reopened = false;
        // The name has changed again, so the state must differ from the one after the previous
        // keystroke. The redo list needs no clearing, as m_typingName is only set once it has been
        // emptied.
        m_state = newState();
        step.stateHere = m_state;
        m_bytes += step.bytes();
        m_undo.push_back(std::move(step));
        m_typingName = true;
        return;
    }
    const DataGrid& grid = document.grid;
    bool changed = false;
    switch (step.change.kind) {
    case GridChange::Kind::Cells:
        changed = !sameBlock(step.texts,
                             grid.blockRows(step.change.firstRow, step.change.lastRow, step.change.firstColumn,
                                            step.change.lastColumn),
                             step.change.firstColumn, step.change.lastColumn);
        break;
    case GridChange::Kind::RowsInserted:
    case GridChange::Kind::RowsDeleted: changed = step.change.lastRow >= step.change.firstRow; break;
    case GridChange::Kind::None: break;
    }
    if (document.analysisName != m_nameBefore) {
        step.name = std::move(m_nameBefore);
        changed = true;
    }
    // The old report is kept only if the edit really replaced it.
    if (m_resultsBefore && *m_resultsBefore != document.resultsText) {
        step.results = std::move(m_resultsBefore);
        changed = true;
    }
    m_resultsBefore.reset();
    step.gridEditedUnderResults = m_editedUnderResultsBefore;
    if (document.filePath != m_filePathBefore) {
        step.filePath = std::move(m_filePathBefore);
        step.filePathHere = document.filePath;
        changed = true;
    }
    if (caption != m_captionBefore) {
        step.caption = std::move(m_captionBefore);
        step.captionHere = caption;
        changed = true;
    }
    // The changed flag alone, as after the Delete key on an empty cell, is nothing to undo.
    if (!changed) return;
    step.rowCountChange = grid.rowCount() - m_rowCountBefore;
    // The step joins two states: the one before the edit and a new one after it.
    step.stateThere = m_state;
    m_state = newState();
    step.stateHere = m_state;
    // A new edit starts from here, so the undone steps no longer fit the document and are dropped.
    for (const Step& undone : m_redo) m_bytes -= undone.bytes();
    m_redo.clear();
    m_bytes += step.bytes();
    m_undo.push_back(std::move(step));
    m_typingName = m_undo.back().change.kind == GridChange::Kind::None;
    dropOldSteps();
}

std::optional<EditHistory::Applied> EditHistory::undo(AnalysisDocument& document, const std::string& caption) {
    return apply(m_undo, m_redo, document, caption);
}

std::optional<EditHistory::Applied> EditHistory::redo(AnalysisDocument& document, const std::string& caption) {
    return apply(m_redo, m_undo, document, caption);
}

std::optional<EditHistory::Applied> EditHistory::apply(std::vector<Step>& from, std::vector<Step>& to,
                                                       AnalysisDocument& document, const std::string& caption) {
    // A name typed after an undo or redo starts a step of its own.
    m_typingName = false;
    if (from.empty()) return std::nullopt;
    Step step = std::move(from.back());
    from.pop_back();
    m_bytes -= step.bytes();
    Applied applied;
    DataGrid& grid = document.grid;
    // Taken before the grid is resized below, since the row count to return to is worked out from
    // it.
    const int rowCountHere = grid.rowCount();
    GridChange& change = step.change;
    switch (change.kind) {
    case GridChange::Kind::Cells: {
        // The grid must grow first, because writeBlockRows drops rows past its end.
        if (change.lastRow > grid.rowCount()) grid.setRowCount(change.lastRow);  // a paste that grew the grid
        // The present texts are read before they are overwritten and become what the opposite step
        // writes back.
        PackedRows here = grid.blockRows(change.firstRow, change.lastRow, change.firstColumn, change.lastColumn);
        grid.writeBlockRows(change.firstRow, change.firstColumn, change.lastColumn, step.texts);
        step.texts = std::move(here);
        break;
    }
    case GridChange::Kind::RowsInserted:
        // What the user has typed into the inserted rows since is kept before they go, so that a
        // redo can restore it.
        step.texts = grid.blockRows(change.firstRow, change.lastRow, DataGrid::kFirstDataColumn, DataGrid::kLastColumn);
        grid.deleteRows(change.firstRow, change.lastRow);
        change.kind = GridChange::Kind::RowsDeleted;
        break;
    case GridChange::Kind::RowsDeleted:
        grid.insertRows(change.firstRow, change.lastRow - change.firstRow + 1);
        grid.writeBlockRows(change.firstRow, DataGrid::kFirstDataColumn, DataGrid::kLastColumn, step.texts);
        step.texts = PackedRows();  // blank rows: nothing to keep until they go again
        change.kind = GridChange::Kind::RowsInserted;
        break;
    case GridChange::Kind::None: break;
    }
    if (change.kind != GridChange::Kind::None) {
        // The row count the step found, less what the user's moves have
        // added since; never a row that holds data.
        const int rowCount = std::max(rowCountHere - step.rowCountChange, grid.lastDataRow());
        if (rowCount > 0 && rowCount != grid.rowCount()) grid.setRowCount(rowCount);
        step.rowCountChange = -step.rowCountChange;
        // Moved rows bring their old labels with them, and a block from column 0 writes back
        // stored ones, so the labels are made again.
        if (change.kind != GridChange::Kind::Cells || change.firstColumn == 0) grid.renumberRows();
    }
    applied.change = change;

    if (step.name) {
        std::swap(document.analysisName, *step.name);
        applied.nameChanged = true;
    }
    // An edit that led from state 1 to state 2 is undone here only while the state is still 2. The
    // swap makes the state 1 again and leaves 2 as the step's other side, ready for redo. The step
    // before it also ended in state 1, so it will match in its turn.
    if (m_state == step.stateHere) {
        // Nothing has happened since the step: the document goes back to
        // the very state on its other side, results and all.
        if (step.results) {
            std::swap(document.resultsText, *step.results);
            applied.resultsChanged = true;
        }
        std::swap(document.gridEditedUnderResults, step.gridEditedUnderResults);
        std::swap(m_state, step.stateThere);
    } else {
        // An analysis came between: the results are treated as the edit
        // itself would treat them.
        step.results.reset();
        const bool editedBefore = document.gridEditedUnderResults;
        if (resetting(step.rule, document)) {
            if (!isPlaceholder(document.resultsText)) {
                // The report that is reset goes into the step, so reversing the step straight away
                // brings it back.
                step.results = std::exchange(document.resultsText, std::string(kNoResultsText));
                applied.resultsChanged = true;
            }
            document.gridEditedUnderResults = false;
        } else if (change.kind != GridChange::Kind::None) {
            // The report stays although the grid beneath it has changed, and this flag records
            // that.
            document.gridEditedUnderResults = true;
        }
        step.gridEditedUnderResults = editedBefore;
        step.stateThere = m_state;
        m_state = newState();
    }
    step.stateHere = m_state;
    document.analysisChanged = unsaved();

    // The file and the caption go back only where nothing else (a save) has
    // changed them since.
    if (step.filePath) {
        if (document.filePath == step.filePathHere) {
            std::swap(document.filePath, *step.filePath);
            step.filePathHere = document.filePath;
        } else {
            step.filePath.reset();
        }
    }
    if (step.caption) {
        if (caption == step.captionHere) {
            // The caption is not part of the document, so it is handed back for the caller to
            // show.
            applied.caption = *step.caption;
            step.caption = caption;
            step.captionHere = *applied.caption;
        } else {
            step.caption.reset();
        }
    }
    m_bytes += step.bytes();
    to.push_back(std::move(step));
    dropOldSteps();
    return applied;
}

void EditHistory::dropOldSteps() {
    // The oldest go first, the latest step stays whatever it takes.
    const auto over = [this] { return stepCount() > 1 && (stepCount() > m_limits.steps || m_bytes > m_limits.bytes); };
    // The front of the list is the step undo would reach last, so dropping it leaves the others in
    // an unbroken order.
    while (over() && !m_undo.empty() && (m_undo.size() > 1 || !m_redo.empty())) {
        m_bytes -= m_undo.front().bytes();
        m_undo.erase(m_undo.begin());
    }
    // Here too the front is the step redo would reach last.
    while (over() && !m_redo.empty()) {
        m_bytes -= m_redo.front().bytes();
        m_redo.erase(m_redo.begin());
    }
}

// Starts afresh with no steps, and with the present state taken as the saved one.
void EditHistory::clear() {
    m_undo.clear();
    m_redo.clear();
    m_open.reset();
    m_bytes = 0;
    m_typingName = false;
    m_state = newState();
    m_savedState = m_state;
}

// For changes that are not recorded as steps. The new state no longer matches the latest step, so
// undoing that step treats the results by its rule instead of restoring the old ones.
void EditHistory::changedOutside() {
    m_typingName = false;
    m_state = newState();
}

// Also ends the joining of typed names, so that undo can stop at the name that was saved.
void EditHistory::saved() {
    m_typingName = false;
    m_savedState = m_state;
}

}  // namespace titrex
