#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace titrex {

// Program text is UTF-8: a character is one code point, one to four bytes.

// Whether the byte continues a character rather than starting one.
constexpr bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the character that starts at byte `at`; gives its length in
// bytes, or 0 for bytes that are not valid UTF-8 there (overlong forms,
// surrogates and code points beyond U+10FFFF included).
std::size_t decodeUtf8At(std::string_view text, std::size_t at, char32_t& codePoint);

bool isValidUtf8(std::string_view text);

// The text with every byte that is not UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// Number of characters of the text.
std::size_t characterCount(std::string_view text);

// min(number of characters, limit), reading no further than it needs.
std::size_t characterCountUpTo(std::string_view text, std::size_t limit);

// Byte offset of the character `count` characters after byte `from`, or the
// end of the text when it has fewer.
std::size_t advanceCharacters(std::string_view text, std::size_t from, std::size_t count);

}  // namespace titrex
