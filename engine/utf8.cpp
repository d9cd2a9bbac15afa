/*
 * Encodes, decodes, checks and counts UTF-8 text held as plain bytes. Decoding is strict and sits
 * in one function, on which both validation and repair rest, so they agree on what is valid.
 * Counting and stepping only tell continuation bytes from the others and do not validate, so their
 * results are true character counts only for valid text.
 */
#include "engine/utf8.h"

#include <cstdint>
#include <cstring>

namespace titrex {

// The lead byte carries the length mark and the top bits, each later byte six more: U+00E9 becomes
// 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t codePoint) {
    const char32_t cp = codePoint;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// `at` must lie inside the text, as its byte is read unchecked. On a 0 return `codePoint` keeps
// its old value.
std::size_t decodeUtf8At(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, smallest = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, smallest = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const char c = text[at + k];
        if (!isContinuationByte(c)) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(c) & 0x3F);
    }
    // Catches overlong forms: 0xC1 0x81 decodes to 0x41, below the 0x80 that two bytes must reach.
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

bool isValidUtf8(std::string_view text) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Most text is ASCII: eight bytes at a time while it is.
        std::uint64_t word;
        if (i + sizeof word <= text.size()) {
            std::memcpy(&word, text.data() + i, sizeof word);
            // Tests the top bit of all eight bytes at once, so byte order does not matter. A word
            // with any bit set falls through to decode one character.
            if ((word & 0x8080808080808080ull) == 0) {
                i += sizeof word;
                continue;
            }
        }
        const std::size_t length = decodeUtf8At(text, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if (!isContinuationByte(c)) ++count;
    return count;
}

std::size_t characterCountUpTo(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < limit; ++i)
        if (!isContinuationByte(text[i])) ++count;
    return count;
}

std::size_t advanceCharacters(std::string_view text, std::size_t from, std::size_t count) {
    std::size_t i = from;
    // A `from` inside a character spends one count on reaching the next character's start.
    for (; count > 0 && i < text.size(); --count) {
        ++i;
        while (i < text.size() && isContinuationByte(text[i])) ++i;
    }
    return i;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8At(text, i, codePoint);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a character after a broken sequence survives: 0xE2 0x82 0x41
            // gives two U+FFFD and then "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace titrex
