#include "analysis/leading_number.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace titrex {

namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads forwards, skipping blanks, TABs and line feeds between characters.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}
    char peek() {
        while (m_at < m_text.size() && isSkipped(m_text[m_at])) ++m_at;
        return m_at < m_text.size() ? m_text[m_at] : '\0';
    }
    void take() { ++m_at; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

}  // namespace

bool startsWithZero(std::string_view text) {
    Reader reader(trimBlanks(text));
    if (reader.peek() == '+' || reader.peek() == '-') reader.take();  // the sign never decides zero

    std::string number;  // the digits read, without the skipped characters
    bool point = false;
    bool nonZeroDigit = false;
    // Decimal exponent of the first non-zero digit, for telling an
    // underflow from an overflow.
    long long magnitude = 0;
    long long integerDigits = 0;
    long long leadingFractionZeros = 0;
    for (char c = reader.peek(); isDigit(c) || (c == '.' && !point); c = reader.peek()) {
        reader.take();
        number.push_back(c);
        if (c == '.') {
            point = true;
        } else if (!nonZeroDigit && c == '0') {
            if (point) ++leadingFractionZeros;
        } else {
            if (!nonZeroDigit) magnitude = point ? -(leadingFractionZeros + 1) : 0;
            nonZeroDigit = true;
            if (!point) ++integerDigits;
        }
    }
    if (!nonZeroDigit) return true;  // no digits, or only zeros
    if (integerDigits > 0) magnitude = integerDigits - 1;

    const char e = reader.peek();
    if (e == 'E' || e == 'e') {
        reader.take();
        std::string exponent = "E";
        const char sign = reader.peek();
        if (sign == '+' || sign == '-') {
            reader.take();
            exponent.push_back(sign);
        }
        long long exponentValue = 0;
        bool exponentDigits = false;
        for (char c = reader.peek(); isDigit(c); c = reader.peek()) {
            reader.take();
            exponent.push_back(c);
            exponentValue = std::min(exponentValue * 10 + (c - '0'), 1'000'000'000LL);
            exponentDigits = true;
        }
        if (exponentDigits) {  // a bare E is not part of the number
            number += exponent;
            magnitude += sign == '-' ? -exponentValue : exponentValue;
        }
    }

    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) return magnitude < 0;
    return value == 0;
}

}  // namespace titrex
