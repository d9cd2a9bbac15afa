#pragma once

#include <string>
#include <string_view>

#include "comparison/comparison_grid.h"
#include "comparison/comparison_view.h"
#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"

namespace titrex {

// The comparison window's logic: its table of the data directory's
// analyses, tested against the current row, its five commands and its
// reactions to what the user does. It talks to the screen only through the
// platform and its view; the table's view follows the ComparisonGrid.
class ComparisonController : public DocumentCommands {
public:
    ComparisonController(Platform& platform, ComparisonView& view, AppSettings& settings);
    ComparisonController(const ComparisonController&) = delete;
    ComparisonController& operator=(const ComparisonController&) = delete;

    ComparisonGrid& grid() { return m_grid; }
    const ComparisonGrid& grid() const { return m_grid; }

    // Window events.
    void loaded();
    void resized(double widthTwips);
    void activated();
    void deactivated();
    // The user has moved the current cell into row `newRow`.
    void currentRowMoved(int newRow);
    // The Delete key was released in the table.
    void deleteKeyReleased();

    // DocumentCommands
    void subEditDelete() override;
    void subFileCopy() override;
    void subFileOpen() override;
    void subFilePrint() override;
    void subFileSave() override;
    bool runCommand(std::string_view name) override;

    static constexpr int kBlankRowCount = 100;
    static constexpr int kRowNumberColumnTwips = 150;

private:
    void showBlankTable();
    // subCompareRows, with redrawing suspended meanwhile.
    void compareRows(int comparisonRow);
    // Deletes the rows, then makes row 1 the comparison row.
    void deleteRowsAndCompare(int firstRow, int lastRow);

    Platform& m_platform;
    ComparisonView& m_view;
    AppSettings& m_settings;
    ComparisonGrid m_grid;
    std::string m_savedCaption;
    // The file name the window's open and save dialogs share: the last one
    // they returned, emptied by a cancelled save dialog.
    std::string m_dialogFileName;
};

}  // namespace titrex
