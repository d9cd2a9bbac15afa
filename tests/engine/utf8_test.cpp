/*
 * Holds the UTF-8 functions against tables of byte strings with known results. Decoding is paired
 * with encoding back to the same bytes, and malformed input has to fail both the decoder and the
 * validity check. The last test counts and steps through one string whose characters take one to
 * four bytes.
 */
#include "engine/utf8.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

TEST(DecodeUtf8At, ValidSequencesGiveTheirCodePointAndLength) {
    const std::pair<const char*, char32_t> cases[] = {
        {"A", 0x41},
        {"\xC3\xA9", 0xE9},
        {"\xE2\x82\xAC", 0x20AC},
        {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& [text, expected] : cases) {
        char32_t cp = 0;
        EXPECT_EQ(decodeUtf8At(text, 0, cp), std::char_traits<char>::length(text)) << text;
        EXPECT_EQ(cp, expected) << text;
        std::string encoded;
        appendUtf8(encoded, expected);
        EXPECT_EQ(encoded, text);
    }
}

TEST(DecodeUtf8At, RefusesWhatIsNotUtf8) {
    // Each string is malformed from its first byte on, since the decoding below looks only at
    // offset 0, where a length of 0 means refused.
    for (const char* bytes : {"\x80", "\xE9t\xE9", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xC3\x28"}) {
        char32_t cp = 0;
        EXPECT_EQ(decodeUtf8At(bytes, 0, cp), 0u) << testing::PrintToString(bytes);
        EXPECT_FALSE(isValidUtf8(bytes)) << testing::PrintToString(bytes);
    }
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_TRUE(isValidUtf8(""));
}

TEST(ValidUtf8, ReplacesEveryByteThatIsNotUtf8) {
    // Literals are split before b because a hex escape would take it as another digit.
    const struct {
        const char *text, *valid;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE9t\xE9", "\xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

TEST(CharacterCount, CountsCharactersNotBytes) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // five characters, eleven bytes
    EXPECT_EQ(characterCount(text), 5u);
    EXPECT_EQ(characterCountUpTo(text, 3), 3u);
    EXPECT_EQ(characterCountUpTo(text, 10), 5u);
    EXPECT_EQ(advanceCharacters(text, 0, 2), 3u);
    // Offset 3 is past the one-byte and two-byte characters; the next two take 3 + 4 bytes, giving
    // 10.
    EXPECT_EQ(advanceCharacters(text, 3, 2), 10u);
    EXPECT_EQ(advanceCharacters(text, 0, 9), text.size());
}

}  // namespace
}  // namespace titrex
