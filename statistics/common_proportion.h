#pragma once

#include <span>
#include <vector>

#include "engine/likelihood_maximum.h"

namespace titrex {

// What an analysis's wells hold, for the tests that compare analyses: the
// data the fit refuses (no well, or every well, responded) still have a
// likelihood with a supremum, which the tests take.
enum class WellOutcomes { kMixed, kNoResponses, kAllResponding };

WellOutcomes wellOutcomes(std::span<const WeightedRow> rows);

// The maximum of one analysis's single-hit likelihood over every f (f > 1
// too), as R's glm and statmod's elda fit the group model: for mixed wells
// singleHitMaximum carried on past a = 0 where the data put it there; for
// no responses the supremum 0 as f -> 0 (a = -inf), for every well
// responding 0 as f -> inf (a = +inf). `fisher` is the expected
// information in a there (0 at the ends of the line).
struct GroupMaximum {
    WellOutcomes outcomes = WellOutcomes::kMixed;
    double a = 0;
    double value = 0;
    double fisher = 0;
};

GroupMaximum groupMaximum(std::span<const WeightedRow> rows);

// The maximum over every f of one proportion for all the rows together
// (rows of several analyses, as totalsByDose of all of them), which must
// hold both responding and non-responding wells; `starts` are where the
// search may begin (the analyses' own maxima, those of a <= 0 the nearest).
Likelihood commonMaximum(std::span<const WeightedRow> rows, std::span<const double> starts);

// Whether several analyses share one proportion: the likelihood-ratio
// chi-square of one common f for all their rows against an f of their own
// for each, on k - 1 degrees of freedom. Not testable with fewer than two
// analyses, or where no well of any responded or every well of all did
// (one f then fits every analysis as well as its own: there is nothing to
// test).
struct CommonProportionTest {
    bool testable = false;
    double chiSquare = 0;
    int degreesOfFreedom = 0;
    double p = 1;
};

// Each analysis as its rows (totalsByDose). The maxima are over every f,
// f > 1 too, as a test of maxima needs (the fits of R's glm and elda), and
// an analysis the fit refuses takes its supremum (groupMaximum).
CommonProportionTest testCommonProportion(std::span<const std::vector<WeightedRow>> analyses);

}  // namespace titrex
