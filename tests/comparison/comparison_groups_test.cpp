#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comparison/comparison_controller.h"
#include "comparison_fixtures.h"
#include "recording_comparison_view.h"
#include "support/file_bytes.h"
#include "support/groups_reference.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;
using testing::nearReference;

const std::string kGroups = std::string(TITREX_TEST_DATA) + "/comparison/groups/";
// "c7.txa" and the like, for a folder of many files.
std::string numberedFile(char stem, int number) {
    std::string name(1, stem);
    name += std::to_string(number);
    name += ".txa";
    return name;
}

const char* const kFourGroups[] = {"1-control.txa", "2-treated.txa", "3-donor-B.txa", "4-no-response.txa"};

// The comparison window's Groups view and its chart command, through the
// scripted platform: the data folder starts empty, and the analyses of
// tests/data/comparison/groups are opened into it in a known order.
class ComparisonGroupsTest : public testing::TempFolderTest {
protected:
    ComparisonGroupsTest() : view(platform), controller(platform, view, settings) {
        settings.dataDirectory = m_temp.path();
        controller.setChartTarget([this](std::vector<ChartAnalysis> analyses) {
            ++chartsHanded;
            charted = std::move(analyses);
        });
    }

    void openFour() {
        controller.activated();
        for (const char* name : kFourGroups) {
            platform.openAnswers.push_back(kGroups + name);
            controller.subFileOpen();
        }
        platform.calls.clear();
    }
    const GroupsRow& row(std::size_t index) const { return view.groups.rows.at(index); }
    std::string shown(std::size_t index, int column) const {
        return row(index).cells.at(static_cast<std::size_t>(column)).shown;
    }
    double exact(std::size_t index, int column) const {
        return testing::referenceNumber(row(index).cells.at(static_cast<std::size_t>(column)).exact);
    }

    ScriptedPlatform platform;
    RecordingComparisonView view;
    AppSettings settings;
    ComparisonController controller;
    int chartsHanded = 0;
    std::vector<ChartAnalysis> charted;
};

TEST_F(ComparisonGroupsTest, AnEmptyTableHasNoGroups) {
    controller.activated();
    EXPECT_EQ(view.groupsCaption, "Groups: the table lists no analyses.");
    EXPECT_TRUE(view.groups.rows.empty());
}

// Every listed analysis, every pair of them and all of them together, with
// R's figures (tools/groups-reference.R), for the first four analyses of
// the reference set, one of them without a responding well.
TEST_F(ComparisonGroupsTest, TheGroupsOfEveryRowAreRsFigures) {
    openFour();
    EXPECT_EQ(view.groupsCaption, "Groups: all 4 analyses of the table. Select rows to compare only those.");
    ASSERT_EQ(view.groups.rows.size(), 4 + 6 + 1u);
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown(i, kGroupsAnalyses), std::to_string(i + 1));
        EXPECT_EQ(shown(i, kGroupsName), reference.analyses[i].name);
    }
    EXPECT_EQ(shown(0, kGroupsFrequency), "1 in 586");
    EXPECT_TRUE(nearReference(exact(0, kGroupsFrequency), 1 / reference.analyses[0].proportion, 1e-9));
    // Without responses: the one-sided bound, on the side it bounds.
    EXPECT_EQ(shown(3, kGroupsFrequency), "");
    EXPECT_TRUE(nearReference(exact(3, kGroupsFrequencyTo), 1 / reference.analyses[3].oneSidedBound95, 1e-9));
    EXPECT_EQ(shown(3, kGroupsNote), "No well responded: at most 1 in 1,082 (the one-sided 95% bound).");

    // The pairs of the four are the first three pairs of the reference
    // with the first, then (2, 3), (2, 4), (3, 4).
    const std::size_t pairsInReference[] = {0, 1, 2, 7, 8, 13};
    for (std::size_t k = 0; k < 6; ++k) {
        const testing::ReferencePair& pair = reference.pairs[pairsInReference[k]];
        const std::size_t index = 4 + k;
        SCOPED_TRACE(shown(index, kGroupsAnalyses));
        EXPECT_EQ(shown(index, kGroupsAnalyses), std::to_string(pair.first) + " vs " + std::to_string(pair.second));
        EXPECT_TRUE(nearReference(exact(index, kGroupsRatio), pair.ratio, 1e-9));
        EXPECT_TRUE(nearReference(exact(index, kGroupsRatioFrom), pair.lowerRatio95, 1e-8));
        EXPECT_TRUE(nearReference(exact(index, kGroupsRatioTo), pair.upperRatio95, 1e-8));
        EXPECT_TRUE(nearReference(exact(index, kGroupsChiSquare), pair.chiSquare, 1e-9, 1e-8));
        EXPECT_TRUE(nearReference(exact(index, kGroupsP), pair.p, 1e-6, 1e-9));
    }
    // Shown: the ratio to four digits, an open end as infinity, p below
    // 0.0001 as such, never as 0.0001.
    EXPECT_EQ(shown(4, kGroupsRatio), "2.821");
    EXPECT_EQ(shown(4, kGroupsP), "< 0.0001");
    EXPECT_EQ(shown(6, kGroupsRatio), "\u221e");
    EXPECT_EQ(shown(6, kGroupsP), "0.0013");
    EXPECT_EQ(row(10).kind, GroupsRowKind::kAll);
    EXPECT_EQ(shown(10, kGroupsDegreesOfFreedom), "3");
}

