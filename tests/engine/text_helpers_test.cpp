#include "engine/text_helpers.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

std::string removed(std::string text, int code) { return fnRemoveChar(text, code); }
std::string replaced(std::string text, std::string_view search, std::string_view replacement) {
    return fnReplaceAll(text, search, replacement);
}
std::string narrowed(std::string text) { return fnNarrowTabPairs(text); }

TEST(RemoveChar, DropsEveryOccurrence) {
    EXPECT_EQ(removed(" 1 2 ", 32), "12");
    EXPECT_EQ(removed("100", 32), "100");
    EXPECT_EQ(removed("", 32), "");
    EXPECT_EQ(removed("a\xC3\xA9"
                      "b\xC3\xA9",
                      0xE9),
              "ab");  // a multi-byte character
}

TEST(RemoveChar, ChangesTheArgumentAndReturnsIt) {
    std::string text = "a b";
    std::string& result = fnRemoveChar(text, 32);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, "ab");
}

TEST(ReplaceAll, NeverSearchesTheInsertedText) {
    EXPECT_EQ(replaced("a\tb\tc\td", "\t", "\t\t"), "a\t\tb\t\tc\t\td");
    EXPECT_EQ(replaced("\t\t\t\t", "\t\t", "\t"), "\t\t");
    EXPECT_EQ(replaced("\t\t\t\t\t", "\t\t", "\t"), "\t\t\t");
    EXPECT_EQ(replaced("no commas", ",", " "), "no commas");
    EXPECT_EQ(replaced("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaced("abcabc", "abc", ""), "");
}

TEST(NarrowTabPairs, CaptionLine) {
    EXPECT_EQ(narrowed("Row\t\tDose\t\tResponses\t\tTested\t\tComments"),
              "Row\t\tDose\t\tResponses\tTested\t\tComments");
}

TEST(NarrowTabPairs, CellLengthsDecide) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // a middle cell keeps both tabs up to 7 characters, loses one from 8
        {"1\t\t1234567\t\tx", "1\t\t1234567\t\tx"},
        {"1\t\t12345678\t\tx", "1\t\t12345678\tx"},
        // the first cell of a line keeps both up to 9 characters, loses one from 10
        {"123456789\t\tx", "123456789\t\tx"},
        {"1234567890\t\tx", "1234567890\tx"},
        // empty cells: overlapping pairs are never narrowed
        {"1\t\t\t\t\t\t24\t\t", "1\t\t\t\t\t\t24\t\t"},
        {"123456789012\t\t\t\tx", "123456789012\t\t\tx"},
        // no tab pair at all
        {"a\tb\r\nc\td", "a\tb\r\nc\td"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(narrowed(c.text), c.expected) << c.text;
}

TEST(NarrowTabPairs, EachLineStartsAfresh) {
    // A long comment on one line must not narrow the short row number that
    // begins the next.
    const std::string text =
        "1\t\t100\t\t3\t\t24\t\ta rather long comment\r\n"
        "2\t\t1000\t\t12\t\t24\t\tpilot";
    EXPECT_EQ(narrowed(text), text);
    EXPECT_EQ(narrowed("1\t\tx\r\n1234\t\ty\r\n12345678901\t\tz"), "1\t\tx\r\n1234\t\ty\r\n12345678901\tz");
    // after a narrowed pair the next line still starts afresh
    EXPECT_EQ(narrowed("1234567890\t\tx\r\n12345678\t\ty\r\n\xC3\xA9\xC3\xA9\t\tz"),
              "1234567890\tx\r\n12345678\t\ty\r\n\xC3\xA9\xC3\xA9\t\tz");
}

TEST(NarrowTabPairs, CountsCharactersNotBytes) {
    // Seven two-byte characters are seven characters: both tabs stay.
    EXPECT_EQ(narrowed("1\t\t\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\t\tx"),
              "1\t\t\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\t\tx");
}

TEST(NarrowTabPairs, NeverRemovesAnythingButTabs) {
    std::string text = "Row\t\tDose\r\n1\t\t123456789012345\t\t\t\tx\r\n\r\n2\t\t5";
    std::string result = narrowed(text);
    std::erase(text, '\t');
    std::erase(result, '\t');
    EXPECT_EQ(result, text);
}

}  // namespace
}  // namespace titrex

#include <random>

#include "engine/table_text.h"

namespace titrex {
namespace {

// The one-pass table must equal joining, doubling and narrowing, for any
// cells: short, long, empty, multi-byte, and with tabs or line breaks.
TEST(WrittenGridRowsText, EqualsDoublingAndNarrowingTheJoinedTable) {
    // clang-format off
    const std::vector<std::string> pieces = {"", "", "1", "24", "100", "1234567", "12345678", "123456789",
                                             "1234567890", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                             "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                             "a rather long comment"};
    // clang-format on
    std::mt19937 random(3);
    for (int table = 0; table < 2000; ++table) {
        const int lastRow = static_cast<int>(random() % 6);
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(lastRow + 1), std::vector<std::string>(5));
        for (auto& line : cells)
            for (auto& cell : line) cell = pieces[random() % pieces.size()];
        if (table % 50 == 0) cells[0][random() % 5] += (table % 100 == 0) ? "\tx" : "\r\ny";
        const auto cell = [&](int row, int column) -> const std::string& {
            return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        };
        const auto copy = [&](int row, int column) { return cell(row, column); };
        const auto row = [&](int r) { return RowTexts{cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)}; };
        ASSERT_EQ(writtenGridRowsText(lastRow, row), writtenTableText(gridTableText(lastRow, copy))) << table;
    }
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

TEST(Trim, SpacesAloneOrSpacesAndTabs) {
    EXPECT_EQ(trimSpaces("  Thymus day 7 "), "Thymus day 7");
    EXPECT_EQ(trimSpaces("\t x \t"), "\t x \t");
    EXPECT_EQ(trimSpaces("   "), "");
    EXPECT_EQ(trimSpacesAndTabs("\t 0.5000 \t"), "0.5000");
    EXPECT_EQ(trimSpacesAndTabs("a \t b"), "a \t b");
    EXPECT_EQ(trimSpacesAndTabs(" \t"), "");
    EXPECT_EQ(trimSpacesAndTabs(""), "");
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

TEST(CrLfLineEnds, MakesEveryLineEndOneCrLf) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\r\r\nb", "a\r\nb"},        // text mode written over CR LF lines
        {"a\n\rb\n\r", "a\r\nb\r\n"},  // LF CR lines
        {"a\n\nb", "a\r\n\r\nb"},      // a blank line stays
        {"a\r\rb", "a\r\n\r\nb"},
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"a\r\nb\nc", "a\r\nb\r\nc"},  // a rewrite after lines that needed none
        {"a\r\n\rb", "a\r\n\r\nb"},    // a CR after a CR LF is a line end of its own
        {"a\r\n\n\rb", "a\r\n\r\nb"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(crLfLineEnds(text), expected) << ::testing::PrintToString(text);
        std::string inPlace = text;
        makeCrLfLineEnds(inPlace);
        EXPECT_EQ(inPlace, expected) << ::testing::PrintToString(text);
    }
}

}  // namespace
}  // namespace titrex
