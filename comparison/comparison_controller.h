#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/comparison_grid.h"
#include "comparison/comparison_view.h"
#include "comparison/groups_table.h"
#include "platform/app_settings.h"
#include "platform/document_commands.h"
#include "platform/platform.h"
#include "plot/chart.h"

namespace titrex {

// The comparison window's logic: its table of the data directory's
// analyses, tested against the current row, its five commands and its
// reactions to what the user does. It talks to the screen only through the
// platform and its view; the table's view follows the ComparisonGrid.
// Beside the table, its Groups view compares the listed analyses (or the
// selected rows) as groups, and its chart command hands them to the chart.
class ComparisonController : public ComparisonCommands {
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
    // The table's selection changed: the Groups view follows it.
    void selectionChanged();

    // The Groups view's own commands: its table as TAB text on the
    // clipboard, and as a CSV file.
    void copyGroups();
    void saveGroups();
    const GroupsTable& groups() const { return m_groups; }

    // Where subAnalyzeChart hands the analyses to chart.
    void setChartTarget(std::function<void(std::vector<ChartAnalysis>)> target) { m_chartTarget = std::move(target); }

    // DocumentCommands
    void subEditDelete() override;
    void subFileCopy() override;
    void subFileOpen() override;
    void subFilePrint() override;
    void subFileSave() override;
    bool runCommand(std::string_view name) override;
    // ComparisonCommands: the chart of the analyses the Groups view takes.
    bool subAnalyzeChart() override;

    static constexpr int kBlankRowCount = 100;
    static constexpr int kRowNumberColumnTwips = 150;
    // The Groups view and the chart take at most this many analyses: their
    // pairs grow with its square, and a chart's legend and panel with it.
    static constexpr int kMostCompared = 30;

private:
    void showBlankTable();
    // subCompareRows, with redrawing suspended meanwhile.
    void compareRows(int comparisonRow);
    // Deletes the rows, then makes row 1 the comparison row.
    void deleteRowsAndCompare(int firstRow, int lastRow);
    // The rows the Groups view and the chart take: the selected block's, or
    // every row.
    struct ChosenRows {
        int first = 1, last = 0;
        bool selected = false;
        int count() const { return last - first + 1; }
    };
    ChosenRows chosenRows();
    void updateGroups();

    Platform& m_platform;
    ComparisonView& m_view;
    AppSettings& m_settings;
    ComparisonGrid m_grid;
    std::string m_savedCaption;
    // The file name the window's open and save dialogs share: the last one
    // they returned, emptied by a cancelled save dialog.
    std::string m_dialogFileName;
    bool m_active = false;
    GroupsTable m_groups;
    std::string m_groupsFileName;  // the Groups view's save dialog's, as m_dialogFileName
    std::function<void(std::vector<ChartAnalysis>)> m_chartTarget;
};

}  // namespace titrex
