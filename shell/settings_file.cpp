/*
 * Reads the program's settings from a text of separated values. ValueReader cuts the text into raw
 * values, small converters turn them into integers, strings or flags, and readSettingsText assigns
 * them to the fields in a fixed order. The values carry no names, so position alone gives them
 * their meaning. Reading stops at the first missing or malformed value, and the fields from there
 * on keep what the caller had put in them.
 */
#include "shell/settings_file.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "files/text_file.h"

namespace titrex {

namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Sequential reading of comma-separated values, where a line end is a
// separator too.
class ValueReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit ValueReader(std::string_view text) : m_text(text) {}

    // The next raw value, quotes removed; nothing at the end of the text.
    std::optional<std::string> next() {
        // Nothing between two commas is a value too: 1,,2 gives 1, an empty string and 2. A comma
        // at the very end of the text adds no value.
        skipSeparator();
        while (m_at < m_text.size() && isBlank(m_text[m_at])) ++m_at;
        if (m_at >= m_text.size()) return std::nullopt;
        std::string value;
        // Inside quotes, commas, blanks and line ends belong to the value. There is no escape for
        // a quote: the next one closes the value.
        if (m_text[m_at] == '"') {
            const std::size_t close = m_text.find('"', m_at + 1);
            // An unclosed quote takes the rest of the text, so the following call finds nothing
            // more.
            if (close == std::string_view::npos) {
                value = m_text.substr(m_at + 1);
                m_at = m_text.size();
                return value;
            }
            value = m_text.substr(m_at + 1, close - m_at - 1);
            m_at = close + 1;
            // Whatever follows the closing quote up to the separator is dropped.
            while (m_at < m_text.size() && m_text[m_at] != ',' && !isLineEnd(m_text[m_at])) ++m_at;
        } else {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && m_text[m_at] != ',' && !isLineEnd(m_text[m_at])) ++m_at;
            // Trailing blanks stay in an unquoted value; the number and flag converters trim them,
            // but a caption keeps them.
            value = m_text.substr(start, m_at - start);
        }
        m_started = true;
        return value;
    }

private:
    // One comma or one run of line ends separates two values; a comma
    // ending a line and the line end after it are a single separator.
    void skipSeparator() {
        // Before the first value, blank lines are skipped but a comma is not, so a text that
        // starts with a comma has an empty first value.
        if (!m_started) {
            while (m_at < m_text.size() && (isLineEnd(m_text[m_at]) || isBlank(m_text[m_at]))) ++m_at;
            return;
        }
        if (m_at < m_text.size() && m_text[m_at] == ',') {
            ++m_at;
            // Looks past blanks for a line end without moving yet. In 1,\r\n2 the comma and the
            // line end count once, giving 1 and 2; in 1,,2 the reader stops after the first comma,
            // so the empty value survives.
            std::size_t look = m_at;
            while (look < m_text.size() && isBlank(m_text[look])) ++look;
            if (look < m_text.size() && isLineEnd(m_text[look]))
                m_at = look;
            else
                return;
        }
        while (m_at < m_text.size() && (isLineEnd(m_text[m_at]) || isBlank(m_text[m_at]))) ++m_at;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_started = false;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int> readInteger16(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    const std::size_t digitsStart = text[0] == '-' ? 1 : 0;
    if (digitsStart == text.size()) return std::nullopt;
    // Digits only after an optional minus: -5 and 007 pass, while +5 and 1.5 are refused.
    for (std::size_t i = digitsStart; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long even for long long fails here; 40000 parses but is refused by the 16-bit
    // range below.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

bool sameLetters(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only the text is folded, and only the letters A to Z, so word must be given in lower
        // case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

std::optional<bool> readBoolean(std::string_view text) {
    text = trimmed(text);
    // Accepts #TRUE# as well as true. The length test keeps a single # from serving as both marks,
    // which would make size minus 2 wrap around.
    if (text.size() >= 2 && text.front() == '#' && text.back() == '#') text = text.substr(1, text.size() - 2);
    if (sameLetters(text, "true")) return true;
    if (sameLetters(text, "false")) return false;
    return std::nullopt;
}

}  // namespace

int readSettingsText(std::string_view text, AppSettings& settings) {
    ValueReader reader(text);
    int taken = 0;
    const auto integer = [&](int& field) {
        const std::optional<std::string> value = reader.next();
        if (!value) return false;
        const std::optional<int> number = readInteger16(*value);
        // A refused value has been consumed, but the field is left as it was.
        if (!number) return false;
        field = *number;
        ++taken;
        return true;
    };
    const auto string = [&](std::string& field) {
        std::optional<std::string> value = reader.next();
        if (!value) return false;
        field = std::move(*value);
        ++taken;
        return true;
    };
    const auto boolean = [&](bool& field) {
        const std::optional<std::string> value = reader.next();
        if (!value) return false;
        const std::optional<bool> flag = readBoolean(*value);
        if (!flag) return false;
        field = *flag;
        ++taken;
        return true;
    };

    // The short-circuit keeps the calls in the order of the values, top before left and height
    // before width. With 0,100,200,abc the first three fields are set, the height and all later
    // fields stay untouched, and the result is 3.
    if (!integer(settings.windowState) || !integer(settings.windowTop) || !integer(settings.windowLeft) ||
        !integer(settings.windowHeight) || !integer(settings.windowWidth))
        return taken;
    for (std::string& caption : settings.columnCaptions)
        if (!string(caption)) return taken;
    for (int& width : settings.columnWidths)
        if (!integer(width)) return taken;
    if (!integer(settings.gridHeight)) return taken;
    if (!boolean(settings.confirmInsert)) return taken;
    // Nothing follows this value, so its failure needs no separate return; it merely goes
    // uncounted. Further text is ignored.
    boolean(settings.confirmDelete);
    return taken;
}

void readSettingsFile(const std::string& folder, AppSettings& settings) {
    std::string text;
    const std::string path = folder.empty() || folder.ends_with('/') ? folder + kSettingsFileName
                                                                     : folder + "/" + kSettingsFileName;
    // A file that cannot be read leaves the settings unchanged.
    if (!readTextFile(path, text).ok()) return;
    readSettingsText(text, settings);
}

}  // namespace titrex
