// The analysis window's unsaved work kept against a crash, by the platform
// double's clock, in storage of memory; and the work of a crashed run
// offered back at start-up.
#include "analysis/work_recovery.h"

#include <gtest/gtest.h>

#include <fstream>

#include "analysis/analysis_controller.h"
#include "analysis_doubles/memory_recovery_storage.h"
#include "analysis_doubles/recording_analysis_view.h"
#include "analysis_doubles/typed_rows.h"
#include "engine/text_helpers.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using Calls = std::vector<std::string>;

class WorkRecoveryTest : public testing::TempFolderTest {
protected:
    WorkRecoveryTest() : view(platform), controller(platform, view, settings) { controller.setRecovery(&recovery); }

    const AnalysisDocument& document() const { return controller.document(); }
    std::string path(const std::string& name) const { return m_temp.file(name); }
    // What the storage keeps, read back; "" where it keeps nothing readable.
    RecoveredWork kept() const { return readRecoveryRecord(storage.own).work; }
    std::string keptCell(int row, int column) const {
        const RecoveredWork work = kept();
        if (row > work.lastDataRow()) return "(no such row)";
        return std::string(work.rows.row(static_cast<std::size_t>(row))[static_cast<std::size_t>(column)]);
    }
    // A record of another run's document.
    static std::string recordOf(const testing::TypedRows& rows, const std::string& name, const std::string& file,
                                bool captionNamesFile) {
        AnalysisDocument other;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                other.grid.setCellText(static_cast<int>(r) + 1, static_cast<int>(c) + 1, rows[r][c]);
        other.analysisName = name;
        other.filePath = file;
        return recoveryRecord(other, captionNamesFile);
    }

    ScriptedPlatform platform;
    MemoryRecoveryStorage storage{&platform.clockMs};
    WorkRecovery recovery{platform, storage};
    RecordingAnalysisView view;
    AppSettings settings;
    AnalysisController controller;
};

// The first change after a write starts the delay; changes meanwhile go
// with it. No change waits longer than the delay to be kept.
TEST_F(WorkRecoveryTest, EachChangeIsKeptWithinTheDelay) {
    controller.cellChangedByUser(1, 1, "1000");
    platform.advanceClock(WorkRecovery::kDelayMs - 1);
    EXPECT_TRUE(storage.keptAt.empty());
    controller.cellChangedByUser(1, 2, "20");
    platform.advanceClock(1);
    EXPECT_EQ(storage.keptAt, std::vector<long long>{WorkRecovery::kDelayMs});
    EXPECT_EQ(keptCell(1, 2), "20");
    platform.advanceClock(5000);
    EXPECT_EQ(storage.keptAt.size(), 1u);  // nothing new, nothing written
    controller.cellChangedByUser(1, 3, "24");
    controller.nameChangedByUser("Spleen");
    platform.advanceClock(WorkRecovery::kDelayMs);
    ASSERT_EQ(storage.keptAt.size(), 2u);
    EXPECT_EQ(storage.keptAt[1], 5500 + WorkRecovery::kDelayMs);
    EXPECT_EQ(kept().name, "Spleen");
    EXPECT_EQ(keptCell(1, 3), "24");
    // Undo is a change like any other.
    controller.subEditUndo();
    platform.advanceClock(WorkRecovery::kDelayMs);
    EXPECT_EQ(kept().name, "");
}

// Typing for a minute writes twice a second, not once a key.
TEST_F(WorkRecoveryTest, ChangesInQuickSuccessionAreKeptTogether) {
    for (int key = 0; key < 600; ++key) {
        controller.nameChangedByUser(std::string(static_cast<std::size_t>(key % 40 + 1), 'a'));
        platform.advanceClock(100);
    }
    EXPECT_EQ(storage.keptAt.size(), 60000u / WorkRecovery::kDelayMs);
}

