/*
 * Writes an analysis result as a plain text report whose columns line up by counted blanks, with
 * CR LF line ends. Numbers are turned into text first; where their width varies, the gap before
 * them is then chosen from the value as printed. reportDataTable produces the data table's text,
 * and composeAnalysisReport puts an already written table unchanged at the end of the report.
 */
#include "engine/analysis_report.h"

#include <charconv>

#include "engine/number_format.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/table_text.h"
#include "engine/text_helpers.h"

namespace titrex {

namespace {

const char* const kCrLf = "\r\n";

// A count below 0 gives no blanks; cast unchecked it would ask for an enormous string.
std::string spaces(int count) { return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, ' '); }

std::string frequency(double proportion) { return "1 in " + formatGrouped(checkedDivide(1, proportion)); }

// The alignment thresholds are judged on the number as printed, so that a
// value just below 10 that rounds to 10.000 still lines up.
double printedValue(const std::string& text) { return parseDecimal(text).value_or(0); }

// The callers choose the gaps so that each label plus its gap fills 30 characters on the left and
// 21 on the right; a changed label needs its gap changed too.
std::string proportionLine(const char* label, int gap1, double proportion, const char* frequencyLabel, int gap2) {
    return std::string(label) + spaces(gap1) + formatNumber(proportion, kPattern7) + spaces(5) + frequencyLabel +
           spaces(gap2) + frequency(proportion);
}

std::string chiSquareLine(const char* label, int baseGap, double statistic, bool hasP, double p) {
    const std::string value = formatNumber(statistic, kPattern3);
    const double printed = printedValue(value);
    // Each further digit before the point takes one blank away: with a base gap of 5, 9.500 gets
    // five blanks, 12.345 four and 123.456 three, so the points line up. The Deviance label is one
    // character longer than the Pearson one, hence its base gap of 4.
    const int gap = baseGap - (printed >= 10 ? 1 : 0) - (printed >= 100 ? 1 : 0);
    return std::string(label) + spaces(gap) + value + spaces(9) + "p-value:" + spaces(13) +
           (hasP ? pValueText(p) : std::string());
}

}  // namespace

std::string reportDataTable(const GridTexts& grid, int rowCount, std::string before, std::size_t dataRowBytes) {
    // Each line: its cells, eight tabs at most and its line end; a row
    // number of ten digits at most.
    std::size_t room = 0;
    if (dataRowBytes > 0) {
        room = dataRowBytes + static_cast<std::size_t>(rowCount) * (8 + 2 + 10) + 8;
        for (const std::string_view caption : grid.rowTexts(0)) room += caption.size();
    }
    // Declared outside the lambda so that a view of it in cells[0] still holds after the lambda
    // returns. The next numbered row overwrites it, so a row's cells must be used before the next
    // row is asked for.
    char number[16];
    return writtenGridRowsText(
        rowCount,
        [&](int row) {
            RowTexts cells = grid.rowTexts(row);
            // Row 0 holds the captions and keeps its own first cell.
            if (row > 0)
                cells[0] = {number,
                            static_cast<std::size_t>(std::to_chars(number, number + sizeof number, row).ptr - number)};
            return cells;
        },
        std::move(before), room);
}

std::string pValueText(double p) { return p < 0.001 ? "< 0.001" : formatNumber(p, kPatternP); }

std::string composeAnalysisReport(const std::string& analysisName, const AnalysisResult& r, const std::string& filePath,
                                  const std::string& writtenTable) {
    std::string text;
    text.reserve(1024 + writtenTable.size());
    text += "Analysis Name: " + analysisName + kCrLf;
    // Without convergence an empty line sets the notice apart, and the figures below are still
    // written.
    if (r.converged)
        text += "Iterations:     " + std::to_string(r.passes);
    else
        text += std::string(kCrLf) + " NO CONVERGENCE after " + std::to_string(r.passes) + " iterations.";
    text += kCrLf;
    text += kCrLf;
    text += proportionLine("    Proportion:", 15, r.proportion, "Frequency:", 11) + kCrLf;
    text += proportionLine("    Proportion - 1 S.E.:", 6, r.proportionMinus1SE, "Frequency - 1 S.E.:", 2) + kCrLf;
    text +=
        proportionLine("    Proportion + 1 S.E.:", 6, r.proportionPlus1SE, "Frequency + 1 S.E.:", 2) + kCrLf + kCrLf;
    text += std::string("  95% Confidence Interval") + kCrLf;
    text += proportionLine("    Lower Proportion:", 9, r.lowerProportion95, "Lower Frequency:", 5) + kCrLf;
    text += proportionLine("    Upper Proportion:", 9, r.upperProportion95, "Upper Frequency:", 5) + kCrLf;

    const std::string logText = formatNumber(r.logProportion, kPattern5);
    const double logPrinted = printedValue(logText);
    const double logMagnitude = logPrinted < 0 ? -logPrinted : logPrinted;
    // The gap and the number together fill 17 characters up to three digits before the point:
    // 1.23456 takes 10 + 7, -12.34567 takes 8 + 9. readComparisonEntry finds the S.E. by its
    // distance from the colon, so these widths and the blanks after them must not change.
    const int k = 10 - (logPrinted < 0 ? 1 : 0) - (logMagnitude >= 10 ? 1 : 0) - (logMagnitude >= 100 ? 1 : 0);
    text += "    Log Proportion: " + spaces(k) + logText + spaces(7) + "S.E. of Log Prop.:" + spaces(3) +
            formatNumber(r.seLog, kPattern4);

    // The log proportion line is still open here, so this warning and the fit block each begin
    // with their own line end.
    if (r.precisionWarning) text += std::string(kCrLf) + kCrLf + "WARNING:  DATA IS INCONSISTENT WITH THE MODEL.";

    if (r.hasFitTests) {
        text += std::string(kCrLf) + kCrLf + "  Test for internal inconsistency in the assay" + kCrLf;
        text += chiSquareLine("    Chi-square (Pearson):", 5, r.pearsonChiSquare, r.hasPearsonP, r.pearsonP);
        text += kCrLf;
        text += chiSquareLine("    Chi-square (Deviance):", 4, r.devianceChiSquare, r.hasDevianceP, r.devianceP);
        const int n = r.rows;
        // The gap goes by the number of rows, not by the degrees of freedom printed: 10 rows give
        // seven blanks, 11 give six and 101 give five.
        text += std::string(kCrLf) + "    Degrees of Freedom:" + spaces(7 - (n > 10 ? 1 : 0) - (n > 100 ? 1 : 0)) +
                std::to_string(r.degreesOfFreedom) + kCrLf + kCrLf;
        if (r.fitWarning)
            text += std::string("WARNING:  DATA IS INCONSISTENT WITH THE MODEL. (p-value < 0.05)") + kCrLf +
                    "Recommendation: Consult a statician." + kCrLf + kCrLf;
        // Belongs to the fit block, so a report without fit tests has no END.
        text += "END";
    }
    text += kCrLf;
    text += kCrLf;
    if (!filePath.empty()) text += "Titrex Analysis File: [" + lowerCaseText(filePath) + "]" + kCrLf + kCrLf;
    text += writtenTable;
    return text;
}

}  // namespace titrex
