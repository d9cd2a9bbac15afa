#pragma once

#include "comparison/comparison_entry.h"
#include "comparison/ratio_test.h"

namespace titrex {

// The test of row `row` against row `comparisonRow` (both from 1), with the
// numbers read back from their log-proportion and S.E. texts. The
// comparison row itself, a row outside the table, and a row where any of
// the four texts is not a number are not tested.
RatioTest rowRatioTest(const ComparisonTable& table, int comparisonRow, int row);

// Rewrites the five result texts of rows 1 to the last row holding text,
// testing each against `comparisonRow`. Rows not tested get empty texts,
// the comparison row always among them; a comparison row outside the table
// tests nothing. Row numbers are int, not the window's 16 bits, so a
// table of any length can be compared.
void subCompareRows(ComparisonTable& table, int comparisonRow);

}  // namespace titrex
