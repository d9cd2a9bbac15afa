#pragma once

#include <string>

#include "analysis/analysis_view.h"

namespace titrex {

// The analysis window's widgets on the command line: there are none, so
// nothing is drawn and the grid never has the focus.
class NullAnalysisView : public AnalysisView {
public:
    void showMaximized() override {}
    void showName(const std::string&) override {}
    void showResults(const std::string&) override {}
    void formatResults() override {}
    void focusName() override {}
    void focusGrid() override {}
    void focusResults() override {}
    bool gridHasFocus() override { return false; }
    void setGridHeight(int) override {}
    void setColumnWidth(int, int) override {}
    void setNameBoxWidth(int) override {}
    void suspendGridRedraw(bool) override {}
    void editCurrentCell() override {}
};

}  // namespace titrex
