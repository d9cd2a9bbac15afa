#pragma once

#include <string>

#include "engine/message_style.h"

namespace titrex {

// What an analysis needs of the window it runs in. The desktop window and
// the command line implement it; the tests script it.
class AnalysisWindow {
public:
    virtual ~AnalysisWindow() = default;

    virtual void busy(bool on) = 0;
    // Makes the grid and the name box hand over an edit in progress, by
    // moving the focus away and back with pending events processed between.
    virtual void commitPendingEdit() = 0;
    virtual int lastDataRow() = 0;
    // Columns: 0 row label, 1 Dose, 2 Responses, 3 Tested, 4 Comments;
    // row 0 holds the captions.
    virtual std::string cellText(int row, int column) = 0;
    virtual void selectCell(int row, int column) = 0;
    virtual void focusName() = 0;
    virtual void focusGrid() = 0;
    virtual void focusResults() = 0;
    virtual void processEvents() = 0;
    // By value: a report of a million rows is moved in, not copied.
    virtual void showResults(std::string text) = 0;
    virtual int messageBox(const std::string& text, const std::string& title, int style) = 0;
    // Empty when the user cancels.
    virtual std::string inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) = 0;
    virtual std::string analysisName() = 0;
    // The analysis file the window belongs to; empty for a new analysis.
    virtual std::string currentFilePath() = 0;
    virtual void formatResults() = 0;
    virtual void markChanged() = 0;
};

}  // namespace titrex
