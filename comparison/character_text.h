#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace titrex {

// Layout widths count characters, not bytes: program text is UTF-8, and an
// 8-bit file decoded to UTF-8 keeps one character per original byte.

// Byte offset of the character `count` characters after `from`, or the end
// of the text when it has fewer.
std::size_t advanceCharacters(std::string_view text, std::size_t from, std::size_t count);

// min(number of characters, limit), reading no further than it needs.
std::size_t characterCountUpTo(std::string_view text, std::size_t limit);

// The first or last `count` characters of the text (all of it when shorter).
std::string_view firstCharacters(std::string_view text, std::size_t count);
std::string_view lastCharacters(std::string_view text, std::size_t count);

// Appends the text, then blanks up to `width` characters; a text of `width`
// characters or more is appended whole.
void appendPadded(std::string& out, std::string_view text, std::size_t width);

// The text without its leading and trailing blanks and tabs.
std::string_view trimBlanks(std::string_view text);

}  // namespace titrex
