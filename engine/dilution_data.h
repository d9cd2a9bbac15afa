#pragma once

#include <string>
#include <vector>

namespace titrex {

// One dilution: one grid row as read. Its texts stay in the grid, which
// the report's table is written from; a million rows need no second copy.
struct DilutionRow {
    double dose = 0;       // cells per well, > 0
    double responses = 0;  // whole, 0 <= responses <= tested
    double tested = 0;     // whole, >= 1
};

// The rows of one analysis in grid order (never sorted or merged): row k
// of the grid is rows[k - 1].
struct DilutionSet {
    std::string name;
    std::vector<DilutionRow> rows;
};

// Everything one analysis computes. The fit block (Pearson to fitWarning)
// exists only for two rows or more.
struct AnalysisResult {
    int passes = 0;
    bool converged = false;
    bool safeguarded = false;  // the estimate comes from the safeguarded passes
    double logProportion = 0;
    double proportion = 0;
    double seLog = 0;
    double proportionMinus1SE = 0, proportionPlus1SE = 0;
    double lowerProportion95 = 0, upperProportion95 = 0;
    int rows = 0;

    bool hasFitTests = false;
    double pearsonChiSquare = 0;
    double devianceChiSquare = 0;
    int degreesOfFreedom = 0;
    bool hasPearsonP = false, hasDevianceP = false;  // not formed for a statistic of exactly 0
    double pearsonP = 0, devianceP = 0;
    bool fitWarning = false;
    bool precisionWarning = false;
};

}  // namespace titrex