// Saved, given up by New, replaced by an opened file or ended normally,
// the work is forgotten; a cancelled Open keeps it.
TEST_F(WorkRecoveryTest, SavedOrGivenUpWorkIsForgotten) {
    std::ofstream(path("other.txa"), std::ios::binary) << "100\t3\t24\r\n";
    const struct {
        const char* what;
        std::function<void()> act;
        bool forgotten;
    } cases[] = {
        {"a save",
         [&] {
             platform.saveAnswers = {path("saved.txa")};
             controller.subFileSave();
         },
         true},
        {"New answered No",
         [&] {
             platform.messageAnswers = {kAnswerNo};
             controller.subFileNew();
         },
         true},
        {"Open replacing the rows",
         [&] {
             platform.messageAnswers = {kAnswerNo, kAnswerNo};  // not saved, not appended
             platform.openAnswers = {path("other.txa")};
             controller.subFileOpen();
         },
         true},
        {"Open cancelled in its dialog",
         [&] {
             platform.messageAnswers = {kAnswerNo};
             platform.openAnswers = {std::nullopt};
             controller.subFileOpen();
         },
         false},
        {"Open of a missing file",
         [&] {
             platform.messageAnswers = {kAnswerNo};
             platform.openAnswers = {path("missing.txa")};
             controller.subFileOpen();
         },
         false},
        {"a normal end", [&] { controller.workEnded(); }, true},
    };
    for (const auto& c : cases) {
        controller.cellChangedByUser(1, 1, std::to_string(platform.clockMs));
        platform.advanceClock(WorkRecovery::kDelayMs);
        ASSERT_FALSE(storage.own.empty()) << c.what;
        c.act();
        platform.advanceClock(WorkRecovery::kDelayMs);
        EXPECT_EQ(storage.own.empty(), c.forgotten) << c.what;
    }
}

// Restore, the default, brings the rows, the name and the file back, with
// the caption of that file and the changed flag set; the work is kept at
// once as this run's, and only then does the old record go.
TEST_F(WorkRecoveryTest, RestoringBringsTheWorkBackAsChanged) {
    storage.left["crashed"] = recordOf(testing::kWorkedExampleRows, "Spleen", "/Lab/Spleen.txa", true);
    controller.offerLeftWork();
    ASSERT_EQ(platform.messages.size(), 1u);
    const MessageRequest& question = platform.messages[0];
    EXPECT_EQ(question.title, "RESTORE ANALYSIS?");
    EXPECT_EQ(question.text,
              "Titrex did not end normally while an analysis held changes that were not saved. It kept them:\r\n\r\n"
              "Analysis name: Spleen\r\n4 rows of data\r\nFrom the file /Lab/Spleen.txa\r\n\r\nRestore this analysis? "
              "Discard drops it for good; Keep for Later leaves it for the next time Titrex starts.");
    EXPECT_EQ(question.style, kStyleQuestionYesNoCancel);
    EXPECT_EQ(question.defaultButton(), 1);
    EXPECT_EQ(question.buttonCaptions, (std::vector<std::string>{"&Restore", "&Discard", "&Keep for Later"}));

    EXPECT_EQ(document().grid.blockText(1, 5, 1, 3), "1000\t20\t24\r\n500\t14\t24\r\n250\t8\t24\r\n125\t4\t24\r\n\t\t");
    EXPECT_EQ(document().analysisName, "Spleen");
    EXPECT_EQ(view.name, "Spleen");
    EXPECT_EQ(document().filePath, "/Lab/Spleen.txa");
    EXPECT_EQ(platform.caption, "Titrex - [/lab/spleen.txa]");
    EXPECT_TRUE(document().analysisChanged);
    EXPECT_EQ(document().resultsText, "Analysis Results");
    EXPECT_EQ(kept().name, "Spleen");
    // kept at once, before the timer, and only then the old record goes
    EXPECT_EQ(storage.log, (Calls{"keep", "remove crashed"}));
    // Closing now asks to save; New asks too.
    platform.messageAnswers = {kAnswerCancel};
    controller.subFileNew();
    EXPECT_EQ(platform.messages.back().title, "SAVE ANALYSIS FILE?");
    EXPECT_EQ(document().analysisName, "Spleen");
}

// Rows appended from a file belong to no file's caption.
TEST_F(WorkRecoveryTest, AppendedWorkComesBackUnderTheBareCaption) {
    storage.left["crashed"] = recordOf({{"5", "1", "2"}}, "", "/lab/b.txa", false);
    platform.caption = "Titrex - [/lab/old.txa]";
    controller.offerLeftWork();
    EXPECT_EQ(platform.caption, "Titrex");
    EXPECT_EQ(document().filePath, "/lab/b.txa");
    EXPECT_EQ(platform.messages[0].text.find("No analysis name\r\n1 row of data\r\nFrom the file /lab/b.txa"),
              platform.messages[0].text.find("No analysis name"));
}

