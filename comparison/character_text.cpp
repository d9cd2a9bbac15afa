/*
 * Cuts and pads UTF-8 text by whole characters, for columns of fixed width.
 */
#include "comparison/character_text.h"

#include "engine/utf8.h"

namespace titrex {

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    return text.substr(0, advanceCharacters(text, 0, count));
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        // Only a character's first byte counts, so the cut falls there: for the last 2 of "aéb",
        // start moves back 3 bytes.
        if (!isContinuationByte(text[start])) --count;
    }
    return text.substr(start);
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    const std::size_t length = characterCountUpTo(text, width);
    if (length < width) out.append(width - length, ' ');
}

}  // namespace titrex
