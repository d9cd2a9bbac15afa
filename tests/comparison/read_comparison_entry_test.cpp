/*
 * Checks how an analysis report becomes a row of the comparison table, and how a folder is
 * searched for such reports. Most tests hand report text straight to readComparisonEntry, while a
 * few go through readComparisonEntryFile to cover files that exist, are missing or are not
 * regular. The reader finds the log proportion line by its label and takes the values by character
 * position, counted from c, the character right after the label's colon. A refusal carries a
 * status and a reason.
 */
#include "comparison/read_comparison_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "comparison_fixtures.h"
#include "engine/text_helpers.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using testing::kDataDir;
using testing::reportHead;

// "    Log Proportion: " and the blank at c, then the rest of the line.
std::string logLine(const std::string& fromC) { return "    Log Proportion:" + fromC; }

TEST(ReadComparisonEntry, TakesTheFourTextsOfAReportFile) {
    const std::string path = kDataDir + "/assays/spleen-b.txa";
    const EntryReading reading = readComparisonEntryFile(path);
    ASSERT_TRUE(reading.ok()) << reading.reason;
    // The data folder's own path may hold capitals, so the expected name is lower-cased too.
    EXPECT_EQ(reading.entry.filename, lowerCaseText(path));
    EXPECT_EQ(reading.entry.analysisName, "Spleen day 14 after boost");
    EXPECT_EQ(reading.entry.logProportion, "-5.50000");
    EXPECT_EQ(reading.entry.seLog, "0.1500");
    // Reading fills the four source texts and leaves the five result texts empty, which the joined
    // string checks at once.
    EXPECT_EQ(reading.entry.difference + reading.entry.ratio + reading.entry.interval + reading.entry.oneTailed +
                  reading.entry.twoTailed,
              "");
}

// A FIFO that takes the place of a listed file is read without waiting.
TEST(ReadComparisonEntry, AFifoGivesNoRowAndNoWait) {
    const testing::TempFolder folder;
    const std::string fifo = folder.file("x.txa");
    ASSERT_TRUE(testing::makeFifo(fifo));
    EntryReading reading;
    // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open would
    // hang here. The result is assigned inside the lambda and checked after it has returned.
    ASSERT_TRUE(testing::returnsWithoutAWriter(fifo, [&] { reading = readComparisonEntryFile(fifo); }));
    EXPECT_EQ(reading.status, EntryStatus::kUnreadable);
    EXPECT_EQ(reading.reason, "cannot read the file: a FIFO, not a regular file");
}

TEST(ReadComparisonEntry, RoundsTheValuesToTheTablePatterns) {
    // Each case pairs the texts in the file with the texts expected in the table: five decimals
    // for the log proportion, four for the S.E. A value that rounds to zero loses its minus sign,
    // so -0.000004 becomes 0.00000. A leading plus and an exponent are accepted as numbers.
    const std::pair<const char*, const char*> cases[][2] = {
        {{"-4.971682", "0.29449"}, {"-4.97168", "0.2945"}},
        {{"-123.456789", "12.34566"}, {"-123.45679", "12.3457"}},
        {{"-0.000004", "0.00004"}, {"0.00000", "0.0000"}},
        {{"+2", "1e-1"}, {"2.00000", "0.1000"}},
    };
    for (const auto& [file, table] : cases) {
        // reportHead pads the log proportion to 17 characters, so a new case must not use a longer
        // text there.
        const EntryReading reading = readComparisonEntry("/x.txa", reportHead("X", file.first, file.second));
        ASSERT_TRUE(reading.ok()) << reading.reason;
        EXPECT_EQ(reading.entry.logProportion, table.first) << file.first;
        EXPECT_EQ(reading.entry.seLog, table.second) << file.second;
    }
}

