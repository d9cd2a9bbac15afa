#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace titrex {

// Texts are UTF-8. Each fn routine changes the text passed to it and
// returns the same text, as the callers use the returned value.

// Removes every occurrence of the character `code` (a Unicode code point).
std::string& fnRemoveChar(std::string& text, int code);

// Replaces every occurrence of `search`, scanning left to right and never
// searching the inserted replacement again. `search` must not be empty.
std::string& fnReplaceAll(std::string& text, std::string_view search, std::string_view replacement);

// Narrows a tab pair to one tab after a cell long enough to reach past the
// next tab stop, so a doubled-tab table lines up in 8-character columns.
// Cell lengths count characters, not bytes.
std::string& fnNarrowTabPairs(std::string& text);

// Lower case of the letters of ASCII and Latin-1; other characters unchanged.
std::string lowerCaseText(std::string_view text);

// The text without the blanks (spaces) at both ends.
std::string_view trimSpaces(std::string_view text);

// The text without the blanks and TABs at both ends.
std::string_view trimSpacesAndTabs(std::string_view text);

// Every line end made CR LF, for files read and texts pasted alike. Besides
// LF, CR and CR LF, a CR CR LF is one line end (text mode written over CR LF
// lines), and so is LF CR; a CR or LF that is not part of these is a line end
// of its own, so blank lines stay blank lines. (A CR LF or LF CR text never
// holds a lone LF before a CR.)
std::string crLfLineEnds(std::string_view text);
// The same in place: a text that needs no change is not copied.
void makeCrLfLineEnds(std::string& text);

// The lines of a text with CR LF line ends; a final CR LF leaves an empty
// last line.
std::vector<std::string> textLines(const std::string& text);

constexpr bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace titrex
