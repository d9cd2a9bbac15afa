/*
 * Checks the comparison report as text, down to its column positions and line ends. Most tests
 * fill a table, have the report written and split it into lines; the first compares the whole with
 * an example file. The headings expected elsewhere are cut from that same file, so a change to it
 * reaches several tests. The report prints the result texts it finds in the rows, so a test that
 * needs results must run subCompareRows first or set the texts itself.
 */
#include "comparison/compare_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "comparison/compare_rows.h"
#include "comparison_fixtures.h"
#include "support/file_bytes.h"

namespace titrex {
namespace {

using testing::exampleTable;
using testing::makeEntry;

// Splits at each "\r\n" and drops it. A final piece without a line end is not returned; the check
// below makes it a failure instead, as `from` then stops short of the report's size.
std::vector<std::string> reportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = report.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(report.substr(from, end - from));
    EXPECT_EQ(from, report.size()) << "text after the last line end";
    return lines;
}

// Lines 1 to 5: the headings and "Comparison Row:".
std::string heading() {
    const std::string example = testing::fileBytes(testing::kDataDir + "/example-report.txt");
    std::size_t end = 0;
    // The search starts at the end of the line before, and the 2 steps over "\r\n", so after five
    // rounds `end` is the start of the sixth line.
    for (int i = 0; i < 5; ++i) end = example.find("\r\n", end) + 2;
    return example.substr(0, end);
}

const std::string kEqualsRule(120, '=');
const std::string kDashRule(120, '-');

// The pass comes first because the report does not compute: without it the result columns would be
// blank and the bytes would differ.
TEST(SubCompareReport, WritesTheExampleReportByteForByte) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 1);
    EXPECT_EQ(subCompareReport(table, 1), testing::fileBytes(testing::kDataDir + "/example-report.txt"));
}

TEST(SubCompareReport, HeadingLinesHaveTheirWidths) {
    const std::vector<std::string> lines = reportLines(heading());
    ASSERT_EQ(lines.size(), 5u);
    // The first heading is two characters shorter than the next three, and the check below makes
    // sure that it is not merely padded with blanks.
    EXPECT_EQ(lines[0].size(), 118u);
    EXPECT_NE(lines[0].back(), ' ');
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].size(), 120u) << i;
    EXPECT_EQ(lines[4], "Comparison Row:");
}

TEST(SubCompareReport, TheComparisonRowIsWrittenOnlyInShortForm) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 2);
    const std::vector<std::string> lines = reportLines(subCompareReport(table, 2));
    // Five heading lines, the comparison row and its rule make 7; the two other rows add a line
    // and a dashed rule each, which gives 11.
    ASSERT_EQ(lines.size(), 11u);
    // Both texts have 25 characters and are cut to 15. The path keeps its last 14 behind a '~';
    // the name keeps its first 11 and last 3 around one.
    EXPECT_EQ(lines[5], "~s/spleen-b.txa  Spleen day ~ost  -5.50000   0.15000");
    EXPECT_EQ(lines[6], kEqualsRule);
    EXPECT_EQ(lines[7],
              "~s/spleen-a.txa  Spleen day 7     -5.00000   0.10000    -0.50000   0.60653    0.42599 to 0.86359  "
              "    0.0028    0.0056");
    EXPECT_EQ(lines[8], kDashRule);
    EXPECT_TRUE(lines[9].starts_with("~assays/ctl.txa  Control  "));
    EXPECT_EQ(lines[10], kDashRule);
}

TEST(SubCompareReport, OneRowGivesTheHeadingsItsShortFormAndTheRule) {
    const ComparisonTable table{{makeEntry("a.txa", "A", "-4.97168", "0.2945")}};
    EXPECT_EQ(subCompareReport(table, 1),
              heading() + "a.txa            A                -4.97168   0.29450\r\n" + kEqualsRule + "\r\n");
}

TEST(SubCompareReport, AnEmptyTableGivesABlankComparisonLine) {
    // The 45 blanks are the padded columns before the S.E.: 15 + 2 for the path, 15 + 2 for the
    // name and 8 + 3 for the log proportion. The S.E. comes last and is not padded, so an empty
    // one adds nothing.
    const std::string expected = heading() + std::string(45, ' ') + "\r\n" + kEqualsRule + "\r\n";
    EXPECT_EQ(subCompareReport(ComparisonTable{}, 1), expected);
    // Rows without text are not written: three blank rows give the same report as no rows.
    EXPECT_EQ(subCompareReport(ComparisonTable{std::vector<ComparisonEntry>(3)}, 1), expected);
    EXPECT_EQ(comparisonFileText(expected), expected + "\r\n");
}

// The long-form line of `entry` when it follows a comparison row.
std::string longForm(const ComparisonEntry& entry) {
    const ComparisonTable table{{makeEntry("r.txa", "R", "-5.00000", "0.1000"), entry}};
    // Index 7 is the first line after the five headings, the comparison row and its rule. `at`
    // throws if the report is shorter, so the test fails instead of reading past the end.
    return reportLines(subCompareReport(table, 1)).at(7);
}