TEST(ReadComparisonEntry, PathIsLowerCasedAndNameKeptAsWritten) {
    const EntryReading reading =
        readComparisonEntry("/Data/\xC3\x89TUDE/Run-A.TXA", reportHead("  Run A  ", "-5.00000", "0.1000"));
    ASSERT_TRUE(reading.ok());
    // Lower-casing reaches beyond ASCII: the two-byte capital É becomes é. The blanks around the
    // analysis name are kept.
    EXPECT_EQ(reading.entry.filename, "/data/\xC3\xA9tude/run-a.txa");
    EXPECT_EQ(reading.entry.analysisName, "  Run A  ");
}

TEST(ReadComparisonEntry, NameIsEmptyWithoutItsLabel) {
    // A missing name label does not refuse the report, as a missing log proportion line does.
    const EntryReading reading =
        readComparisonEntry("/x.txa", logLine("          -5.00000       S.E. of Log Prop.:   0.1000\r\n"));
    ASSERT_TRUE(reading.ok()) << reading.reason;
    EXPECT_EQ(reading.entry.analysisName, "");
}

TEST(ReadComparisonEntry, FirstMarkersWinAndTheTextEndEndsTheLine) {
    const std::string text =
        "Analysis Name: First\r\n" + logLine("          -5.00000       S.E. of Log Prop.:   0.1000\r\n") +
        "Analysis Name: Second\r\n" + logLine("          -6.00000       S.E. of Log Prop.:   0.2000");
    // Each label occurs twice with different values, so taking the later one would show up as
    // "Second" or -6.00000.
    const EntryReading first = readComparisonEntry("/x.txa", text);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.entry.analysisName, "First");
    EXPECT_EQ(first.entry.logProportion, "-5.00000");

    // No line break follows the S.E., so the end of the text has to close the line.
    const EntryReading lastLine =
        readComparisonEntry("/x.txa", logLine("          -6.00000       S.E. of Log Prop.:   0.2000"));
    ASSERT_TRUE(lastLine.ok()) << lastLine.reason;
    EXPECT_EQ(lastLine.entry.seLog, "0.2000");
}

TEST(ReadComparisonEntry, ReadsTwentyThreeCharactersFromCAndTheSEFromCPlus44) {
    // From c: 23 characters of value window, 21 of label, then the S.E. A
    // window one wider or an S.E. column one off would read other numbers.
    const std::string window = "        -5.00000       ";
    // 23 characters of window and 21 of label put the S.E. at c + 44. Starting one character later
    // would read 0.1000 instead of 10.1000, and starting one earlier would take in the label's
    // last character.
    const std::string asciiLabel(21, 'X');
    std::string accentedLabel;
    // The accented label is 42 bytes long but still 21 characters, so counting bytes would land
    // inside it and miss the S.E.
    for (int i = 0; i < 21; ++i) accentedLabel += "\xC3\xA9";  // two bytes, one character each
    for (const std::string& label : {asciiLabel, accentedLabel}) {
        const EntryReading reading = readComparisonEntry("/x.txa", logLine(window + label + "10.1000\r\n"));
        ASSERT_TRUE(reading.ok()) << reading.reason;
        EXPECT_EQ(reading.entry.logProportion, "-5.00000");
        EXPECT_EQ(reading.entry.seLog, "10.1000");
    }
}

struct RefusalCase {
    const char* what;
    std::string text;
    EntryStatus status;
    // A piece of the expected reason, searched for within the whole message.
    const char* reasonPart;
};

