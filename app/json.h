#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace titrex {

// A JSON string literal, quotes included, always valid UTF-8: each byte of
// the text that is not part of a UTF-8 character (a file name in another
// encoding, say) becomes U+FFFD, the replacement character.
std::string jsonString(std::string_view text);

// A JSON number: the shortest text that reads back as the same double;
// null for values JSON cannot hold.
std::string jsonNumber(double value);
// The same, null where there is no value.
std::string jsonNumber(const std::optional<double>& value);
// A number to so many significant digits (an estimate to the digits it
// holds), in the shortest of the fixed and the exponent forms.
std::string jsonNumber(double value, int significantDigits);

// The commands' arrays of one item a file: "[", each item (made apart, in
// its own layout) on lines of its own, "]", and the output's last line end.
std::string jsonItemArray(const std::vector<std::string>& items);

// The members of a JSON object, in one of the two layouts the commands
// print: one member a line, indented, `"key": value` (analyze), or all on
// one line, `"key":value` (compare). Each member is led by its separator,
// so that members made apart append to an object.
class JsonMembers {
public:
    // One a line at `indent` spaces; the object closes two spaces less in.
    static JsonMembers lines(int indent) { return JsonMembers(indent); }
    static JsonMembers compact() { return JsonMembers(-1); }

    JsonMembers& raw(std::string_view key, std::string_view json);
    JsonMembers& number(std::string_view key, double value) { return raw(key, jsonNumber(value)); }
    JsonMembers& integer(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
    JsonMembers& flag(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }
    JsonMembers& text(std::string_view key, std::string_view value) { return raw(key, jsonString(value)); }
    JsonMembers& null(std::string_view key) { return raw(key, "null"); }
    JsonMembers& object(std::string_view key, const JsonMembers& members) { return raw(key, members.object()); }
    // Members made apart, in this layout.
    JsonMembers& append(std::string_view members);

    // The members, each led by its separator.
    const std::string& members() const { return m_text; }
    // The object of the members.
    std::string object() const;

private:
    explicit JsonMembers(int indent) : m_indent(indent) {}

    int m_indent;  // -1 for one line
    std::string m_text;
};

}  // namespace titrex
