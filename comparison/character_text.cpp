#include "comparison/character_text.h"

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

std::size_t characterCountUpTo(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < limit; ++i)
        if (!isContinuationByte(text[i])) ++count;
    return count;
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        --start;
        if (!isContinuationByte(text[start])) --count;
    }
    return text.substr(start);
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
    out.append(text);
    const std::size_t length = characterCountUpTo(text, width);
    if (length < width) out.append(width - length, ' ');
}

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && isBlank(text[first])) ++first;
    while (end > first && isBlank(text[end - 1])) --end;
    return text.substr(first, end - first);
}

}  // namespace titrex
