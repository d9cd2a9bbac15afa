/*
 * Checks the text of composeAnalysisReport on results filled in by hand, so no fit takes part.
 * resultOf supplies the numbers, a test then sets the warning flags or the row count, and the
 * composed text is compared with literal lines. One suite fixes which blocks follow the
 * log-proportion line and in what order, and the last test fixes the column of the degrees of
 * freedom.
 */
#include "engine/analysis_report.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_name.h"

namespace titrex {
namespace {

// A converged result of `rows` rows with its fit block when rows >= 2;
// the numbers are those of the four-row example.
AnalysisResult resultOf(int rows) {
    AnalysisResult r;
    r.passes = 4;
    r.converged = true;
    r.rows = rows;
    r.logProportion = -6.3736298328;
    r.proportion = 0.0017060;
    r.seLog = 0.1556716326;
    r.proportionMinus1SE = 0.0014600;
    r.proportionPlus1SE = 0.0019933;
    r.lowerProportion95 = 0.0012574;
    r.upperProportion95 = 0.0023146;
    // A single row leaves no degree of freedom, so its fit fields keep their defaults; four rows
    // give 4 - 1 = 3. The chi-squares and p-values do not change with the row count, so from two
    // rows on they serve the layout only.
    r.hasFitTests = rows >= 2;
    if (r.hasFitTests) {
        r.degreesOfFreedom = rows - 1;
        r.pearsonChiSquare = 0.1647835926;
        r.devianceChiSquare = 0.1693367733;
        r.hasPearsonP = r.hasDevianceP = true;
        r.pearsonP = 0.98306;
        r.devianceP = 0.98241;
    }
    return r;
}

// The report from the log-proportion line on, up to the data table.
std::string resultTail(const AnalysisResult& r) {
    const std::string report = composeAnalysisReport("A", r, "", "TABLE");
    const std::size_t from = report.find("    Log Proportion:");
    EXPECT_NE(from, std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("TABLE")) << report;
    // The 5 drops "TABLE", the text passed in as the data table.
    return report.substr(from, report.size() - from - 5);
}

// Has no line end of its own: the block that follows brings the blank line, which lets the cases
// join the pieces freely.
const std::string kLogLine = "    Log Proportion:          -6.37363       S.E. of Log Prop.:   0.1557";
const std::string kPrecisionWarning = "\r\n\r\nWARNING:  DATA IS INCONSISTENT WITH THE MODEL.";
const std::string kFitBlockHead =
    "\r\n\r\n  Test for internal inconsistency in the assay\r\n"
    "    Chi-square (Pearson):     0.165         p-value:             0.9831\r\n"
    "    Chi-square (Deviance):    0.169         p-value:             0.9824\r\n"
    "    Degrees of Freedom:       3\r\n\r\n";
const std::string kFitWarning =
    "WARNING:  DATA IS INCONSISTENT WITH THE MODEL. (p-value < 0.05)\r\n"
    "Recommendation: Consult a statician.\r\n\r\n";

// `what` becomes the test's name through testNameFromText, so it must differ from case to case.
struct WarningCase {
    const char* what;
    int rows;
    bool precisionWarning;
    bool fitWarning;
    std::string tail;
};

class ReportWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(ReportWarnings, StandWhereTheyBelongInTheirOrder) {
    const WarningCase& c = GetParam();
    AnalysisResult r = resultOf(c.rows);
    // The flags alone decide: the fit warning is expected although resultOf sets a Pearson p-value
    // of 0.98306.
    r.precisionWarning = c.precisionWarning;
    r.fitWarning = c.fitWarning;
    EXPECT_EQ(resultTail(r), c.tail);
}

// The precision warning stands before the fit block, the fit warning after it, and END closes a
// report that has a fit block.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportWarnings,
    ::testing::Values(
        WarningCase{"one row without warning", 1, false, false, kLogLine + "\r\n\r\n"},
        WarningCase{"one row with the precision warning", 1, true, false, kLogLine + kPrecisionWarning + "\r\n\r\n"},
        WarningCase{"four rows without warning", 4, false, false, kLogLine + kFitBlockHead + "END\r\n\r\n"},
        WarningCase{"four rows with the precision warning", 4, true, false,
                    kLogLine + kPrecisionWarning + kFitBlockHead + "END\r\n\r\n"},
        WarningCase{"four rows with the fit warning", 4, false, true,
                    kLogLine + kFitBlockHead + kFitWarning + "END\r\n\r\n"},
        WarningCase{"four rows with both warnings", 4, true, true,
                    kLogLine + kPrecisionWarning + kFitBlockHead + kFitWarning + "END\r\n\r\n"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// The padding right-aligns the degrees of freedom on character 31 of the
// line: one blank less from 11 rows (10 degrees) on, another from 101.
TEST(Report, DegreesOfFreedomStayAlignedAtEveryWidth) {
    const std::pair<int, const char*> cases[] = {
        {2, "    Degrees of Freedom:       1\r\n"},   {10, "    Degrees of Freedom:       9\r\n"},
        {11, "    Degrees of Freedom:      10\r\n"},  {12, "    Degrees of Freedom:      11\r\n"},
        {100, "    Degrees of Freedom:      99\r\n"}, {101, "    Degrees of Freedom:     100\r\n"},
        {102, "    Degrees of Freedom:     101\r\n"}, {1000, "    Degrees of Freedom:     999\r\n"},
    };
    for (const auto& [rows, line] : cases) {
        const std::string report = composeAnalysisReport("A", resultOf(rows), "", "");
        // The line ends around the searched text make it match a whole line, so a surplus blank in
        // front fails too.
        EXPECT_NE(report.find(std::string("\r\n") + line + "\r\nEND"), std::string::npos) << rows << " rows:\n"
                                                                                          << report;
    }
}

}  // namespace
}  // namespace titrex
