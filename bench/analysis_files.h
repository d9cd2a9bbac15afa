/*
 * Makes synthetic reports whose figures follow from an index alone, so that each run works on the
 * same files. analysisReport derives a log proportion and its standard error from the index, and
 * frequencyLine prints each proportion beside its reciprocal. writeAnalysisFolder saves a numbered
 * series of these reports.
 */
#pragma once

// Analysis report files as the analysis window saves them, for the
// benchmarks of the comparison table and window.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/number_format.h"

namespace titrex::bench {

inline std::string spaces(std::size_t count) { return std::string(count, ' '); }

// The frequency is the reciprocal, so the proportion must not be 0: 0.05 reads as 1 in 20. The two
// gaps pad the labels to line up the columns.
inline std::string frequencyLine(const std::string& label, std::size_t gap, double proportion,
                                 const std::string& fLabel, std::size_t fGap) {
    return label + spaces(gap) + formatNumber(proportion, kPattern7) + spaces(5) + fLabel + spaces(fGap) + "1 in " +
           formatNumber(1 / proportion, kPatternGrouped) + "\r\n";
}

// An analysis report as the analysis window saves it, for analysis `index`.
inline std::string analysisReport(int index) {
    // For indexes from 0 the log proportion runs from -3.00 down to -9.99 and the standard error
    // from 0.05 to 0.23. As 700 and 37 share no factor, a pair of values comes back only after
    // 25900 reports.
    const double a = -3.0 - (index % 700) / 100.0;
    const double s = 0.05 + (index % 37) / 200.0;
    const double p = std::exp(a);
    std::string text = "Analysis Name: Assay " + std::to_string(index) + " spleen cells day 7\r\nIterations:     4";
    text += "\r\n\r\n" + frequencyLine("    Proportion:", 15, p, "Frequency:", 11);
    // The limits are taken on the log scale and then raised, which keeps each proportion above 0.
    text += frequencyLine("    Proportion - 1 S.E.:", 6, std::exp(a - s), "Frequency - 1 S.E.:", 2);
    text += frequencyLine("    Proportion + 1 S.E.:", 6, std::exp(a + s), "Frequency + 1 S.E.:", 2) + "\r\n";
    text += "  95% Confidence Interval\r\n";
    text += frequencyLine("    Lower Proportion:", 9, std::exp(a - 1.96 * s), "Lower Frequency:", 5);
    text += frequencyLine("    Upper Proportion:", 9, std::exp(a + 1.96 * s), "Upper Frequency:", 5);
    // One space less for a minus sign and for each further digit before the point: -3.00 gets 9
    // spaces, which keeps the number's right edge in place.
    const std::size_t k = 10 - (a < 0 ? 1 : 0) - (std::fabs(a) >= 10 ? 1 : 0) - (std::fabs(a) >= 100 ? 1 : 0);
    text += "    Log Proportion: " + spaces(k) + formatNumber(a, kPattern5) + spaces(7) +
            "S.E. of Log Prop.:" + spaces(3) + formatNumber(s, kPattern4);
    // The tests and the data rows are the same in each report and are not computed from the values
    // above.
    text +=
        "\r\n\r\n  Test for internal inconsistency in the assay\r\n"
        "    Chi-square (Pearson):    1.234         p-value:             0.5392\r\n"
        "    Chi-square (Deviance):   1.301         p-value:             0.5218\r\n"
        "    Degrees of Freedom:      2\r\n\r\nEND\r\n\r\n";
    text +=
        "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
        "1\t\t1000\t\t5\t\t24\t\t\r\n2\t\t3000\t\t12\t\t24\t\t\r\n3\t\t10000\t\t20\t\t24\t\tpilot\r\n";
    return text;
}

inline void writeAnalysisFolder(const std::string& folder, int count) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        // Files of the same name are overwritten, but those left by an earlier, larger count stay
        // in the folder.
        std::ofstream file(folder + "/assay-" + std::to_string(i) + ".txa", std::ios::binary);
        file << analysisReport(i);
    }
}

}  // namespace titrex::bench
