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
// length; the cut counts the characters shown, escapes as they stand.
std::string terminalText(std::string_view text);

// A command's output (a report, a table, JSON) for standard output when it
// is a terminal: control characters escaped as terminalText escapes them,
// but TABs and line ends kept, and nothing cut. To a file or a pipe the
// output goes as its bytes stand.
std::string terminalOutputText(std::string_view text);

}  // namespace titrex
