#include "comparison/groups_table.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "comparison_fixtures.h"

namespace titrex {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(GroupsTable, APBelowOneInTenThousandIsNeverShownAsOne) {
    const struct {
        double p;
        const char* shown;
    } cases[] = {
        {0, "< 0.0001"},     {1e-300, "< 0.0001"}, {0.00009999, "< 0.0001"}, {0.0001, "0.0001"}, {0.00014999, "0.0001"},
        {0.00016, "0.0002"}, {0.0499, "0.0499"},   {0.99996, "1.0000"},      {1, "1.0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(groupsPText(c.p), c.shown) << c.p;
}

// Two analyses and their pair, as the figures give them.
struct TwoAnalyses {
    ComparisonTable table;
    ComparedGroups groups;
};

TwoAnalyses twoAnalyses(const std::string& firstName, double ratio, double lower, double upper) {
    TwoAnalyses two;
    two.table = {{testing::makeEntry("/data/first.txa", firstName, "-5.00000", "0.1000"),
                  testing::makeEntry("/data/Second.TXA", "", "-6.00000", "0.1000")}};
    two.groups.rows = {1, 2};
    GroupFigures figures;
    figures.maximum.a = -5;
    figures.proportion = 0.002;
    figures.profileLikelihood95 = {0.001, 0.004, false};
    two.groups.figures.analyses = {figures, figures};
    two.groups.figures.pairs = {{0, 1, PairStatus::kTested, ratio, lower, upper, 12.5, 4e-4, 4e-4}};
    two.groups.figures.overall = {true, 12.5, 1, 4e-4};
    return two;
}

// Ratios to four significant digits, far from 1 in powers of ten; the
// exact form is the shortest that reads back as the same double.
TEST(GroupsTable, RatiosAreShownToFourDigitsAndKeptInFull) {
    const struct {
        double ratio;
        const char* shown;
    } cases[] = {
        {2.8206918765311557, "2.821"}, {0.000123456, "0.0001235"}, {0.0000123456, "1.235E-05"},
        {123456.7, "123457"},          {1234567, "1.235E+06"},     {0, "0"},
        {kInfinity, "\u221e"},
    };
    for (const auto& c : cases) {
        const TwoAnalyses two = twoAnalyses("A", c.ratio, 0, kInfinity);
        const GroupsTable table = groupsTable(two.table, two.groups);
        ASSERT_EQ(table.rows.size(), 4u);
        const GroupsRow& pair = table.rows[2];
        EXPECT_EQ(pair.kind, GroupsRowKind::kPair);
        EXPECT_EQ(pair.cells[kGroupsRatio].shown, c.shown) << c.ratio;
        EXPECT_EQ(pair.cells[kGroupsRatioFrom].exact, "0");
        EXPECT_EQ(pair.cells[kGroupsRatioTo].exact, "Inf");
    }
    const TwoAnalyses two = twoAnalyses("A", 2.8206918765311557, 1, 5);
    const GroupsTable table = groupsTable(two.table, two.groups);
    EXPECT_EQ(table.rows[2].cells[kGroupsRatio].exact, "2.8206918765311557");
    // An analysis without a name goes by its file's name.
    EXPECT_EQ(table.rows[2].cells[kGroupsName].shown, "A vs Second.TXA");
}

// A name that a spreadsheet would run as a formula is led by an apostrophe;
// quotes, commas and line breaks keep a CSV field whole; a TAB or a line
// break would break the TAB text's shape; bytes that are not UTF-8 become
// U+FFFD.
TEST(GroupsTable, NamesCannotBreakTheTableOrRunInASpreadsheet) {
    const TwoAnalyses two = twoAnalyses("=HYPERLINK(\"x\", \"a,b\")\t\xff", 2, 1, 4);
    const GroupsTable table = groupsTable(two.table, two.groups);
    const std::string csv = groupsCsvText(table);
    EXPECT_NE(csv.find("\r\n1,\"'=HYPERLINK(\"\"x\"\", \"\"a,b\"\")\t\xEF\xBF\xBD\",500,1000,250,"), std::string::npos)
        << csv;
    const std::string tab = groupsTabText(table);
    EXPECT_NE(tab.find("\r\n1\t'=HYPERLINK(\"x\", \"a,b\") \xEF\xBF\xBD\t1 in 500\t1 in 1,000\t1 in 250\t"),
              std::string::npos)
        << tab;
}

TEST(GroupsTable, EveryLineHasEveryColumn) {
    const TwoAnalyses two = twoAnalyses("A", 2, 1, 4);
    const GroupsTable table = groupsTable(two.table, two.groups);
    for (const std::string& text : {groupsTabText(table), groupsCsvText(table)}) {
        std::size_t lines = 0, start = 0;
        const char separator = text.starts_with("Analyses\t") ? '\t' : ',';
        for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
            const std::string line = text.substr(start, end - start);
            EXPECT_EQ(std::count(line.begin(), line.end(), separator), kGroupsColumnCount - 1) << line;
            ++lines;
            start = end + 2;
        }
        EXPECT_EQ(lines, 1 + table.rows.size());
        EXPECT_EQ(start, text.size());
    }
}

}  // namespace
}  // namespace titrex
