#pragma once

#include <string>

namespace titrex {

// What the analysis window's logic needs of its widgets beyond the grid,
// which follows the DataGrid model itself. Lengths are in twips.
class AnalysisView {
public:
    virtual ~AnalysisView() = default;

    virtual void showMaximized() = 0;
    // The name box's text, when the program sets it.
    virtual void showName(const std::string& name) = 0;
    // The results pane's whole text.
    virtual void showResults(const std::string& text) = 0;
    // Navy text, tab stops every 960 twips, the caret at the start with
    // nothing selected.
    virtual void formatResults() = 0;

    virtual void focusName() = 0;
    virtual void focusGrid() = 0;
    virtual void focusResults() = 0;
    virtual bool gridHasFocus() = 0;

    virtual void setGridHeight(int twips) = 0;
    // Column 0 is the row-label column.
    virtual void setColumnWidth(int column, int twips) = 0;
    virtual void setNameBoxWidth(int twips) = 0;
    virtual void suspendGridRedraw(bool suspended) = 0;
    // The current cell enters edit mode.
    virtual void editCurrentCell() = 0;
};

}  // namespace titrex