TEST_F(WorkRecoveryTest, DiscardDropsTheRecordAndKeepForLaterLeavesIt) {
    const struct {
        int answer;
        Calls log;
    } cases[] = {{kAnswerNo, {"remove crashed"}}, {kAnswerCancel, {"release crashed"}}};
    for (const auto& c : cases) {
        storage.log.clear();
        storage.left["crashed"] = recordOf(testing::kWorkedExampleRows, "Spleen", "", false);
        platform.messageAnswers = {c.answer};
        controller.offerLeftWork();
        EXPECT_EQ(storage.log, c.log) << c.answer;
        EXPECT_EQ(document().grid.lastDataRow(), 0) << c.answer;
        EXPECT_FALSE(document().analysisChanged) << c.answer;
        EXPECT_TRUE(storage.own.empty()) << c.answer;
    }
}

// A record that cannot be read is refused with a message that names it
// and says why, and is set aside; nothing of it reaches the window, and
// the next record is offered.
TEST_F(WorkRecoveryTest, AnUnreadableRecordIsRefusedSetAsideAndNeverLoadedHalf) {
    const std::string good = recordOf(testing::kWorkedExampleRows, "Good", "", false);
    const struct {
        const char* what;
        std::string bytes;
        int readError;  // the read's error number; 0 when it reads
        const char* readReason;
        std::string reason;
    } cases[] = {
        {"empty", "", 0, "", "It is empty."},
        {"foreign", "Row\tDose\r\n1\t100\r\n", 0, "", "It is not a recovery file of this version of Titrex."},
        {"damaged", good.substr(0, good.size() - 30), 0, "",
         "It is damaged: it does not hold what Titrex wrote into it."},
        {"huge", good, 14, "file too large (the limit is 1073741824 bytes)",
         "It is larger than the 1 GiB Titrex reads."},
        {"unreadable", good, 75, "Permission denied", "Permission denied."},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        storage.log.clear();
        storage.left = {{"a-bad", c.bytes}, {"b-good", good}};
        storage.failing.clear();
        if (c.readError != 0) storage.failing["a-bad"] = FileResult{c.readError, c.readReason};
        platform.messageAnswers = {kAnswerOk, kAnswerCancel};  // the refusal, then Keep for Later
        controller.offerLeftWork();
        ASSERT_EQ(platform.messages.size(), 2u) << c.what;
        EXPECT_EQ(platform.messages[0].title, "RECOVERY FILE NOT READ") << c.what;
        EXPECT_EQ(platform.messages[0].text,
                  "Titrex did not end normally, and the file in which it kept the unsaved analysis cannot be "
                  "read:\r\n\r\n/state/a-bad.recovery\r\n\r\n" +
                      c.reason + " Nothing of it was loaded.\r\n\r\nIt is kept as /state/a-bad.unreadable.")
            << c.what;
        EXPECT_EQ(platform.messages[0].style, kStyleExclamationOk);
        EXPECT_EQ(platform.messages[1].title, "RESTORE ANALYSIS?") << c.what;
        EXPECT_EQ(storage.log, (Calls{"aside a-bad", "release b-good"})) << c.what;
        EXPECT_EQ(document().grid.lastDataRow(), 0) << c.what;
        EXPECT_EQ(document().analysisName, "") << c.what;
        EXPECT_FALSE(document().analysisChanged) << c.what;
    }
}

// One record is restored; the others wait for a later run.
TEST_F(WorkRecoveryTest, OnceOneIsRestoredTheOthersWait) {
    storage.left = {{"first", recordOf({{"1", "1", "2"}}, "One", "", false)},
                    {"second", recordOf({{"2", "1", "2"}}, "Two", "", false)}};
    controller.offerLeftWork();
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(document().analysisName, "One");
    EXPECT_EQ(storage.log, (Calls{"keep", "remove first", "release second"}));
}

// Where the work cannot be kept, the user hears it once, and can save.
TEST_F(WorkRecoveryTest, AStorageThatCannotKeepTheWorkIsSaidOnce) {
    storage.keepFails = {61, "no space left on device"};
    controller.cellChangedByUser(1, 1, "100");
    platform.advanceClock(WorkRecovery::kDelayMs);
    controller.cellChangedByUser(1, 2, "3");
    platform.advanceClock(WorkRecovery::kDelayMs);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "RECOVERY NOT KEPT");
    EXPECT_EQ(platform.messages[0].text,
              "Titrex cannot keep the unsaved analysis where it would find it again after a crash:\r\n\r\n"
              "No space left on device.\r\n\r\nSave the analysis to keep it safe.");
}

}  // namespace
}  // namespace titrex
