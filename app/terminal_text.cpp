#include "app/terminal_text.h"

#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

void appendCodePointEscape(std::string& out, char32_t cp) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
}

// C1 controls, line and paragraph separators, and the bidirectional
// embeddings, overrides and isolates.
bool isHiddenControl(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

// The character at `at` (`length` bytes, 0 for a byte that is not UTF-8),
// escaped when it is one a terminal would act on.
void appendEscaped(std::string& out, std::string_view text, std::size_t at, std::size_t length, char32_t cp) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\t')
        out += "\\t";
    else if (length == 0 || cp < 0x20 || cp == 0x7F)
        appendByteEscape(out, byte);
    else if (isHiddenControl(cp))
        appendCodePointEscape(out, cp);
    else
        out.append(text.substr(at, length));
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    std::size_t shown = 0;  // characters of the text written, escapes as they stand
    std::size_t total = 0;  // characters of the text, a stray byte counting as one
    bool cut = false;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++total) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8At(text, i, cp);
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t at = i;
        i += length == 0 ? 1 : length;
        if (cut) continue;  // only counted from here on
        piece.clear();
        if (byte == '\r' || byte == '\n' || byte == ' ') {
            if (!out.empty() && out.back() == ' ') continue;
            piece.push_back(' ');
        } else {
            appendEscaped(piece, text, at, length, cp);
        }
        // The cut counts what the terminal shows: an escape by its characters.
        const std::size_t width = characterCount(piece);
        if (shown + width > kTerminalTextLimit) {
            cut = true;
            continue;
        }
        out += piece;
        shown += width;
    }
    if (cut) out += "... (cut; " + std::to_string(total) + " characters in all)";
    return out;
}

std::string terminalOutputText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const std::size_t length = decodeUtf8At(text, i, cp);
        const char c = text[i];
        if (c == '\t' || c == '\r' || c == '\n')
            out += c;
        else
            appendEscaped(out, text, i, length, cp);
        i += length == 0 ? 1 : length;
    }
    return out;
}

}  // namespace titrex
