/*
 * Builds the expected text of one fixed analysis report, in which only the analysis name and the
 * optional file line vary, for comparison with a report made by the program.
 */
#pragma once

#include <string>

namespace titrex::testing {

// The worked example of four rows, 24 wells each: doses 1000, 500, 250 and
// 125 with 20, 14, 8 and 4 responding wells, 1 in 586. Its report, byte for
// byte, for the analysis name and the file line given ("" for none).
inline std::string fourRowsReport(const std::string& name, const std::string& filePath = "") {
    // The figures hang together on the log scale: exp(-6.37363) is 0.0017060, and one S.E. of
    // 0.1557 below it gives exp(-6.52933), or 0.0014600, which is 1 in 685. A change to one of
    // them needs the others recomputed.
    std::string report = "Analysis Name: " + name +
                         "\r\n"
                         "Iterations:     4\r\n"
                         "\r\n"
                         "    Proportion:               0.0017060     Frequency:           1 in 586\r\n"
                         "    Proportion - 1 S.E.:      0.0014600     Frequency - 1 S.E.:  1 in 685\r\n"
                         "    Proportion + 1 S.E.:      0.0019933     Frequency + 1 S.E.:  1 in 502\r\n"
                         "\r\n"
                         "  95% Confidence Interval\r\n"
                         "    Lower Proportion:         0.0012574     Lower Frequency:     1 in 795\r\n"
                         "    Upper Proportion:         0.0023146     Upper Frequency:     1 in 432\r\n"
                         "    Log Proportion:          -6.37363       S.E. of Log Prop.:   0.1557\r\n"
                         "\r\n"
                         "  Test for internal inconsistency in the assay\r\n"
                         "    Chi-square (Pearson):     0.165         p-value:             0.9831\r\n"
                         "    Chi-square (Deviance):    0.169         p-value:             0.9824\r\n"
                         "    Degrees of Freedom:       3\r\n"
                         "\r\n"
                         "END\r\n"
                         "\r\n";
    // An empty path leaves out the line and its blank line together, so the table then follows the
    // blank line after END directly.
    if (!filePath.empty()) report += "Titrex Analysis File: [" + filePath + "]\r\n\r\n";
    // Each row ends in two tabs before an empty comment, and the last row has no line end.
    report +=
        "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
        "1\t\t1000\t\t20\t\t24\t\t\r\n"
        "2\t\t500\t\t14\t\t24\t\t\r\n"
        "3\t\t250\t\t8\t\t24\t\t\r\n"
        "4\t\t125\t\t4\t\t24\t\t";
    return report;
}

}  // namespace titrex::testing
