#pragma once

#include <string>

#include "statistics/assay_plan.h"

namespace titrex {

// A dose as the plan shows it: three significant digits, grouped from 100 up.
std::string doseText(double dose);

// A chance (or coverage) as the plan shows it: four decimals.
std::string chanceText(double chance);

// The S.E. of ln f: four decimals, "> 1000" beyond.
std::string seText(double se);

// The expected 95% interval as "1 in N (xF)": the frequency and the
// factor exp(1.96 S.E.) it lies within, ">1,000,000" beyond.
std::string intervalText(const ExpectedFigures& figures);

// The plan for people, lines ending in LF: what it was asked, the proposed
// doses and wells, what the design promises, the designs beside it, the
// two groups and the notes. Figures not yet made (the coverage while it is
// being enumerated) show as "...".
std::string planText(const AssayPlan& plan);

// Its part from what the design promises on: the figures, the designs
// beside it, the two groups and the notes.
std::string planFiguresText(const AssayPlan& plan);

// The plan as comma-separated values for a spreadsheet, lines ending in
// CR LF: a table of every design's doses and wells, an empty line, a table
// of every design's figures; numbers in full (formatGeneral), a point as
// the decimal separator.
std::string planCsv(const AssayPlan& plan);

}  // namespace titrex
