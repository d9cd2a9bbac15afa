#include "engine/text_helpers.h"

#include <algorithm>
#include <cstring>

#include "engine/utf8.h"

namespace titrex {

std::string lowerCaseText(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '\xC3' && i + 1 < out.size()) {
            // U+00C0..U+00DE (but the multiplication sign U+00D7) are 0xC3 0x80..0x9E.
            char& next = out[i + 1];
            const auto b = static_cast<unsigned char>(next);
            if (b >= 0x80 && b <= 0x9E && b != 0x97) next = static_cast<char>(b + 0x20);
            ++i;
        }
    }
    return out;
}

namespace {

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string_view trimSpaces(std::string_view text) { return trimmed(text, " "); }

std::string_view trimSpacesAndTabs(std::string_view text) { return trimmed(text, " \t"); }

std::string& fnRemoveChar(std::string& text, int code) {
    if (code < 0 || code > 0xFFFF) return text;
    if (code < 0x80) {
        std::erase(text, static_cast<char>(code));
        return text;
    }
    std::string encoded;
    appendUtf8(encoded, static_cast<char32_t>(code));
    return fnReplaceAll(text, encoded, "");
}

std::string& fnReplaceAll(std::string& text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return text;
    std::size_t found = text.find(search);
    if (found == std::string::npos) return text;
    // One pass into a new text: each occurrence costs its own length, not a
    // rebuild of everything after it.
    std::string result;
    if (search.size() == 1) {
        // The common case of one character (tabs, commas): count, then copy
        // byte by byte into a text of the final size.
        const char target = search[0];
        const auto count = static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(found),
                                                                text.end(), target));
        result.resize(text.size() - count + count * replacement.size());
        char* out = result.data();
        std::memcpy(out, text.data(), found);
        out += found;
        for (std::size_t i = found; i < text.size(); ++i) {
            const char c = text[i];
            if (c == target) {
                for (char r : replacement) *out++ = r;
            } else {
                *out++ = c;
            }
        }
        text.swap(result);
        return text;
    }
    result.reserve(text.size());
    std::size_t from = 0;
    while (found != std::string::npos) {
        result.append(text, from, found - from);
        result.append(replacement);
        from = found + search.size();
        found = text.find(search, from);
    }
    result.append(text, from, std::string::npos);
    text.swap(result);
    return text;
}

namespace {

// Runs the narrowing over `text` into `out`. With `ascii` every byte is a
// character, so positions are byte offsets and need no counting.
template <bool ascii>
char* narrowTabPairs(const char* in, std::size_t size, char* out) {
    long long charPos = 0;     // position of the current byte in the original text
    long long deleted = 0;     // tabs removed so far
    long long ref = 1;         // in positions of the shrinking text
    long long lineStart = -1;  // original position after the last CR LF since the previous pair
    bool firstPair = true;
    char previous = '\0';  // in[i - 1] as it was; writing in place may have overwritten it
    for (std::size_t i = 0; i < size; previous = in[i], ++i) {
        const char c = in[i];
        if constexpr (ascii) {
            charPos = static_cast<long long>(i) + 1;
        } else {
            charPos += isContinuationByte(c) ? 0 : 1;
        }
        *out = c;
        if (c > '\n' || c < '\t') {  // neither tab nor line feed
            ++out;
            continue;
        }
        if (c == '\t' && i + 1 < size && in[i + 1] == '\t') {
            const long long pairPos = charPos - deleted;
            if (!firstPair && lineStart >= 0) ref = lineStart - deleted;
            firstPair = false;
            lineStart = -1;
            if (pairPos - ref > 9) {
                ++deleted;
                ref = pairPos - 1;
                continue;  // the first tab of the pair is not kept
            }
            ref = pairPos;
        } else if (c == '\n' && previous == '\r') {
            lineStart = charPos + 1;
        }
        ++out;
    }
    return out;
}

}  // namespace

std::string& fnNarrowTabPairs(std::string& text) {
    // The rule works on 1-based character positions of the text as it
    // shrinks: P is a pair's first tab, ref the reference point; a pair
    // more than 9 positions past ref loses its first tab. Deletions only
    // happen at the current pair, so one left-to-right pass over the
    // original text, counting deletions, gives the same positions; and as
    // the text only shrinks, the pass can write over it in place.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    char* begin = text.data();
    char* end = ascii ? narrowTabPairs<true>(begin, text.size(), begin)
                      : narrowTabPairs<false>(begin, text.size(), begin);
    text.resize(static_cast<std::size_t>(end - begin));
    return text;
}

std::string crLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < size && text[i + 1] == '\n')
                ++i;
            else if (i + 2 < size && text[i + 1] == '\r' && text[i + 2] == '\n')
                i += 2;
        } else if (c == '\n') {
            out += "\r\n";
            if (i + 1 < size && text[i + 1] == '\r') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

}  // namespace titrex
