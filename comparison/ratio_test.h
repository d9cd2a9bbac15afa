#pragma once

#include <string>

namespace titrex {

// The outcome of testing one row against the comparison row: d = L_r - L_i
// (so the ratio is the comparison row's proportion over the row's), s its
// standard error, z = |d / s|, p the two-sided p-value, the ratio e^d and
// its 95% limits, and the five display texts. An untested row has
// tested == false, zero numbers and five empty texts.
struct RatioTest {
    bool tested = false;
    double d = 0;
    double s = 0;
    double z = 0;
    double p = 0;
    double ratio = 0;
    double lower = 0;
    double upper = 0;
    std::string differenceText;
    std::string ratioText;
    std::string intervalText;  // "lower to upper"
    std::string oneTailedText;
    std::string twoTailedText;
};

// Tests a row (L_i, S_i) against the comparison row (L_r, S_r). A log
// proportion of exactly 0 counts as no value, so the pair is not tested
// when either L is 0 or both S.E.s are 0. Nor is it when a number is not
// finite, s underflows to 0, or the ratio or a limit overflows: those have
// no display text.
RatioTest fnRatioTest(double logProportionR, double seLogR, double logProportionI, double seLogI);

}  // namespace titrex
