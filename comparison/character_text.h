#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace titrex {

// Layout widths count characters, not bytes: program text is UTF-8, and an
// 8-bit file decoded to UTF-8 keeps one character per original byte.

// The first or last `count` characters of the text (all of it when shorter).
std::string_view firstCharacters(std::string_view text, std::size_t count);
std::string_view lastCharacters(std::string_view text, std::size_t count);

// Appends the text, then blanks up to `width` characters; a text of `width`
// characters or more is appended whole.
void appendPadded(std::string& out, std::string_view text, std::size_t width);

}  // namespace titrex