// Up to 15 characters a text stands whole and is padded; from 16 on it is cut. "/data/abc/16.txa"
// has 16, so its first two give way to '~'. Counting bytes would cut the names with two-byte
// letters too early.
TEST(SubCompareReport, ShortensLongPathsAndNamesByCharacters) {
    struct Case {
        const char* path;
        const char* name;
        const char* fields;  // F1 and F2
    };
    const Case cases[] = {
        {"/data/ab/15.txa", "fifteen chars..", "/data/ab/15.txa  fifteen chars..  "},
        {"/data/abc/16.txa", "sixteen chars...", "~ata/abc/16.txa  sixteen cha~...  "},
        {"/short.txa", "Spleen day 14 after boost", "/short.txa       Spleen day ~ost  "},
        // Two-byte characters: 15 and 16 characters, more bytes than that.
        {"/d\u00e4t\u00e4/\u00fc\u00fc/15.txa", "Milz Tag 7a \u00c4\u00d6\u00dc",
         "/d\u00e4t\u00e4/\u00fc\u00fc/15.txa  Milz Tag 7a \u00c4\u00d6\u00dc  "},
        {"/d\u00e4t\u00e4/\u00fc\u00fc\u00fc/16.txa", "Milz Tag 14 \u00c4\u00d6\u00dc\u00e9",
         "~\u00e4t\u00e4/\u00fc\u00fc\u00fc/16.txa  Milz Tag 14~\u00d6\u00dc\u00e9  "},
        {"", "", "                                  "},
        // a line break in a file name would break the table's line
        {"/a\nb.txa", "n",
         "/a\\nb.txa"
         "        "
         "n"
         "                "},
        {"/data/x\r\ny.txa", "n",
         "~ata/x\\r\\ny.txa  "
         "n"
         "                "},
    };
    for (const auto& c : cases) {
        const std::string line = longForm(makeEntry(c.path, c.name, "-5.50000", "0.1500"));
        const std::string fields = c.fields;
        EXPECT_EQ(line.substr(0, fields.size()), fields) << c.path;
        // The log proportion must follow at once, which shows that the two columns before it have
        // their full width. The offset is in bytes, as is the size of the expected text, so
        // two-byte letters do not disturb it.
        EXPECT_EQ(line.substr(fields.size(), 8), "-5.50000") << c.path;
    }
}

// The result texts are set by hand, so that shapes the pass would not give can be tried. The
// interval's column has 24 places: "1.15796 to 2.34748" has 18 characters and gets 6 blanks, while
// a text of 24 leaves none before the p-value.
TEST(SubCompareReport, FieldsFollowTheirPaddingAndTrimmingRules) {
    struct Case {
        const char* what;
        const char* logText;
        const char* seText;
        const char* difference;
        const char* ratio;
        const char* interval;
        const char* oneTailed;
        const char* twoTailed;
        std::string fromF3;  // the line from position 35 on
    };
    const Case cases[] = {
        {"four-decimal S.E. gains a 0", "-5.5", "0.1234", "0.50000", "1.64872", "1.15796 to 2.34748", "0.0028",
         "0.0056", "-5.50000   0.12340    0.50000    1.64872    1.15796 to 2.34748      0.0028    0.0056"},
        {"interval of 24 characters meets the p-value", "-5.50000", "0.1500", "0.50000", "1.64872",
         "12345.12345 to 123.12345", "0.0028", "0.0056",
         "-5.50000   0.15000    0.50000    1.64872    12345.12345 to 123.123450.0028    0.0056"},
        {"a blank-padded interval of 24 characters is trimmed, not padded", "-5.50000", "0.1500", "0.50000", "1.64872",
         "   1.15796 to 2.34748   ", "0.0028", "0.0056",
         "-5.50000   0.15000    0.50000    1.64872    1.15796 to 2.347480.0028    0.0056"},
        {"difference kept as it stands, the others trimmed", "-5.50000", "0.1500", " 0.5", " 1.64872 ",
         " 1.15796 to 2.34748 ", " 0.0028", "0.0056 ",
         "-5.50000   0.15000     0.5       1.64872    1.15796 to 2.34748      0.0028    0.0056"},
        {"texts that are not numbers stand as they are", "n/a", "", "", "", "", "", "", "n/a" + std::string(75, ' ')},
    };
    for (const auto& c : cases) {
        ComparisonEntry entry = makeEntry("/x.txa", "X", c.logText, c.seText);
        entry.difference = c.difference;
        entry.ratio = c.ratio;
        entry.interval = c.interval;
        entry.oneTailed = c.oneTailed;
        entry.twoTailed = c.twoTailed;
        // The path and name columns take 17 places each, so the log proportion starts at offset
        // 34, which is position 35 counted from 1.
        EXPECT_EQ(longForm(entry).substr(34), c.fromF3) << c.what;
    }
}

}  // namespace
}  // namespace titrex
