#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace titrex::testing {

// A name for a parameterised case made from a text of the case: letters
// and digits stay, a blank becomes "_", and every other character is
// spelled out between underscores, so that names are readable, distinct for
// distinct texts, and the same from build to build. A name of digits alone
// gets a prefix: bare numbers are how GoogleTest numbers unnamed cases.
inline std::string testNameFromText(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0) {
            name += c;
            continue;
        }
        switch (c) {
        case ' ': name += "_"; break;
        case '\t': name += "_tab_"; break;
        case '\r': name += "_cr_"; break;
        case '\n': name += "_lf_"; break;
        case '.': name += "_point_"; break;
        case ',': name += "_comma_"; break;
        case '-': name += "_minus_"; break;
        case '+': name += "_plus_"; break;
        case '%': name += "_percent_"; break;
        case '/': name += "_slash_"; break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            name += "_x";
            name += kHex[byte >> 4];
            name += kHex[byte & 0xF];
            name += "_";
        }
        }
    }
    if (name.find_first_not_of("0123456789") == std::string::npos) name.insert(0, "text_");
    return name;
}

}  // namespace titrex::testing
