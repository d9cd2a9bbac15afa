#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "analysis/packed_rows.h"

namespace titrex {

// What an edit does to the grid, as a step of the history keeps it.
struct GridChange {
    enum class Kind {
        None,          // the name alone
        Cells,         // the texts of a block: rows and columns below
        RowsInserted,  // rows firstRow to lastRow are new, blank rows
        RowsDeleted,   // rows firstRow to lastRow were taken out
    };
    Kind kind = Kind::None;
    int firstRow = 0, lastRow = 0;
    int firstColumn = 0, lastColumn = DataGrid::kLastColumn;  // of a block
};

// How an edit treats the results text, which an undo or a redo follows
// where an analysis has replaced the results since the step.
enum class ResultsRule {
    FirstEditResets,  // a cell, cut, paste, Fill, the pop-up Delete: reset only while nothing is changed
    NameResets,       // the name: a report is reset
    AlwaysResets,     // the Delete key, Insert and Delete Row(s), an appending load
};

// The analysis window's history of edits, for Undo and Redo: each step
// keeps the block it changed (never the whole grid), and what it changed
// of the name, the results, the file and the caption. Undo and redo are
// one operation, the swap of the step's other side with the document's.
//
// The history also knows whether the document is as in its file: every
// state of the document has a number, and the saved one is kept, so that
// undoing back to it clears the changed flag.
class EditHistory {
public:
    struct Limits {
        std::size_t steps = 1000;
        std::size_t bytes = std::size_t{128} << 20;
    };
    EditHistory() = default;
    explicit EditHistory(Limits limits) : m_limits(limits) {}

    // A step begins before an edit changes the document and ends once it
    // has; `caption` is the main window's. A step that changed nothing is
    // dropped. Changes of the name one after the other are one step until
    // another edit, an undo, a redo, a save or an analysis comes between,
    // or endTyping.
    void begin(const AnalysisDocument& document, const std::string& caption, const GridChange& change,
               ResultsRule rule);
    // The block of the open step reaches down to `lastRow`: the rows it
    // gains were blank when the step began (an appending load's rows).
    void extendBlock(int lastRow);
    void end(const AnalysisDocument& document, const std::string& caption);
    void endTyping() { m_typingName = false; }

    // What an undo or a redo changed, for the window to show.
    struct Applied {
        GridChange change;  // as the document now holds it
        bool nameChanged = false;
        bool resultsChanged = false;
        std::optional<std::string> caption;  // the caption to show, when it changed
    };
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::optional<Applied> undo(AnalysisDocument& document, const std::string& caption);
    std::optional<Applied> redo(AnalysisDocument& document, const std::string& caption);

    // Nothing before can be undone: New, a load that replaced the grid.
    // The document is then as in its file.
    void clear();
    // The document changed outside the history: an analysis.
    void changedOutside();
    // The document is now as in its file.
    void saved();
    // The document differs from its file (or from the new analysis).
    bool unsaved() const { return m_state != m_savedState; }

    std::size_t stepCount() const { return m_undo.size() + m_redo.size(); }
    // The memory the steps keep.
    std::size_t bytes() const { return m_bytes; }

private:
    struct Step {
        GridChange change;
        ResultsRule rule = ResultsRule::FirstEditResets;
        // The block's texts, or the deleted rows', on the side the document is not on.
        PackedRows texts;
        int rowCountChange = 0;  // what the step did to the row count
        std::optional<std::string> name;
        std::optional<std::string> results;
        bool gridEditedUnderResults = false;
        // The file path and caption on the other side, and what they are on this one.
        std::optional<std::string> filePath, caption;
        std::string filePathHere, captionHere;
        std::uint64_t stateThere = 0, stateHere = 0;
        std::size_t bytes() const;
    };

    std::optional<Applied> apply(std::vector<Step>& from, std::vector<Step>& to, AnalysisDocument& document,
                                 const std::string& caption);
    void dropOldSteps();
    std::uint64_t newState() { return ++m_lastState; }

    Limits m_limits;
    std::vector<Step> m_undo, m_redo;
    std::optional<Step> m_open;
    // Captured when the step began, to tell whether it changed anything.
    std::string m_nameBefore, m_filePathBefore, m_captionBefore;
    std::optional<std::string> m_resultsBefore;
    bool m_editedUnderResultsBefore = false;
    int m_rowCountBefore = 0;
    bool m_reopened = false;
    bool m_typingName = false;
    std::size_t m_bytes = 0;
    std::uint64_t m_lastState = 0, m_state = 0, m_savedState = 0;
};

}  // namespace titrex