TEST_F(ComparisonGroupsTest, TheSelectedRowsAloneAreCompared) {
    openFour();
    view.selection = GridBlock{2, 3, 1, 9, true, false};
    controller.selectionChanged();
    EXPECT_EQ(view.groupsCaption, "Groups: rows 2 to 3, as selected.");
    ASSERT_EQ(view.groups.rows.size(), 2 + 1 + 1u);
    EXPECT_EQ(shown(2, kGroupsName), "treated vs donor B");
    // A block of every row is no choice of some.
    view.selection = GridBlock{1, 4, 1, 9, true, true};
    controller.selectionChanged();
    EXPECT_EQ(view.groups.rows.size(), 4 + 6 + 1u);
    // Deleting rows leaves the groups of the rows that remain.
    view.selection = GridBlock{1, 2, 1, 9, true, false};
    settings.confirmDelete = false;
    controller.subEditDelete();
    view.selection.reset();
    controller.selectionChanged();
    EXPECT_EQ(view.groupsCaption, "Groups: all 2 analyses of the table. Select rows to compare only those.");
    EXPECT_EQ(shown(2, kGroupsName), "donor B vs no response");
}

TEST_F(ComparisonGroupsTest, TheGroupsGoWithTheWindowsActivation) {
    openFour();
    const int shownBefore = view.groupsShown;
    controller.deactivated();
    EXPECT_GT(view.groupsShown, shownBefore);
    EXPECT_TRUE(view.groups.rows.empty());
    EXPECT_EQ(view.groupsCaption, "");
    // Inactive, a selection changes nothing.
    controller.selectionChanged();
    EXPECT_TRUE(view.groups.rows.empty());
}

// A row whose file's table gives no analysis is listed with why, and takes
// no part in the pairs or in the test of all.
TEST_F(ComparisonGroupsTest, ARowWithoutATableIsLeftOutWithItsReason) {
    std::ofstream(m_temp.file("head.txa"), std::ios::binary) << testing::reportHead("Head only", "-5.00000", "0.1000");
    controller.activated();
    platform.openAnswers.push_back(kGroups + std::string(kFourGroups[0]));
    controller.subFileOpen();
    ASSERT_EQ(view.groups.rows.size(), 2 + 0 + 1u);
    EXPECT_EQ(shown(0, kGroupsName), "Head only");
    EXPECT_TRUE(shown(0, kGroupsNote).starts_with("Left out: its data table gives no analysis"))
        << shown(0, kGroupsNote);
    EXPECT_EQ(shown(1, kGroupsFrequency), "1 in 586");
    EXPECT_EQ(shown(2, kGroupsNote), "Not testable: it takes two analyses or more.");
}

TEST_F(ComparisonGroupsTest, MoreRowsThanTheViewTakesAskForASelection) {
    for (int i = 0; i <= ComparisonController::kMostCompared; ++i)
        std::ofstream(m_temp.file(numberedFile('a', i)), std::ios::binary)
            << testing::reportHead("A", "-5.00000", "0.1000");
    controller.activated();
    EXPECT_EQ(view.groupsCaption, "Groups: select up to 30 rows to compare them as groups (31 are listed).");
    EXPECT_TRUE(view.groups.rows.empty());
    platform.calls.clear();
    EXPECT_FALSE(controller.subAnalyzeChart());
    EXPECT_EQ(platform.calls,
              (Calls{"messageBox(A chart takes up to 30 analyses: select the rows to chart.|TOO MANY ANALYSES|48)"}));
    EXPECT_EQ(chartsHanded, 0);
    // Thirty are taken (heads without tables, all of them left out).
    view.selection = GridBlock{1, 30, 1, 9, true, false};
    controller.selectionChanged();
    EXPECT_EQ(view.groupsCaption, "Groups: rows 1 to 30, as selected.");
    EXPECT_EQ(view.groups.rows.size(), 30 + 1u);
}

