/*
 * Checks that a recovery record gives back the document it was made from, and that a faulty one
 * gives a problem and no work at all. The round trips go from a document through recoveryRecord to
 * readRecoveryRecord. The refusals start from a good record that is cut or altered, or from a
 * hand-written body that withSum closes with a matching sum, so that the reader has to find the
 * fault in the content itself.
 */
#include "analysis/recovery_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

namespace titrex {
namespace {

// A document with what a grid may hold: captions of a file, a gap between
// rows, characters beyond ASCII, a name with a TAB in it (from a name line).
AnalysisDocument sampleDocument() {
    AnalysisDocument document;
    document.grid.pasteText("Nr\tCells\tPositive\tWells\tNotes", 0, 0);
    // Rows 1 and 3 get data and row 2 stays empty, so the last data row is 3 and the gap has to
    // survive the round trip.
    document.grid.pasteText("1000\t20\t24\tMilz \xC2\xB5l\r\n\r\n250\t8\t24\t", 1, 1);
    // Well past the last data row, so a row count merely derived from the data would show.
    document.grid.setRowCount(300);
    document.analysisName = "Spleen\tday 7 \xE2\x80\x93 B";
    document.filePath = "/lab/Spleen Day 7.txa";
    return document;
}

TEST(RecoveryRecord, ReadsBackWhatWasWritten) {
    const AnalysisDocument document = sampleDocument();
    const RecordRead read = readRecoveryRecord(recoveryRecord(document, true));
    ASSERT_EQ(read.problem, RecordProblem::None);
    const RecoveredWork& work = read.work;
    EXPECT_EQ(work.filePath, document.filePath);
    EXPECT_TRUE(work.captionNamesFile);
    EXPECT_EQ(work.name, document.analysisName);
    EXPECT_EQ(work.rowCount, 300);
    // Stops the test here on a mismatch, since the loop below reads rows 0 to 3.
    ASSERT_EQ(work.lastDataRow(), 3);
    for (int row = 0; row <= 3; ++row) EXPECT_EQ(work.rows.row(row), document.grid.rowTexts(row)) << row;
    EXPECT_FALSE(readRecoveryRecord(recoveryRecord(document, false)).work.captionNamesFile);
}

TEST(RecoveryRecord, AnEmptyGridOfANewAnalysisReadsBack) {
    const RecordRead read = readRecoveryRecord(recoveryRecord(AnalysisDocument(), false));
    ASSERT_EQ(read.problem, RecordProblem::None);
    // No data rows, yet row 0 is still there with its captions.
    EXPECT_EQ(read.work.lastDataRow(), 0);
    EXPECT_EQ(read.work.rows.row(0)[1], "Dose");
}

// FNV-1a as the record's end line gives it, to forge records whose sum
// is right but whose content is no grid's.
std::string withSum(std::string body) {
    std::uint64_t sum = 14695981039346656037ull;
    // Without the cast, a signed char above 0x7F would be sign-extended and spoil the sum's upper
    // bits.
    for (const char c : body) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char end[32];
    std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(sum));
    return body + end;
}

TEST(RecoveryRecord, WhatIsNoWholeRecordIsRefusedAsAWhole) {
    const std::string good = recoveryRecord(sampleDocument(), true);
    std::string flipped = good;
    // The length stays the same and the cell is still valid text, so only the sum gives the change
    // away.
    flipped[good.find("1000")] = '7';
    const std::string head = "Titrex recovery record 1\nfile 0:\ncaption 0\nname 0:\n";
    // Five texts, each written as its length, a colon and its bytes; here all are empty. Rows
    // count from 0, so "rows 100 1" needs two of them.
    const std::string row = "0:0:0:0:0:\n";
    const struct {
        const char* what;
        std::string bytes;
        RecordProblem problem;
    } cases[] = {
        {"empty", "", RecordProblem::Empty},
        {"a text file", "Analysis Name: Spleen\r\n", RecordProblem::Foreign},
        {"a later version's record", "Titrex recovery record 2\n" + good.substr(good.find('\n') + 1),
         RecordProblem::Foreign},
        {"cut short", good.substr(0, good.size() / 2), RecordProblem::Damaged},
        {"without its last byte", good.substr(0, good.size() - 1), RecordProblem::Damaged},
        {"one byte changed", flipped, RecordProblem::Damaged},
        {"more rows than it holds", withSum(head + "rows 100 5\n" + row + row), RecordProblem::Damaged},
        {"a row count no grid has", withSum(head + "rows 2000000000 0\n" + row), RecordProblem::Damaged},
        {"a last row past the row count", withSum(head + "rows 1 2\n" + row + row + row), RecordProblem::Damaged},
        {"a length past the end", withSum(head + "rows 100 0\n0:0:0:0:99:\n"), RecordProblem::Damaged},
        {"a cell longer than a cell", withSum(head + "rows 100 0\n0:0:0:0:40000:" + std::string(40000, 'x') + "\n"),
         RecordProblem::Damaged},
        {"bytes that are not UTF-8", withSum(head + "rows 100 0\n0:0:0:0:2:\xC3\x28\n"), RecordProblem::Damaged},
        {"something after the rows", withSum(head + "rows 100 0\n" + row + "more"), RecordProblem::Damaged},
    };
    for (const auto& c : cases) {
        const RecordRead read = readRecoveryRecord(c.bytes);
        EXPECT_EQ(read.problem, c.problem) << c.what;
        // Even an empty grid's record has row 0, so size 0 means that no row came through.
        EXPECT_EQ(read.work.rows.size(), 0u) << c.what;  // nothing of it
        EXPECT_EQ(read.work.name, "") << c.what;
    }
    // and the forged form itself is sound
    EXPECT_EQ(readRecoveryRecord(withSum(head + "rows 100 1\n" + row + "1:14:10001:32:240:\n")).problem,
              RecordProblem::None);
}

}  // namespace
}  // namespace titrex
