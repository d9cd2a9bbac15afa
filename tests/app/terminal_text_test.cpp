#include "app/terminal_text.h"

#include <gtest/gtest.h>

#include "app/json.h"
#include "engine/utf8.h"

namespace titrex {
namespace {

TEST(TerminalText, ControlCharactersAreEscaped) {
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        // a title change and a screen wipe, as a hostile data line holds them
        {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
        {"a\tb", "a\\tb"},
        {"line\r\n\r\nnext  one", "line next one"},  // as the message boxes' lines read
        {"\x7f\x01", "\\x7f\\x01"},
        {"\xC2\x9B" "2J", "\\u009b2J"},       // the one-character CSI
        {"abc\xE2\x80\xAE" "fed", "abc\\u202efed"},  // right-to-left override
        {"caf\xE9", "caf\\xe9"},              // not UTF-8
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    // clang-format on
    for (const auto& [text, shown] : cases) EXPECT_EQ(terminalText(text), shown);
}

TEST(TerminalText, AnOverlongTextIsCutWithItsLength) {
    const std::string cell(50'000'000, 'A');
    const std::string shown = terminalText("Invalid entry: " + cell);
    EXPECT_EQ(shown,
              "Invalid entry: " + std::string(kTerminalTextLimit - 15, 'A') + "... (cut; 50000015 characters in all)");
    EXPECT_EQ(terminalText(std::string(kTerminalTextLimit, 'x')), std::string(kTerminalTextLimit, 'x'));
}

// The cut counts what the terminal shows, so a text of characters that are
// written as escapes gives no longer a line than any other text.
TEST(TerminalText, TheCutCountsTheEscapesAsTheyAreShown) {
    std::string controls;
    for (int i = 0; i < 300; ++i) controls += "\xC2\x9B";  // CSI, six characters as \u009b
    std::string expected;
    for (int i = 0; i < 33; ++i) expected += "\\u009b";
    EXPECT_EQ(terminalText(controls), expected + "... (cut; 300 characters in all)");
    const std::string mixed = "Invalid entry: " + std::string(180, 'A') + "\x1b[2J";
    EXPECT_EQ(terminalText(mixed),
              "Invalid entry: " + std::string(180, 'A') + "\\x1b[... (cut; 199 characters in all)");
    for (const std::string& text : {controls, mixed, std::string(1000, '\x01'), std::string(1000, '\t')})
        EXPECT_LE(terminalText(text).size(), kTerminalTextLimit + 40) << terminalText(text);
}

// What a command prints, for a terminal: escaped as messages are, but with
// its TABs and line ends, and whole.
TEST(TerminalOutputText, KeepsTheLayoutAndEscapesTheRest) {
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        {"Analysis Name: \x1b]0;owned\x07\r\n1\t\t100\t\t\xC2\x9B" "2J\r\n", "Analysis Name: \\x1b]0;owned\\x07\r\n1\t\t100\t\t\\u009b2J\r\n"},
        {"[\n  {\"name\": \"\xE2\x80\xAE\\u001b\"}\n]\n", "[\n  {\"name\": \"\\u202e\\u001b\"}\n]\n"},  // JSON stays JSON
        {"caf\xC3\xA9 \xE2\x82\xAC  two blanks", "caf\xC3\xA9 \xE2\x82\xAC  two blanks"},
        {"caf\xE9\x7f", "caf\\xe9\\x7f"},
    };
    // clang-format on
    for (const auto& [text, shown] : cases) EXPECT_EQ(terminalOutputText(text), shown);
    const std::string long_(100'000, 'x');
    EXPECT_EQ(terminalOutputText(long_), long_);
}

TEST(JsonString, IsAlwaysValidUtf8) {
    EXPECT_EQ(jsonString("caf\xE9\xFF"), "\"caf\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(jsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    EXPECT_EQ(jsonString("\xC3"), "\"\xEF\xBF\xBD\"");  // a character cut short
    EXPECT_EQ(jsonString("q\"\\\x1b"), "\"q\\\"\\\\\\u001b\"");
    EXPECT_EQ(jsonString("del\x7f"), "\"del\\u007f\"");
    EXPECT_TRUE(isValidUtf8(jsonString("\xED\xA0\x80 \xF4\x90\x80\x80")));  // a surrogate, beyond U+10FFFF
}

}  // namespace
}  // namespace titrex
