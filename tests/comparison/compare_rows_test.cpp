/*
 * Checks the pass that tests each row of a comparison table against one chosen row, and the number
 * reading, single-row test and clipboard text that go with it. The pass reads the log proportion
 * and S.E. as the texts shown in the table and writes five result texts back into each row. Rows
 * are numbered from 1 in its calls but from 0 in the vector, so comparison row 1 is `rows[0]`. A
 * row that cannot be tested gets five empty results, which also removes those of an earlier pass.
 */
#include "comparison/compare_rows.h"

#include <gtest/gtest.h>

#include "comparison/display_number.h"
#include "comparison/read_comparison_entry.h"
#include "comparison_fixtures.h"

namespace titrex {
namespace {

using testing::exampleTable;
using testing::makeEntry;

// Joins the five results so that one comparison covers them all and a failure shows the whole row.
std::string resultTexts(const ComparisonEntry& entry) {
    return entry.difference + "|" + entry.ratio + "|" + entry.interval + "|" + entry.oneTailed + "|" + entry.twoTailed;
}

// Five empty texts joined by four bars: the sign of a row that was not tested.
constexpr const char* kUntested = "||||";

// The whole text must be one finite number, with blanks or TABs allowed only around it. "1e999" is
// too large for a double and gives no value rather than infinity.
TEST(DisplayNumber, ReadsStrictDecimalsOnly) {
    // clang-format off
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"-5.00000", -5.0},  {"  0.1500 ", 0.15}, {"+1.5", 1.5},       {"\t-0.5\t", -0.5},
        {".5", 0.5},         {"1e-3", 0.001},     {"", std::nullopt},  {"   ", std::nullopt},
        {"1,5", std::nullopt}, {"1.5x", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt},
        {"inf", std::nullopt}, {"-nan", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt},
        {"1 000", std::nullopt}, {"+", std::nullopt},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) EXPECT_EQ(readDisplayNumber(text), expected) << '"' << text << '"';
}

TEST(SubCompareRows, TestsEveryOtherRowAgainstTheComparisonRow) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 1);
    EXPECT_EQ(resultTexts(table.rows[0]), kUntested);
    // The difference is the comparison row less this row: -5.0 - -5.5 = 0.5, and e^0.5 = 1.64872.
    // The S.E. of the difference is the root of 0.1² + 0.15², or 0.18028; 0.5 ± 1.96 × 0.18028,
    // raised as powers of e, gives the interval.
    EXPECT_EQ(resultTexts(table.rows[1]), "0.50000|1.64872|1.15796 to 2.34748|0.0028|0.0056");
    EXPECT_EQ(resultTexts(table.rows[2]), kUntested);  // log proportion 0
}

// With the roles exchanged the difference changes its sign and the ratio becomes 1 / 1.64872 =
// 0.60653, while the p-values stay. Row 2 must lose the results that the first pass gave it.
TEST(SubCompareRows, MovingTheComparisonRowRewritesEveryRow) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 1);
    subCompareRows(table, 2);
    EXPECT_EQ(resultTexts(table.rows[0]), "-0.50000|0.60653|0.42599 to 0.86359|0.0028|0.0056");
    EXPECT_EQ(resultTexts(table.rows[1]), kUntested);
    EXPECT_EQ(resultTexts(table.rows[2]), kUntested);
}

TEST(SubCompareRows, AComparisonRowWithoutValuesTestsNothing) {
    // Rows 0, 4 and -1 lie outside the three-row table; row 3 is there, but its log proportion of
    // 0 counts as no value.
    for (int comparisonRow : {0, 3, 4, -1}) {
        ComparisonTable table = exampleTable();
        subCompareRows(table, 1);  // leaves results that must go
        subCompareRows(table, comparisonRow);
        for (const ComparisonEntry& entry : table.rows) EXPECT_EQ(resultTexts(entry), kUntested) << comparisonRow;
    }
}

TEST(SubCompareRows, ATextThatIsNotANumberLeavesItsRowUntested) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {{"", "0.1500"}, {"-5.5 0", "0.1500"},
                                                         {"-5.50000", ""}, {"-5.50000", "n/a"}};
    // clang-format on
    for (const auto& [logText, seText] : cases) {
        ComparisonTable table = exampleTable();
        table.rows[1].logProportion = logText;
        table.rows[1].seLog = seText;
        // A good row after the bad one shows that the pass skips what it cannot read and does not
        // stop there.
        table.rows.push_back(makeEntry("/d.txa", "D", "-5.50000", "0.1500"));
        subCompareRows(table, 1);
        EXPECT_EQ(resultTexts(table.rows[1]), kUntested) << logText << " / " << seText;
        EXPECT_EQ(resultTexts(table.rows[3]), "0.50000|1.64872|1.15796 to 2.34748|0.0028|0.0056");
    }
}