TEST(ReadComparisonEntry, FilesWithoutUsableValuesGiveNoRow) {
    // kNoMarker means that no log proportion line was recognised, kMalformed that one was found
    // but its values cannot be used. A label with a single blank before the value does not count
    // as the marker. When the line is too short, the 0.1000 on the next line must not be taken as
    // its S.E. A line of exactly 44 characters from c has nothing left at that position and counts
    // as too short, not as an empty number.
    const RefusalCase cases[] = {
        {"no marker", "Analysis Name: Run A\r\n\r\nRow\t\tDose\r\n", EntryStatus::kNoMarker, "no log proportion"},
        {"one blank after the label", "    Log Proportion: -5.00000\r\n", EntryStatus::kNoMarker, "no log proportion"},
        {"line ends before c + 44", logLine("          -5.00000       S.E. of Log\r\n0.1000\r\n"),
         EntryStatus::kMalformed, "ends before its S.E."},
        {"line ends at c + 44", logLine("          -5.00000       S.E. of Log Prop.: \r\n"), EntryStatus::kMalformed,
         "ends before its S.E."},
        {"text ends before c + 44", logLine("          -5.00000"), EntryStatus::kMalformed, "ends before its S.E."},
        {"log proportion not a number", logLine("          -5.0O000       S.E. of Log Prop.:   0.1000\r\n"),
         EntryStatus::kMalformed, "\"-5.0O000\" is not a number"},
        {"empty log proportion", logLine("                         S.E. of Log Prop.:   0.1000\r\n"),
         EntryStatus::kMalformed, "\"\" is not a number"},
        {"S.E. not a number", logLine("          -5.00000       S.E. of Log Prop.:   n/a\r\n"), EntryStatus::kMalformed,
         "\"n/a\" is not a number"},
        {"S.E. followed by more text", logLine("          -5.00000       S.E. of Log Prop.:   0.1000 (approx.)\r\n"),
         EntryStatus::kMalformed, "is not a number"},
    };
    for (const auto& c : cases) {
        const EntryReading reading = readComparisonEntry("/x.txa", c.text);
        EXPECT_FALSE(reading.ok()) << c.what;
        EXPECT_EQ(reading.status, c.status) << c.what;
        // The reason is added to the failure message, so a changed wording can be seen at once.
        EXPECT_NE(reading.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << reading.reason;
    }
}

TEST(ReadComparisonEntry, RefusedFixturesAndMissingFiles) {
    // The first four are files in the data folder that get refused for their content. The last
    // does not exist, and comes back as kUnreadable with a reason rather than as an exception.
    const std::pair<const char*, EntryStatus> cases[] = {
        {"/refused/data-only.txa", EntryStatus::kNoMarker},      {"/refused/short-line.txa", EntryStatus::kMalformed},
        {"/refused/bad-number.txa", EntryStatus::kMalformed},    {"/refused/bad-se.txa", EntryStatus::kMalformed},
        {"/refused/no-such-file.txa", EntryStatus::kUnreadable},
    };
    for (const auto& [name, status] : cases) {
        const EntryReading reading = readComparisonEntryFile(kDataDir + name);
        EXPECT_EQ(reading.status, status) << name;
        EXPECT_FALSE(reading.reason.empty()) << name;
    }
}

TEST(ListAnalysisFiles, ListsTxaFilesInAnyCaseAndNothingElse) {
    const testing::TempFolder folder;
    // Three names carry the extension in different case. The others have another ending, something
    // after .txa, or no dot at all.
    for (const char* name : {"a.txa", "B.TXA", "c.Txa", "notes.txt", "d.txa.bak", "txa"})
        std::ofstream(folder.file(name)) << "x";
    // A folder whose name matches must still be left out.
    std::filesystem::create_directory(folder.file("sub.txa"));

    // A trailing slash on the folder must not change the paths, for instance by doubling the
    // separator.
    for (const std::string& directory : {folder.path(), folder.path() + "/"}) {
        DirectoryListing listing = listAnalysisFiles(directory);
        EXPECT_EQ(listing.error, "");
        // Sorted because the order of a directory listing is not fixed. Capitals sort before small
        // letters, so B.TXA comes first in the expected list.
        std::sort(listing.paths.begin(), listing.paths.end());
        const std::vector<std::string> expected = {folder.file("B.TXA"), folder.file("a.txa"), folder.file("c.Txa")};
        EXPECT_EQ(listing.paths, expected) << directory;
    }
}

TEST(ListAnalysisFiles, AMissingFolderIsAnError) {
    const DirectoryListing listing = listAnalysisFiles(kDataDir + "/no-such-folder");
    EXPECT_TRUE(listing.paths.empty());
    // The error text is what tells a missing folder from one without reports, since the list of
    // paths is empty for both.
    EXPECT_NE(listing.error, "");
}

}  // namespace
}  // namespace titrex
