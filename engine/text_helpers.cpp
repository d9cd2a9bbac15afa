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
        const auto count =
            static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(found), text.end(), target));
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

namespace {

// The text with crLfLineEnds's rule applied, into `out`; false, with `out`
// untouched, when every line end already is a CR LF of its own.
bool rewriteLineEnds(std::string_view text, std::string& out) {
    const std::size_t size = text.size();
    const auto find = [&](char c, std::size_t from) {
        const void* at = from < size ? std::memchr(text.data() + from, c, size - from) : nullptr;
        return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : size;
    };
    bool rewritten = false;
    std::size_t copied = 0;  // the text before it is in `out`
    std::size_t nextCr = find('\r', 0), nextLf = find('\n', 0);
    for (;;) {
        const std::size_t at = std::min(nextCr, nextLf);
        if (at == size) break;
        std::size_t end = at + 2;  // past the line end
        if (text[at] != '\r' || at + 1 == size || text[at + 1] != '\n') {
            if (!rewritten) out.reserve(size + size / 32);
            rewritten = true;
            out.append(text, copied, at - copied);
            out += "\r\n";
            if (text[at] == '\r')
                end = at + 2 < size && text[at + 1] == '\r' && text[at + 2] == '\n' ? at + 3 : at + 1;
            else
                end = at + 1 < size && text[at + 1] == '\r' ? at + 2 : at + 1;
            copied = end;
        }
        if (nextCr < end) nextCr = find('\r', end);
        if (nextLf < end) nextLf = find('\n', end);
    }
    if (rewritten) out.append(text, copied, size - copied);
    return rewritten;
}

}  // namespace

std::string crLfLineEnds(std::string_view text) {
    std::string out;
    return rewriteLineEnds(text, out) ? out : std::string(text);
}

void makeCrLfLineEnds(std::string& text) {
    std::string out;
    if (rewriteLineEnds(text, out)) text = std::move(out);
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
