// Undo and Redo of the analysis window's edits, through its commands: each
// kind of edit one step, the changed flag following the saved state, and
// the history's memory bounded by the blocks it keeps.
#include "analysis/edit_history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

class EditHistoryTest : public testing::TempFolderTest {
public:
    EditHistoryTest() : view(platform), controller(platform, view, settings) {}

    DataGrid& grid() { return controller.grid(); }
    const AnalysisDocument& document() const { return controller.document(); }
    std::string path(const std::string& name) const { return m_temp.file(name); }
    // Rows written straight into the grid, which are no edit to undo.
    void putRows(int rows) {
        for (int row = 1; row <= rows; ++row)
            for (int column = 1; column <= 4; ++column)
                grid().setCellText(row, column, std::to_string(row * 10 + column));
    }
    // Everything the user sees of the document but the changed flag.
    struct Seen {
        std::string cells, name, results, filePath, caption;
        int rowCount = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() {
        const int rows = std::max(grid().lastDataRow(), 12);
        return {grid().blockText(0, rows, 0, 4),
                document().analysisName,
                document().resultsText,
                document().filePath,
                platform.caption,
                grid().rowCount()};
    }
    void save(const std::string& name) {
        platform.saveAnswers = {path(name)};
        controller.subFileSave();
        ASSERT_FALSE(document().analysisChanged);
    }