// The tables are read when the groups first need them: a file gone by then
// is left out, saying so.
TEST_F(ComparisonGroupsTest, AFileGoneBeforeItsGroupsAreMadeIsLeftOut) {
    const std::string control = testing::fileBytes(kGroups + kFourGroups[0]);
    for (int i = 0; i <= ComparisonController::kMostCompared; ++i)
        std::ofstream(m_temp.file(numberedFile('c', i)), std::ios::binary) << control;
    controller.activated();
    ASSERT_TRUE(view.groups.rows.empty());
    for (int i = 0; i <= ComparisonController::kMostCompared; ++i)
        std::filesystem::remove(m_temp.file(numberedFile('c', i)));
    view.selection = GridBlock{1, 2, 1, 9, true, false};
    controller.selectionChanged();
    ASSERT_EQ(view.groups.rows.size(), 2 + 0 + 1u);
    EXPECT_TRUE(shown(0, kGroupsNote).starts_with("Left out: the file cannot be read: ")) << shown(0, kGroupsNote);
}

TEST_F(ComparisonGroupsTest, CopyPutsTheTableAsTabTextOnTheClipboard) {
    openFour();
    controller.copyGroups();
    EXPECT_EQ(platform.calls, (Calls{"busy(on)", "setClipboardText", "pause(500)", "busy(off)"}));
    EXPECT_TRUE(
        platform.clipboard.starts_with("Analyses\tName\tFrequency\tFrequency 95% from\tFrequency 95% to\t"
                                       "Ratio\tRatio 95% from\tRatio 95% to\tChi-square\tdf\tp\tHolm p\t"
                                       "Note\r\n1\tcontrol\t1 in 586\t1 in 807\t1 in 436\t"))
        << platform.clipboard;
    EXPECT_EQ(platform.clipboard, groupsTabText(view.groups));
}

TEST_F(ComparisonGroupsTest, SaveWritesTheCsvFileItsDialogChose) {
    openFour();
    platform.saveAnswers = {m_temp.file("groups.csv"), std::nullopt};
    controller.saveGroups();
    const FileDialogRequest& dialog = platform.dialogs.back();
    EXPECT_EQ(dialog.title, "Titrex Groups");
    EXPECT_EQ(dialog.defaultExtension, "csv");
    EXPECT_EQ(dialog.proposedName, "groups.csv");
    EXPECT_EQ(dialog.startFolder, settings.dataDirectory);
    EXPECT_TRUE(dialog.overwritePrompt);
    const std::string bytes = testing::fileBytes(m_temp.file("groups.csv"));
    EXPECT_EQ(bytes, groupsCsvText(view.groups));
    EXPECT_TRUE(bytes.starts_with("Analyses,Name,Frequency,")) << bytes;
    EXPECT_NE(bytes.find("\r\n1 vs 2,control vs treated,,,,2.82069187"), std::string::npos) << bytes;
    // The next dialog offers the file just saved; a cancel writes nothing
    // and forgets it.
    controller.saveGroups();
    EXPECT_EQ(platform.dialogs.back().proposedName, m_temp.file("groups.csv"));
    controller.saveGroups();
    EXPECT_EQ(platform.dialogs.back().proposedName, "groups.csv");
}

TEST_F(ComparisonGroupsTest, AFailedSaveSaysSo) {
    openFour();
    platform.saveAnswers = {m_temp.file("no-such-folder/groups.csv")};
    controller.saveGroups();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "FILE NOT SAVED");
    EXPECT_TRUE(platform.messages[0].text.starts_with("The Titrex groups table was not saved:"))
        << platform.messages[0].text;
}

// The chart takes the analyses as `titrex chart` takes their files: with
// their names, their files as their sources, the report's result where the
// table gives one, and rows without responses with their bound.
TEST_F(ComparisonGroupsTest, ChartHandsTheChosenAnalysesToTheChart) {
    openFour();
    EXPECT_TRUE(controller.subAnalyzeChart());
    ASSERT_EQ(chartsHanded, 1);
    ASSERT_EQ(charted.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(charted[i].source, kGroups + kFourGroups[i]);
    EXPECT_EQ(charted[0].name, "control");
    ASSERT_TRUE(charted[0].result);
    EXPECT_NEAR(charted[0].result->proportion, 1 / 586.18171348, 1e-9);
    EXPECT_EQ(chartedFit(charted[3]), ChartedFit::kNoResponses);

    view.selection = GridBlock{2, 3, 1, 9, true, false};
    EXPECT_TRUE(controller.subAnalyzeChart());
    ASSERT_EQ(charted.size(), 2u);
    EXPECT_EQ(charted[1].name, "donor B");
}

}  // namespace
}  // namespace titrex