// At the table's precision -5.499996 reads -5.50000 and 0.149996 reads 0.1500, so the results
// equal those of the example's second row.
TEST(SubCompareRows, ComputesFromTheRoundedTextsNotTheFileValues) {
    // The files hold more decimals than the table shows; the table's texts win.
    const EntryReading close = readComparisonEntry("/c.txa", testing::reportHead("C", "-5.499996", "0.149996"));
    // The table shows four decimals of an S.E., so 0.00004 and 0.00003 both become 0.0000 and
    // leave nothing to divide by.
    const EntryReading tinyA = readComparisonEntry("/a.txa", testing::reportHead("A", "-1.00000", "0.00004"));
    const EntryReading tinyB = readComparisonEntry("/b.txa", testing::reportHead("B", "-2.00000", "0.00003"));
    const EntryReading nearZero = readComparisonEntry("/z.txa", testing::reportHead("Z", "-0.000004", "0.2000"));
    ASSERT_TRUE(close.ok() && tinyA.ok() && tinyB.ok() && nearZero.ok());

    ComparisonTable table{{makeEntry("/r.txa", "R", "-5.00000", "0.1000"), close.entry, nearZero.entry}};
    subCompareRows(table, 1);
    EXPECT_EQ(resultTexts(table.rows[1]), "0.50000|1.64872|1.15796 to 2.34748|0.0028|0.0056");
    EXPECT_EQ(resultTexts(table.rows[2]), kUntested);  // shows 0.00000, which counts as no value

    ComparisonTable tiny{{tinyA.entry, tinyB.entry}};
    subCompareRows(tiny, 1);
    EXPECT_EQ(resultTexts(tiny.rows[1]), kUntested);  // both S.E.s show 0.0000
}

TEST(SubCompareRows, StopsAtTheLastRowHoldingText) {
    ComparisonTable table = exampleTable();
    // A blank row goes in as row 2 and two more follow the last text, six in all. The pass must
    // cross the gap to reach row 3, and the last row with text is 4.
    table.rows.insert(table.rows.begin() + 1, ComparisonEntry{});
    table.rows.resize(6);
    subCompareRows(table, 1);
    EXPECT_EQ(resultTexts(table.rows[1]), kUntested);
    EXPECT_EQ(resultTexts(table.rows[2]), "0.50000|1.64872|1.15796 to 2.34748|0.0028|0.0056");
    EXPECT_EQ(lastRowWithText(table), 4);

    ComparisonTable empty;
    subCompareRows(empty, 1);
    EXPECT_TRUE(empty.rows.empty());
}

TEST(RowRatioTest, AgreesWithTheTextsOfThePass) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 2);
    // The arguments are the table, the comparison row and the row to test, both counted from 1. A
    // row tested against itself, or one past the end, comes back as untested.
    const RatioTest test = rowRatioTest(table, 2, 1);
    ASSERT_TRUE(test.tested);
    EXPECT_DOUBLE_EQ(test.d, -0.5);
    EXPECT_EQ(test.ratioText, table.rows[0].ratio);
    EXPECT_FALSE(rowRatioTest(table, 2, 2).tested);
    EXPECT_FALSE(rowRatioTest(table, 2, 4).tested);
}

// Untested rows keep their empty cells, so each line has eight TABs and the columns stay aligned
// when pasted. The paths and names are whole here, and the S.E. has four decimals, unlike in the
// report.
TEST(ClipboardText, HoldsNineCellsPerRowAsShown) {
    ComparisonTable table = exampleTable();
    subCompareRows(table, 1);
    EXPECT_EQ(comparisonClipboardText(table),
              "/data/assays/spleen-a.txa\tSpleen day 7\t-5.00000\t0.1000\t\t\t\t\t\r\n"
              "/data/assays/spleen-b.txa\tSpleen day 14 after boost\t-5.50000\t0.1500\t0.50000\t1.64872\t"
              "1.15796 to 2.34748\t0.0028\t0.0056\r\n"
              "/data/assays/ctl.txa\tControl\t0.00000\t0.0000\t\t\t\t\t\r\n");
    EXPECT_EQ(comparisonClipboardText(ComparisonTable{}), "");
}

}  // namespace
}  // namespace titrex
