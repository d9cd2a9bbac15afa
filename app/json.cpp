/*
 * Builds JSON as plain strings, with no tree of values in between. Text is escaped and numbers are
 * formatted by free functions, and JsonMembers strings the finished pieces together in one buffer,
 * where each member starts with a comma. The braces are added only when the object is asked for,
 * so a half-built set of members can still be appended to another.
 */
#include "app/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    // The loop header does not advance i: one-byte cases fall through to the ++i at the end, while
    // the multi-byte branch moves i itself and continues.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {  // DEL too: no raw control reaches a terminal
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
            } else {
                char32_t cp = 0;
                const std::size_t length = decodeUtf8At(text, i, cp);
                if (length == 0) {
                    out += kReplacementCharacter;  // a byte that is not UTF-8
                    ++i;
                } else {
                    out.append(text.substr(i, length));
                    i += length;
                }
                continue;
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    std::array<char, 32> buffer;
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc()) return "null";
    return std::string(buffer.data(), end);
}

std::string jsonNumber(const std::optional<double>& value) { return value ? jsonNumber(*value) : "null"; }

std::string jsonNumber(double value, int significantDigits) {
    if (!std::isfinite(value)) return "null";
    const int digits = std::clamp(significantDigits, 1, 17);
    std::array<char, 48> buffer;
    std::to_chars_result written{};
    // Zero has no logarithm, so it is given -1, which sends it to the general form below.
    const int magnitude = value == 0 ? -1 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (magnitude >= 0 && magnitude < 15) {
        // A number of one or more whole digits is written whole, its digits
        // past the significant ones rounded to 0 (1070, not 1.07e+03).
        double shown = value;
        // 1074.6 to 3 digits has magnitude 3, so unit is 10, 107.46 rounds to 107 and shown is
        // 1070. The precision is then held at 0; 12.345 to 3 digits skips this and gets one
        // decimal.
        if (digits - 1 < magnitude) {
            const double unit = std::pow(10.0, magnitude - digits + 1);
            shown = std::round(value / unit) * unit;
        }
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed,
                                std::max(0, digits - 1 - magnitude));
    } else {
        written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits);
    }
    if (written.ec != std::errc()) return "null";
    return std::string(buffer.data(), written.ptr);
}

std::string jsonItemArray(const std::vector<std::string>& items) {
    std::string json = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) json += items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    return json + "]\n";
}

// The value goes in unescaped, so it must already be valid JSON. Keys are escaped but not checked
// for duplicates.
JsonMembers& JsonMembers::raw(std::string_view key, std::string_view json) {
    m_text += ',';
    if (m_indent >= 0) {
        m_text += '\n';
        m_text.append(static_cast<std::size_t>(m_indent), ' ');
    }
    m_text += jsonString(key);
    m_text += m_indent >= 0 ? ": " : ":";
    m_text += json;
    return *this;
}

// Nothing is inserted between, so the text must bring its own leading comma, as members() gives
// it.
JsonMembers& JsonMembers::append(std::string_view members) {
    m_text += members;
    return *this;
}

std::string JsonMembers::object() const {
    std::string json = "{";
    if (!m_text.empty()) json.append(m_text, 1);  // without the first member's comma
    if (m_indent >= 0 && !m_text.empty()) {
        json += '\n';
        // Members at 4 spaces put the brace at 2; an indent below 2 puts it at the margin.
        json.append(static_cast<std::size_t>(std::max(m_indent - 2, 0)), ' ');
    }
    json += '}';
    return json;
}

}  // namespace titrex
