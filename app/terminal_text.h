#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace titrex {

// Longer messages are cut for standard error.
inline constexpr std::size_t kTerminalTextLimit = 200;

// A text for standard error, where a file's bytes must not drive the
// terminal: one line (each line break becomes a blank, runs of blanks one
// blank), control characters written as escapes ("\t", "\x1b", "\u009b"),
// and so are bytes that are not UTF-8 and the characters that reorder or
// break lines (U+2028, U+2029, the bidirectional controls). A text of more
// than kTerminalTextLimit characters keeps its first ones and a note of its
// length.
std::string terminalText(std::string_view text);

}  // namespace titrex
