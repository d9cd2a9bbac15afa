/*
 * Writes documents to a snapshot text with snapshotText, reads them back with readSnapshot and
 * compares what returns with what went in. Further tests feed in texts that are cut short or
 * malformed, which must give an empty optional, and check which snapshots worthRestoring accepts.
 */
#include "web/page_snapshot.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

// Cells go in from row 1 and columns 1 to 4. Row 0 and column 0 stay as newAnalysis leaves them,
// unless a test sets them itself.
AnalysisDocument documentOf(const std::string& name, std::initializer_list<std::array<const char*, 4>> rows) {
    AnalysisDocument document;
    newAnalysis(document);
    document.analysisName = name;
    int row = 1;
    for (const auto& cells : rows) {
        for (int column = 1; column <= 4; ++column) document.grid.setCellText(row, column, cells[column - 1]);
        ++row;
    }
    return document;
}

TEST(PageSnapshot, GivesBackEveryAnalysisAsItStood) {
    // Texts that a naive format would break: separators, line ends, digits
    // and colons, an empty cell before a full one, bytes of UTF-8.
    AnalysisDocument first = documentOf("Milz 3:2\r\n", {{"1 000", "12", "24", "a:b\tc"}, {"", "", "", "Grün"}});
    first.filePath = "milz.txa";
    first.resultsText = "Analysis Name: Milz\r\n12:34\r\n" + std::string(60, 'x');
    first.analysisChanged = true;
    first.grid.setCellText(0, 1, "Cells");
    AnalysisDocument second = documentOf("", {});
    second.grid.setRowCount(1500);
    // Fills column 0 for the added rows, which the check of row 1499 relies on.
    second.grid.renumberRows();
    second.grid.setCellText(1500, 4, "last");

    const std::optional<PageSnapshot> kept = readSnapshot(snapshotText({&first, &second}, 1));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->analyses.size(), 2u);
    EXPECT_EQ(kept->front, 1);
    const AnalysisDocument& a = kept->analyses[0];
    EXPECT_EQ(a.analysisName, first.analysisName);
    EXPECT_EQ(a.filePath, "milz.txa");
    EXPECT_EQ(a.resultsText, first.resultsText);
    EXPECT_TRUE(a.analysisChanged);
    EXPECT_EQ(a.grid.rowCount(), 100);
    // Row 2 has text in column 4 alone, and still counts as the last data row.
    EXPECT_EQ(a.grid.lastDataRow(), 2);
    EXPECT_EQ(a.grid.cellText(0, 1), "Cells");
    EXPECT_EQ(a.grid.cellText(1, 1), "1 000");
    EXPECT_EQ(a.grid.cellText(1, 4), "a:b\tc");
    EXPECT_EQ(a.grid.cellText(2, 4), "Grün");
    EXPECT_EQ(a.grid.cellText(2, 0), "2");
    const AnalysisDocument& b = kept->analyses[1];
    EXPECT_EQ(b.grid.rowCount(), 1500);
    EXPECT_EQ(b.grid.cellText(1500, 4), "last");
    EXPECT_EQ(b.grid.cellText(1499, 0), "1499");
    EXPECT_FALSE(b.analysisChanged);
}

TEST(PageSnapshot, RefusesWhatIsNoSnapshotOrIsCutShort) {
    AnalysisDocument document = documentOf("Cut", {{"100", "3", "24", ""}});
    const std::string text = snapshotText({&document}, 0);
    // From nothing at all to a text lacking just its last byte, which must be refused as well.
    for (std::size_t length : {std::size_t{0}, std::size_t{5}, text.size() / 2, text.size() - 1})
        EXPECT_FALSE(readSnapshot(text.substr(0, length))) << length;
    EXPECT_FALSE(readSnapshot("Analysis Name: not a snapshot\r\n"));
    // The pieces read as a length, a colon and that many bytes: 1:0 is the single byte 0, 0: is
    // empty, and 2:-5 is the two bytes -5. The lengths agree with the contents, yet a negative
    // number must not get through.
    EXPECT_FALSE(readSnapshot("Titrex page 1\n1:1" "1:0" "0:" "0:" "0:" "1:0" "1:0" "2:-5" "1:0"));
}

TEST(PageSnapshot, OnlyWhatHoldsSomethingIsWorthRestoring) {
    AnalysisDocument empty = documentOf("", {});
    AnalysisDocument named = documentOf("A name", {});
    AnalysisDocument data = documentOf("", {{"", "", "", "a comment"}});
    // The optional is dereferenced unchecked, as the text comes whole from snapshotText; the
    // temporary lives until the end of the statement.
    EXPECT_FALSE(worthRestoring(*readSnapshot(snapshotText({&empty}, 0))));
    // One named analysis is enough, even behind an empty one.
    EXPECT_TRUE(worthRestoring(*readSnapshot(snapshotText({&empty, &named}, 0))));
    EXPECT_TRUE(worthRestoring(*readSnapshot(snapshotText({&data}, 0))));
}

}  // namespace
}  // namespace titrex
