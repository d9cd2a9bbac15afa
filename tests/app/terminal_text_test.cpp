#include "app/terminal_text.h"

#include <gtest/gtest.h>

#include "app/json.h"
#include "engine/utf8.h"

namespace titrex {
namespace {

TEST(TerminalText, ControlCharactersAreEscaped) {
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
    for (const auto& [text, shown] : cases) EXPECT_EQ(terminalText(text), shown);
}

TEST(TerminalText, AnOverlongTextIsCutWithItsLength) {
    const std::string cell(50'000'000, 'A');
    const std::string shown = terminalText("Invalid entry: " + cell);
    EXPECT_EQ(shown, "Invalid entry: " + std::string(kTerminalTextLimit - 15, 'A') + "... (cut; 50000015 characters in all)");
    EXPECT_EQ(terminalText(std::string(kTerminalTextLimit, 'x')), std::string(kTerminalTextLimit, 'x'));
}

TEST(JsonString, IsAlwaysValidUtf8) {
    EXPECT_EQ(jsonString("caf\xE9\xFF"), "\"caf\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_EQ(jsonString("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
    EXPECT_EQ(jsonString("\xC3"), "\"\xEF\xBF\xBD\"");  // a character cut short
    EXPECT_EQ(jsonString("q\"\\\x1b"), "\"q\\\"\\\\\\u001b\"");
    EXPECT_TRUE(isValidUtf8(jsonString("\xED\xA0\x80 \xF4\x90\x80\x80")));  // a surrogate, beyond U+10FFFF
}

}  // namespace
}  // namespace titrex
