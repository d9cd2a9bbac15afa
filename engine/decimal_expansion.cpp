#include "engine/decimal_expansion.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <fast_float/fast_float.h>

namespace titrex {

namespace {

// A whole number in base 10^9, lowest limb first: wide enough for the
// exact value of any double scaled to a whole number.
class BillionDigits {
public:
    explicit BillionDigits(std::uint64_t value) {
        do {
            m_limbs.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value > 0);
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : m_limbs) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
        while (carry > 0) {
            m_limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    void multiplyByPower(std::uint32_t base, int exponent, std::uint32_t chunk, int chunkExponent) {
        for (; exponent >= chunkExponent; exponent -= chunkExponent) multiply(chunk);
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= base;
        multiply(rest);
    }

    std::string text() const {
        std::string digits = std::to_string(m_limbs.back());
        for (std::size_t i = m_limbs.size() - 1; i-- > 0;) {
            const std::string limb = std::to_string(m_limbs[i]);
            digits.append(9 - limb.size(), '0');
            digits += limb;
        }
        return digits;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> m_limbs;
};

// |value| = digits x 10^exponent exactly; digits has no leading zero and
// is empty for zero.
struct Expansion {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Expansion expand(double value) {
    Expansion expansion;
    expansion.negative = std::signbit(value);
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(value), &binaryExponent);  // in [0.5, 1)
    if (fraction == 0) return expansion;
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact: 53 bits at most
    int power = binaryExponent - 53;
    for (; mantissa % 2 == 0; mantissa /= 2) ++power;
    BillionDigits number(mantissa);
    if (power >= 0) {
        number.multiplyByPower(2, power, 1u << 30, 30);
    } else {
        // m / 2^k = m * 5^k / 10^k
        number.multiplyByPower(5, -power, 1220703125u, 13);
        expansion.exponent = power;
    }
    expansion.digits = number.text();
    return expansion;
}

// Whether the first `keep` digits round up, judged on the digits dropped.
bool roundsUp(const std::string& digits, std::size_t keep, DecimalTie tie) {
    if (keep >= digits.size()) return false;
    if (digits[keep] != '5') return digits[keep] > '5';
    if (digits.find_first_not_of('0', keep + 1) != std::string::npos) return true;
    if (tie == DecimalTie::AwayFromZero) return true;
    return keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
}

void addOneToLastDigit(std::string& digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
        digits.insert(0, 1, '1');
    else
        ++digits[i - 1];
}

}  // namespace

std::string exactFixedText(double value, int decimals, DecimalTie tie) {
    const Expansion expansion = expand(value);
    // The whole number value * 10^decimals, rounded.
    std::string units = expansion.digits;
    const long long shift = static_cast<long long>(expansion.exponent) + decimals;
    if (shift >= 0) {
        if (!units.empty()) units.append(static_cast<std::size_t>(shift), '0');
    } else {
        const long long keep = static_cast<long long>(units.size()) + shift;
        const bool up = keep >= 0 && roundsUp(units, static_cast<std::size_t>(keep), tie);
        units.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
        if (up) addOneToLastDigit(units);
    }
    const auto fractionDigits = static_cast<std::size_t>(decimals > 0 ? decimals : 0);
    if (units.size() < fractionDigits + 1) units.insert(0, fractionDigits + 1 - units.size(), '0');
    if (fractionDigits > 0) units.insert(units.size() - fractionDigits, 1, '.');
    return expansion.negative ? "-" + units : units;
}

namespace {

// The digits of |value| rounded to `precision` significant ones (ties to
// even), and the power of ten of the first; empty digits for zero.
std::string significantDigits(const Expansion& expansion, std::size_t precision, long long& exponent) {
    std::string digits = expansion.digits;
    exponent = static_cast<long long>(digits.size()) - 1 + expansion.exponent;
    if (digits.size() > precision) {
        const bool up = roundsUp(digits, precision, DecimalTie::ToEven);
        digits.resize(precision);
        if (up) addOneToLastDigit(digits);
        if (digits.size() > precision) {  // 99.9 became 100
            digits.resize(precision);
            ++exponent;
        }
    }
    return digits;
}

// d.ddde+XX: the exponent has two digits at least.
std::string exponentForm(const std::string& sign, const std::string& digits, long long exponent) {
    const std::string rest = digits.substr(1);
    const std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
    return sign + digits[0] + (rest.empty() ? "" : "." + rest) + (exponent < 0 ? "e-" : "e+") +
           (power.size() < 2 ? "0" : "") + power;
}

// The digits written out in full, with the point where the exponent says.
std::string fixedForm(const std::string& sign, const std::string& digits, long long exponent) {
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0');
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

std::string exactGeneralText(double value, int significant) {
    const std::size_t precision = significant > 0 ? static_cast<std::size_t>(significant) : 1;
    const Expansion expansion = expand(value);
    const std::string sign = expansion.negative ? "-" : "";
    if (expansion.digits.empty()) return sign + "0";
    long long exponent = 0;
    std::string digits = significantDigits(expansion, precision, exponent);
    digits.erase(digits.find_last_not_of('0') + 1);  // the first digit is never 0
    if (exponent < -4 || exponent >= static_cast<long long>(precision)) return exponentForm(sign, digits, exponent);
    return fixedForm(sign, digits, exponent);
}

std::string exactScientificText(double value, int decimals) {
    const std::size_t precision = decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 1;
    const Expansion expansion = expand(value);
    const std::string sign = expansion.negative ? "-" : "";
    long long exponent = 0;
    std::string digits = expansion.digits.empty() ? std::string() : significantDigits(expansion, precision, exponent);
    digits.resize(precision, '0');  // the zeros the precision asks for
    return exponentForm(sign, digits, exponent);
}

std::string shortestRoundTripText(double value) {
    const Expansion expansion = expand(value);
    const std::string sign = expansion.negative ? "-" : "";
    if (expansion.digits.empty()) return sign + "0";
    // 17 significant digits tell every double from its neighbours.
    for (std::size_t precision = 1;; ++precision) {
        long long exponent = 0;
        std::string digits = significantDigits(expansion, precision, exponent);
        digits.erase(digits.find_last_not_of('0') + 1);
        const std::string scientific = exponentForm(sign, digits, exponent);
        double back = 0;
        fast_float::from_chars(scientific.data(), scientific.data() + scientific.size(), back);
        if (back != value && precision < 17) continue;
        // The shorter of the two forms, the fixed one where they are as long;
        // a whole number is written in full, as its exact value.
        const std::string fixed = exponent >= static_cast<long long>(digits.size()) - 1
                                      ? exactFixedText(value, 0)
                                      : fixedForm(sign, digits, exponent);
        return fixed.size() <= scientific.size() ? fixed : scientific;
    }
}

}  // namespace titrex