    ScriptedPlatform platform;
    RecordingAnalysisView view;
    AppSettings settings;
    AnalysisController controller;
};

struct StepCase {
    const char* name;
    std::function<void(EditHistoryTest&, AnalysisController&)> edit;
};

class EachKindOfEdit : public EditHistoryTest, public ::testing::WithParamInterface<StepCase> {};

// Undo puts back what the edit found, Redo what it left, each as one step;
// the changed flag follows: back at the unchanged start it is cleared, and
// set again by the redo, since the analysis then differs from it.
TEST_P(EachKindOfEdit, IsOneStepThatUndoAndRedoTakeBackAndForth) {
    putRows(5);  // rows of the new analysis, as if they had come with it
    const Seen before = seen();
    GetParam().edit(*this, controller);
    const Seen after = seen();
    ASSERT_NE(after.cells + after.name, before.cells + before.name) << "the edit changed nothing";
    ASSERT_EQ(controller.history().stepCount(), 1u);

    controller.subEditUndo();
    EXPECT_EQ(seen(), before);
    EXPECT_FALSE(document().analysisChanged);
    EXPECT_FALSE(controller.history().canUndo());
    EXPECT_TRUE(controller.history().canRedo());

    controller.subEditRedo();
    EXPECT_EQ(seen(), after);
    EXPECT_TRUE(document().analysisChanged);
    controller.subEditUndo();
    controller.subEditRedo();
    EXPECT_EQ(seen(), after);
    EXPECT_FALSE(controller.history().canRedo());
}

void selectBlock(AnalysisController& c, int firstRow, int lastRow, int firstColumn, int lastColumn) {
    c.grid().setCurrentCell(firstRow, firstColumn);
    c.grid().setSelection(GridBlock{firstRow, lastRow, firstColumn, lastColumn, false, false});
}

const StepCase kSteps[] = {
    {"typing", [](EditHistoryTest&, AnalysisController& c) { c.cellChangedByUser(2, 1, "2.5E3"); }},
    {"typing into an empty row", [](EditHistoryTest&, AnalysisController& c) { c.cellChangedByUser(8, 4, "late"); }},
    {"the Delete key on a block",
     [](EditHistoryTest&, AnalysisController& c) {
         selectBlock(c, 2, 4, 1, 3);
         c.gridDeleteKey();
     }},
    {"cut",
     [](EditHistoryTest&, AnalysisController& c) {
         selectBlock(c, 1, 2, 2, 3);
         c.subDropCut();
     }},
    {"paste",
     [](EditHistoryTest& t, AnalysisController& c) {
         t.platform.clipboard = "7\t8\r\n9\t10\t11\t12\t13\r\n";
         c.grid().selectCell(4, 2);
         c.subDropPaste();
     }},
    {"a paste that grows the grid",
     [](EditHistoryTest& t, AnalysisController& c) {
         t.platform.clipboard = "1\r\n2\r\n3\r\n4\r\n5";
         c.grid().selectCell(98, 1);
         c.subDropPaste();
     }},
    {"Fill",
     [](EditHistoryTest&, AnalysisController& c) {
         selectBlock(c, 2, 6, 3, 3);
         c.subDropFill();
     }},
    {"Insert Row(s)",
     [](EditHistoryTest&, AnalysisController& c) {
         selectBlock(c, 2, 4, 1, 1);
         c.subEditInsert();
     }},
    {"Delete Row(s)",
     [](EditHistoryTest&, AnalysisController& c) {
         selectBlock(c, 2, 3, 1, 4);
         c.subEditDelete();
     }},
    {"Delete Row(s) of every row",
     [](EditHistoryTest&, AnalysisController& c) {
         c.grid().setSelection(GridBlock{1, 100, 1, 4, true, true});
         c.subEditDelete();
     }},
    {"typing a name, key by key",
     [](EditHistoryTest&, AnalysisController& c) {
         for (const char* name : {"Plate ", "Plate 2", "Plate 2b"}) c.nameChangedByUser(name);
     }},
    {"an appending load",
     [](EditHistoryTest& t, AnalysisController& c) {
         std::ofstream(t.path("more.txa"), std::ios::binary)
             << "Analysis Name: More\r\n\r\n100\t3\t24\r\n200\t5\t24\r\n";
         t.platform.messageAnswers = {kAnswerYes};
         c.loadAnalysisFile(t.path("more.txa"));
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, EachKindOfEdit, ::testing::ValuesIn(kSteps),
                         [](const auto& step) { return testing::testNameFromText(step.param.name); });

// Undoing back to what was saved clears the changed flag and brings back
// the report the edit had replaced, so that Save would write it again;
// redoing the edit makes the analysis changed again.
TEST_F(EditHistoryTest, UndoingBackToTheSavedStateClearsTheChangedFlag) {
    testing::typeRows(controller, testing::kWorkedExampleRows);
    controller.nameChangedByUser("Spleen");
    controller.subAnalyze();
    const std::string report = document().resultsText;
    ASSERT_TRUE(report.starts_with("Analysis Name: Spleen"));
    save("spleen.txa");
    controller.cellChangedByUser(1, 4, "first plate");
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_EQ(document().resultsText, "Analysis Results");
    controller.subEditUndo();
    EXPECT_FALSE(document().analysisChanged);
    EXPECT_EQ(document().resultsText, report);
    EXPECT_EQ(view.results, report);
    EXPECT_EQ(saveText(document()).kind, SaveKind::Report);
    controller.subEditRedo();
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_EQ(document().resultsText, "Analysis Results");
    // Undoing past the saved state is a change again.
    controller.subEditUndo();
    controller.subEditUndo();
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_EQ(grid().cellText(4, 3), "24");
    EXPECT_EQ(document().analysisName, "");
}

// An analysis is not undone and keeps the history before it; an undo past
// it treats the report as the edit would, so that no report stands for
// rows it was not made of.
TEST_F(EditHistoryTest, AnAnalysisIsNotUndoneButAnUndoPastItLeavesNoStaleReport) {
    testing::typeRows(controller, testing::kWorkedExampleRows);
    controller.subAnalyze();
    const std::string report = document().resultsText;
    controller.cellChangedByUser(5, 1, "60");
    EXPECT_EQ(document().resultsText, report);  // an edit after an analysis leaves the report
    controller.subEditUndo();                   // the edit after the analysis: the report is the grid's again
    EXPECT_EQ(document().resultsText, report);
    EXPECT_FALSE(reportOutOfDate(document()));
    EXPECT_TRUE(document().analysisChanged);
    controller.subEditUndo();  // a row the report holds goes
    EXPECT_EQ(grid().cellText(4, 3), "");
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_TRUE(reportOutOfDate(document()));
    EXPECT_EQ(saveText(document()).kind, SaveKind::Data);
}

// The report of an analysis run after an edit holds the edited rows: undoing
// the edit leaves it standing, out of date, never saved for the rows.
TEST_F(EditHistoryTest, UndoingAnEditAReportWasMadeOfLeavesThatReportOutOfDate) {
    testing::typeRows(controller, testing::kWorkedExampleRows);
    controller.subAnalyze();
    platform.clipboard = "60\t22\t24";  // a row in one step, the first edit after the analysis
    grid().selectCell(5, 1);
    controller.subDropPaste();
    controller.subAnalyze();
    ASSERT_FALSE(reportOutOfDate(document()));
    const std::string report = document().resultsText;
    controller.subEditUndo();
    EXPECT_EQ(grid().cellText(5, 3), "");
    EXPECT_EQ(document().resultsText, report);
    EXPECT_TRUE(reportOutOfDate(document()));
    EXPECT_EQ(saveText(document()).kind, SaveKind::Data);
    EXPECT_TRUE(document().analysisChanged);
}

// A new edit ends what could be redone; New and a load that replaces the
// grid leave nothing to undo; a save, a failed and a cancelled load keep
// the history.
TEST_F(EditHistoryTest, WhatKeepsTheHistoryAndWhatEndsIt) {
    controller.cellChangedByUser(1, 1, "100");
    controller.cellChangedByUser(1, 2, "3");
    controller.subEditUndo();
    EXPECT_TRUE(controller.history().canRedo());
    controller.cellChangedByUser(1, 3, "24");
    EXPECT_FALSE(controller.history().canRedo());

    save("kept.txa");
    controller.loadAnalysisFile(path("missing.txa"));
    platform.messageAnswers = {kAnswerCancel};  // to appending
    controller.loadAnalysisFile(path("kept.txa"));
    EXPECT_TRUE(controller.history().canUndo());
    EXPECT_TRUE(controller.menuState().canUndo);

    platform.messageAnswers = {kAnswerNo};  // replace the rows
    controller.loadAnalysisFile(path("kept.txa"));
    EXPECT_FALSE(controller.history().canUndo());
    EXPECT_FALSE(controller.menuState().canUndo);
    controller.cellChangedByUser(2, 1, "200");
    platform.messageAnswers = {kAnswerNo};  // to saving first
    controller.subFileNew();
    EXPECT_FALSE(controller.history().canUndo());
    EXPECT_FALSE(controller.history().canRedo());
}

// Undoing an append after the pooled rows were saved takes the rows out
// but leaves the window tied to the file it was saved to.
TEST_F(EditHistoryTest, UndoingAnAppendAfterASaveKeepsTheSavedFile) {
    std::ofstream(path("more.txa"), std::ios::binary) << "100\t3\t24\r\n";
    controller.cellChangedByUser(1, 1, "50");
    platform.messageAnswers = {kAnswerYes};
    controller.loadAnalysisFile(path("more.txa"));
    EXPECT_EQ(platform.caption, "Titrex");
    save("pooled.txa");
    controller.subEditUndo();
    EXPECT_EQ(grid().lastDataRow(), 1);
    EXPECT_EQ(document().filePath, path("pooled.txa"));
    EXPECT_EQ(platform.caption, "Titrex - [" + path("pooled.txa") + "]");
    EXPECT_TRUE(document().analysisChanged);
}

// Without a save between them, an undo of an append gives back the file
// and the caption of before.
TEST_F(EditHistoryTest, UndoingAnAppendGivesBackTheFileAndCaptionOfBefore) {
    std::ofstream(path("first.txa"), std::ios::binary) << "Analysis Name: First\r\n\r\n50\t1\t24\r\n";
    std::ofstream(path("more.txa"), std::ios::binary) << "Analysis Name: More\r\n\r\n100\t3\t24\r\n";
    controller.loadAnalysisFile(path("first.txa"));
    const Seen opened = seen();
    platform.messageAnswers = {kAnswerYes};
    controller.loadAnalysisFile(path("more.txa"));
    EXPECT_EQ(document().analysisName, "First / More");
    controller.subEditUndo();
    EXPECT_EQ(seen(), opened);
    EXPECT_FALSE(document().analysisChanged);
    EXPECT_EQ(view.name, "First");
}

// Each step keeps the block it changed, not the grid: a hundred edits of
// single cells in a grid of 100,000 rows cost kilobytes.
TEST_F(EditHistoryTest, StepsKeepTheirBlockNotTheGrid) {
    std::string rows;
    for (int row = 1; row <= 100'000; ++row)
        rows += std::to_string(row) + "\t3\t24\tcomment " + std::to_string(row) + "\r\n";
    grid().pasteText(rows, 1, 1);
    for (int edit = 0; edit < 100; ++edit) controller.cellChangedByUser(1 + edit * 997, 1, std::to_string(edit));
    EXPECT_EQ(controller.history().stepCount(), 100u);
    EXPECT_LT(controller.history().bytes(), 100u * 1024);
    // Deleting every row keeps them once.
    grid().setSelection(GridBlock{1, grid().rowCount(), 1, 4, true, true});
    controller.subEditDelete();
    EXPECT_LT(controller.history().bytes(), 2 * rows.size() + (1u << 20));
    controller.subEditUndo();
    EXPECT_EQ(grid().cellText(100'000, 4), "comment 100000");
    EXPECT_EQ(grid().lastDataRow(), 100'000);
}

// Beyond its limits the history lets its oldest steps go, never the latest.
TEST(EditHistoryLimits, TheOldestStepsGoFirst) {
    EditHistory history(EditHistory::Limits{3, std::size_t{1} << 30});
    AnalysisDocument document;
    for (int edit = 1; edit <= 5; ++edit) {
        history.begin(document, "Titrex", {GridChange::Kind::Cells, edit, edit, 1, 1}, ResultsRule::FirstEditResets);
        document.grid.setCellText(edit, 1, std::to_string(edit));
        history.end(document, "Titrex");
    }
    EXPECT_EQ(history.stepCount(), 3u);
    while (history.undo(document, "Titrex")) {
    }
    EXPECT_EQ(document.grid.blockText(1, 5, 1, 1), "1\r\n2\r\n\r\n\r\n");

    EditHistory small(EditHistory::Limits{1000, 1});
    for (int edit = 1; edit <= 2; ++edit) {
        small.begin(document, "Titrex", {GridChange::Kind::Cells, edit, edit, 2, 2}, ResultsRule::FirstEditResets);
        document.grid.setCellText(edit, 2, "x");
        small.end(document, "Titrex");
    }
    EXPECT_EQ(small.stepCount(), 1u);
    EXPECT_TRUE(small.undo(document, "Titrex"));
    EXPECT_EQ(document.grid.cellText(2, 2), "");
}

// After an undo the user sees what came back: the block is selected.
TEST_F(EditHistoryTest, UndoSelectsWhatCameBack) {
    putRows(6);
    selectBlock(controller, 2, 4, 2, 3);
    controller.gridDeleteKey();
    grid().selectCell(9, 1);
    controller.subEditUndo();
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(grid().currentColumn(), 2);
    EXPECT_EQ(grid().selection(), (GridBlock{2, 4, 2, 3, false, false}));
}

}  // namespace
}  // namespace titrex
