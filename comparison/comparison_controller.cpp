/*
 * Turns window events and commands into changes of one grid and keeps its test results and the
 * Groups table in step with it. activated fills the grid from the data directory; after that, a
 * change of the rows or of the current row leads to compareRows while rows remain. In an active
 * window, a change of rows or selection also leads to updateGroups. Copy, save and print work from
 * the texts these passes left behind.
 */
#include "comparison/comparison_controller.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "comparison/compare_report.h"
#include "comparison/compared_groups.h"
#include "comparison/comparison_output.h"
#include "comparison/read_comparison_entry.h"
#include "engine/message_style.h"
#include "engine/number_format.h"
#include "files/text_file.h"
#include "platform/delete_rows_question.h"
#include "platform/document_output.h"

namespace titrex {

namespace {

// Narrower than this, the columns keep their widths.
constexpr double kNarrowestResizedTwips = 3000;

const std::string kMostComparedText = std::to_string(ComparisonController::kMostCompared);

}  // namespace

ComparisonController::ComparisonController(Platform& platform, ComparisonView& view, AppSettings& settings)
    : m_platform(platform), m_view(view), m_settings(settings) {}

// ---- window events

void ComparisonController::loaded() {
    m_view.showMaximized();
    m_view.setColumnWidth(0, kRowNumberColumnTwips);
}

void ComparisonController::resized(double widthTwips) {
    // The negated test turns away a NaN width too, which could not be converted to int.
    if (!(widthTwips > kNarrowestResizedTwips)) return;
    const int w = static_cast<int>(std::nearbyint(widthTwips));
    // Column 1 to 9: the share of the width each takes, as a divisor.
    static constexpr int kDivisors[] = {7, 8, 15, 15, 10, 10, 8, 10, 10};
    m_view.suspendRedraw(true);
    // Whole-number division drops the remainder: at 15000 twips column 1 gets 15000 / 7 = 2142 and
    // column 3 gets 1000. The nine shares add up to about 93% of the width, which leaves room for
    // the row number column.
    for (int column = 1; column <= kComparisonColumnCount; ++column)
        m_view.setColumnWidth(column, w / kDivisors[column - 1]);
    m_view.suspendRedraw(false);
}

void ComparisonController::showBlankTable() {
    m_view.suspendRedraw(true);
    m_grid.setBlankRows(kBlankRowCount);
}

void ComparisonController::activated() {
    m_savedCaption = m_platform.parentCaption();
    m_platform.setParentCaption(kComparisonTitle);
    showBlankTable();

    // Files that give no row, for whatever reason, are passed over: the
    // table lists the analyses there are.
    std::vector<ComparisonEntry> rows;
    std::vector<ComparedFile> files;
    for (const std::string& path : listAnalysisFiles(m_settings.dataDirectory).paths) {
        EntryReading reading = readComparisonEntryFile(path);
        if (!reading.ok()) continue;
        rows.push_back(std::move(reading.entry));
        // Reached only after a successful reading, like the entry above, so files[i] belongs to
        // rows[i] when the grid takes both.
        files.emplace_back(path);
    }
    m_grid.setRows(std::move(rows), std::move(files));
    if (m_grid.rowCount() > 0) {
        m_grid.setCurrentRow(1);
        m_grid.paintRow(1, kComparisonRowColour);
    }
    // Called for an empty table as well, because its closing suspendRedraw(false) is the one that
    // answers the suspension begun in showBlankTable.
    compareRows(1);
    m_view.refresh();
    // Set once the grid is complete, so selection events during the rebuild do not make
    // selectionChanged work on a half-built table.
    m_active = true;
    updateGroups();
    m_platform.busy(false);
}

void ComparisonController::deactivated() {
    m_platform.setParentCaption(m_savedCaption);
    // Redrawing stays suspended until the next activation rebuilds the table.
    showBlankTable();
    m_active = false;
    m_groups = {};
    m_view.showGroups(m_groups, "");
}

void ComparisonController::currentRowMoved(int newRow) {
    // Fetched before setCurrentRow replaces it, since the old row has to lose the comparison
    // colour. Moving from row 1 to row 4 repaints these two rows and tests the table against row
    // 4.
    const int oldRow = m_grid.currentRow();
    if (newRow == oldRow || newRow < 1 || newRow > m_grid.rowCount()) return;
    m_grid.setCurrentRow(newRow);
    m_grid.paintRow(oldRow, kOtherRowColour);
    m_grid.paintRow(newRow, kComparisonRowColour);
    compareRows(newRow);
}

void ComparisonController::deleteKeyReleased() {
    const std::optional<GridBlock> block = m_view.selectedBlock();
    if (!block || !block->allColumns) return;
    if (block->allRows)
        deleteRowsAndCompare(1, m_grid.rowCount());
    else
        deleteRowsAndCompare(block->firstRow, block->lastRow);
}

void ComparisonController::selectionChanged() {
    if (m_active) updateGroups();
}

// ---- rows

void ComparisonController::compareRows(int comparisonRow) {
    // One update for the whole pass.
    m_view.suspendRedraw(true);
    m_grid.compareRows(comparisonRow);
    m_view.suspendRedraw(false);
}

void ComparisonController::deleteRowsAndCompare(int firstRow, int lastRow) {
    m_view.suspendRedraw(true);
    m_grid.deleteRows(firstRow, lastRow);
    // Drops blank rows left at the end, so a table without text counts as empty and the steps for
    // row 1 are skipped.
    m_grid.cutToLastRowWithText();
    if (m_grid.rowCount() > 0) {
        m_grid.setCurrentRow(1);
        m_grid.paintComparisonRow(1);
        compareRows(1);
    }
    m_view.suspendRedraw(false);
    m_view.refresh();
    if (m_active) updateGroups();
}

void ComparisonController::subEditDelete() {
    // One call gives both the wording and the row range, so question and deletion rest on the same
    // selection, current row and row count.
    const DeleteRowsQuestion rows = deleteRowsQuestion(m_view.selectedBlock(), m_grid.currentRow(), m_grid.rowCount());
    if (m_settings.confirmDelete && m_platform.messageBox({rows.text, rows.title, kStyleQuestionYesNo}) != kAnswerYes)
        return;
    // An empty table has no current row: nothing to delete.
    if (rows.firstRow < 1) return;
    deleteRowsAndCompare(rows.firstRow, rows.lastRow);
}

void ComparisonController::subFileOpen() {
    FileDialogRequest request;
    request.title = "Titrex Analysis File";
    request.filter = "Titrex Analysis Files (*.txa)|*.txa|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.defaultExtension = "txa";
    request.startFolder = m_settings.dataDirectory;
    request.fileMustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const std::optional<std::string> path = m_platform.openFileDialog(request);
    if (!path) return;
    m_dialogFileName = *path;
    // The folder changes even when the chosen file gives no row; the next activation lists it and
    // the next open dialog starts in it.
    m_settings.dataDirectory = m_platform.currentFolder();
    EntryReading reading = readComparisonEntryFile(*path);
    if (reading.ok()) {
        // Read before the append, which raises the count. The first row of an empty table becomes
        // the comparison row at once, by its colour and as the current row.
        const bool only = m_grid.rowCount() == 0;
        m_grid.appendRow(std::move(reading.entry), only ? kComparisonRowColour : kOtherRowColour, ComparedFile(*path));
        if (only) m_grid.setCurrentRow(1);
    }
    compareRows(m_grid.currentRow());
    if (m_active) updateGroups();
}

// ---- groups

ComparisonController::ChosenRows ComparisonController::chosenRows() {
    // Starts as the whole table, which without rows is 1 to 0, a count of 0. A block spanning all
    // rows leaves this as it is and counts as no selection, so the captions speak of the whole
    // table.
    ChosenRows rows{1, m_grid.rowCount(), false};
    const std::optional<GridBlock> block = m_view.selectedBlock();
    if (block && !block->allRows) {
        // A block can reach past the rows there are: in a table of 5, rows 2 to 9 become 2 to 5,
        // while 7 to 9 become 7 to 5, a count of -1, which the callers treat as no rows.
        rows.first = std::max(block->firstRow, 1);
        rows.last = std::min(block->lastRow, m_grid.rowCount());
        rows.selected = true;
    }
    return rows;
}

void ComparisonController::updateGroups() {
    const ChosenRows rows = chosenRows();
    std::string caption;
    m_groups = {};
    if (rows.count() <= 0) {
        caption = "Groups: the table lists no analyses.";
    } else if (rows.count() > kMostCompared) {
        caption = "Groups: select up to " + kMostComparedText + " rows to compare them as groups (" +
                  formatGrouped(rows.count()) + (rows.selected ? " are selected)." : " are listed).");
    } else {
        std::vector<GroupSource> sources;
        // The first request for a row reads its file; later ones use the kept analysis. The
        // pointers lead into the grid's files, so its rows must stay as they are until
        // compareAsGroups returns.
        for (int row = rows.first; row <= rows.last; ++row) sources.push_back({row, &m_grid.file(row).tableAnalysis()});
        m_groups = groupsTable(m_grid.table(), compareAsGroups(sources));
        if (!rows.selected && rows.count() == 1)
            caption = "Groups: the one analysis of the table.";
        else if (!rows.selected)
            caption = "Groups: all " + std::to_string(rows.count()) +
                      " analyses of the table. Select rows to compare only those.";
        else if (rows.count() == 1)
            caption = "Groups: row " + std::to_string(rows.first) + ", as selected.";
        else
            caption =
                "Groups: rows " + std::to_string(rows.first) + " to " + std::to_string(rows.last) + ", as selected.";
    }
    m_view.showGroups(m_groups, caption);
}

void ComparisonController::copyGroups() {
    m_platform.busy(true);
    // Takes the groups as updateGroups last left them: with 31 rows chosen, that is a table
    // without groups.
    m_platform.setClipboardText(groupsTabText(m_groups));
    endOutput(m_platform);
}

void ComparisonController::saveGroups() {
    FileDialogRequest request;
    request.title = "Titrex Groups";
    request.filter = "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.defaultExtension = "csv";
    request.proposedName = m_groupsFileName.empty() ? "groups.csv" : m_groupsFileName;
    request.startFolder = m_settings.dataDirectory;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    request.hideReadOnly = true;
    // Made before the dialog opens and lent to write by reference, so it must live until
    // saveThroughDialog returns.
    const std::string csv = groupsCsvText(m_groups);
    const auto write = [&csv](const std::string& path) { return writeFileAtomically(path, csv); };
    saveThroughDialog(m_platform, request, m_groupsFileName, "groups table", write, [](const std::string&) {});
}

bool ComparisonController::subAnalyzeChart() {
    const ChosenRows rows = chosenRows();
    if (rows.count() > kMostCompared) {
        m_platform.messageBox({"A chart takes up to " + kMostComparedText + " analyses: select the rows to chart.",
                               "TOO MANY ANALYSES", kStyleExclamationOk});
        return false;
    }
    // The analyses as `titrex chart` takes their files: those it cannot
    // chart are left out.
    m_platform.busy(true);
    std::vector<ChartAnalysis> analyses;
    for (int row = rows.first; row <= rows.last; ++row) {
        ComparedFile& file = m_grid.file(row);
        const TableAnalysis& table = file.tableAnalysis();
        if (!table.ok()) continue;
        ChartAnalysis analysis;
        analysis.name = table.name;
        analysis.rows = pooledByDose(table.rows);
        analysis.result = table.result;
        analysis.source = file.path();
        if (chartedFit(analysis) != ChartedFit::kNone) analyses.push_back(std::move(analysis));
    }
    m_platform.busy(false);
    // The list may be empty, when no row was chosen or none could be charted, and is handed over
    // all the same. Without a target nothing is handed over, yet the command still returns true.
    if (m_chartTarget) m_chartTarget(std::move(analyses));
    return true;
}

// ---- output

void ComparisonController::subFileSave() {
    FileDialogRequest request;
    request.title = "Titrex Comparison File";
    request.filter = "Titrex Comparison Files (*.txc)|*.txc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
    request.defaultExtension = "txc";
    request.proposedName = m_dialogFileName;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.noReadOnlyReturn = true;
    request.hideReadOnly = true;
    const auto write = [this](const std::string& path) {
        // Built when the path is known, not before the dialog, from the table and current row of
        // that moment.
        return writeTextFile(path, comparisonFileText(subCompareReport(m_grid.table(), m_grid.currentRow())));
    };
    saveThroughDialog(m_platform, request, m_dialogFileName, "comparison file", write, [](const std::string&) {});
}

void ComparisonController::subFilePrint() {
    if (!m_platform.printDialog(pathInFolder(m_settings.dataDirectory, "comparison.pdf"))) return;
    m_platform.busy(true);
    const std::string report = subCompareReport(m_grid.table(), m_grid.currentRow());
    endPrint(m_platform, "comparison", m_platform.print(comparisonPrintJob(report, m_platform.today())));
}

void ComparisonController::subFileCopy() {
    m_platform.busy(true);
    m_platform.setClipboardText(comparisonClipboardText(m_grid.table()));
    endOutput(m_platform);
}

bool ComparisonController::runCommand(std::string_view name) {
    using C = ComparisonController;
    // copyGroups, saveGroups and subAnalyzeChart are not in this list, so they cannot be run by
    // name from here.
    static constexpr NamedCommand<C> kCommands[] = {
        {"subEditDelete", &C::subEditDelete}, {"subFileCopy", &C::subFileCopy}, {"subFileOpen", &C::subFileOpen},
        {"subFilePrint", &C::subFilePrint},   {"subFileSave", &C::subFileSave},
    };
    return runNamedCommand<C>(*this, kCommands, name);
}

}  // namespace titrex
