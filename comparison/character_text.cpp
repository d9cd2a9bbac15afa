#include "comparison/character_text.h"

#include "engine/text_helpers.h"

namespace titrex {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t advanceCharacters(std::string_view text, std::size_t from, std::size_t count) {
    std::size_t i = from;
    for (; count > 0 && i < text.size(); --count) {
        ++i;
        while (i < text.size() && isContinuationByte(text[i])) ++i;
    }
    return i;
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    return text.substr(0, advanceCharacters(text, 0, count));
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    const std::size_t total = characterCount(text);
    if (total <= count) return text;
    return text.substr(advanceCharacters(text, 0, total - count));
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    const std::size_t length = characterCount(text);
    if (length < width) out.append(width - length, ' ');
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace titrex
