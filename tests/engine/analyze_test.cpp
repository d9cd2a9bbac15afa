#include "engine/analyze.h"

#include <gtest/gtest.h>

#include "support/four_row_example.h"
#include "support/test_name.h"
#include "typed_analysis.h"

namespace titrex {
namespace {

using Rows = std::vector<std::vector<std::string>>;

using Analysis = TypedAnalysis;

// The cells of a row are dose, responses and number tested; a fourth cell, where given, is the
// comment.
const Rows kFourRows = {{"1000", "20", "24"}, {"500", "14", "24"}, {"250", "8", "24"}, {"125", "4", "24"}};

TEST(Analyze, OneRowGivesTheWholeReport) {
    Analysis analysis({{"100", "12", "24"}});
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    EXPECT_TRUE(outcome.fitEntered);
    EXPECT_FALSE(outcome.refusal);
    EXPECT_FALSE(outcome.report->nameMissing);
    // With 12 of 24 the proportion is -ln(1 - 0.5) / 100 = 0.0069315, and its reciprocal 144.27
    // prints as 1 in 144. The limits are taken on the log scale: one S.E. of 0.2945 down gives
    // 0.0069315 * exp(-0.2945) = 0.0051633. A single row has no fit block, so the table follows
    // the log-proportion line after one blank line.
    EXPECT_EQ(outcome.report->text,
              "Analysis Name: A\r\n"
              "Iterations:     1\r\n"
              "\r\n"
              "    Proportion:               0.0069315     Frequency:           1 in 144\r\n"
              "    Proportion - 1 S.E.:      0.0051633     Frequency - 1 S.E.:  1 in 194\r\n"
              "    Proportion + 1 S.E.:      0.0093051     Frequency + 1 S.E.:  1 in 107\r\n"
              "\r\n"
              "  95% Confidence Interval\r\n"
              "    Lower Proportion:         0.0038918     Lower Frequency:     1 in 257\r\n"
              "    Upper Proportion:         0.0123452     Upper Frequency:     1 in 81\r\n"
              "    Log Proportion:          -4.97168       S.E. of Log Prop.:   0.2945\r\n"
              "\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
              "1\t\t100\t\t12\t\t24\t\t");
    // A fit that converges within the first passes never puts the question.
    EXPECT_TRUE(analysis.asked.empty());
}

// Reference values: R's glm, binomial family with cloglog link and offset
// log(dose), fitted to 1e-14.
TEST(Analyze, FourRowsWithFitTests) {
    Analysis analysis(kFourRows);
    // Typed in mixed case because the report is expected to show the path in lower case.
    analysis.filePath = "/Data/Spleen A.txa";
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    const AnalysisResult* result = &outcome.report->result;
    EXPECT_EQ(result->passes, 4);
    EXPECT_TRUE(result->converged);
    EXPECT_NEAR(result->logProportion, -6.3736298328, 1e-8);
    EXPECT_NEAR(result->seLog, 0.1556716326, 1e-8);
    EXPECT_NEAR(result->pearsonChiSquare, 0.1647835926, 1e-6);
    EXPECT_NEAR(result->devianceChiSquare, 0.1693367733, 1e-6);
    EXPECT_EQ(outcome.report->text, testing::fourRowsReport("A", "/data/spleen a.txa"));
}

// Drops the line with the number of iterations, so that a comparison does not depend on the pass
// count. The first line end goes with it and the second stays: "a\r\nb\r\nc" becomes "a\r\nc". A
// text with fewer than two line ends makes substr throw.
std::string withoutSecondLine(const std::string& text) {
    const std::size_t first = text.find("\r\n");
    const std::size_t second = text.find("\r\n", first + 2);
    return text.substr(0, first) + text.substr(second);
}

TEST(Analyze, ZeroAndFullRowsAmongOthers) {
    // The first row has only responses and the last has none, yet both count: five rows give 4
    // degrees of freedom. Frequencies get thousands separators, while the table repeats the doses
    // as typed, and a row without a comment still ends in its tabs.
    Analysis analysis({{"30000", "24", "24"},
                       {"10000", "18", "24"},
                       {"3000", "6", "24"},
                       {"1000", "3", "24"},
                       {"300", "0", "24", "blank control"}},
                      "Thymus");
    EXPECT_EQ(withoutSecondLine(analysis.report()),
              "Analysis Name: Thymus\r\n"
              "\r\n"
              "    Proportion:               0.0001297     Frequency:           1 in 7,709\r\n"
              "    Proportion - 1 S.E.:      0.0001093     Frequency - 1 S.E.:  1 in 9,146\r\n"
              "    Proportion + 1 S.E.:      0.0001539     Frequency + 1 S.E.:  1 in 6,498\r\n"
              "\r\n"
              "  95% Confidence Interval\r\n"
              "    Lower Proportion:         0.0000928     Lower Frequency:     1 in 10,777\r\n"
              "    Upper Proportion:         0.0001813     Upper Frequency:     1 in 5,515\r\n"
              "    Log Proportion:          -8.95016       S.E. of Log Prop.:   0.1709\r\n"
              "\r\n"
              "  Test for internal inconsistency in the assay\r\n"
              "    Chi-square (Pearson):     2.096         p-value:             0.7181\r\n"
              "    Chi-square (Deviance):    3.529         p-value:             0.4734\r\n"
              "    Degrees of Freedom:       4\r\n"
              "\r\n"
              "END\r\n"
              "\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
              "1\t\t30000\t\t24\t\t24\t\t\r\n"
              "2\t\t10000\t\t18\t\t24\t\t\r\n"
              "3\t\t3000\t\t6\t\t24\t\t\r\n"
              "4\t\t1000\t\t3\t\t24\t\t\r\n"
              "5\t\t300\t\t0\t\t24\t\tblank control");
}

// The report from the log-proportion line to the data table.
std::string resultTail(const std::string& report) {
    const std::size_t from = report.find("    Log Proportion:");
    const std::size_t to = report.find("Row\t\tDose");
    // Returns the whole text instead of failing here, so that the caller's comparison shows what
    // came in place of a report.
    if (from == std::string::npos || to == std::string::npos) return "no report: " + report;
    return report.substr(from, to - from);
}

// The fixed lines of the report's warnings and fit block.
const std::string kPrecisionWarning = "WARNING:  DATA IS INCONSISTENT WITH THE MODEL.\r\n\r\n";
const std::string kFitTestsHeading = "  Test for internal inconsistency in the assay\r\n";
const std::string kFitWarning =
    "WARNING:  DATA IS INCONSISTENT WITH THE MODEL. (p-value < 0.05)\r\n"
    "Recommendation: Consult a statician.\r\n\r\n";
// Closes a report that has fit tests; it comes after the fit warning, if there is one.
const std::string kEnd = "END\r\n\r\n";

struct WarningData {
    const char* what;
    Rows rows;
    std::string tail;
};

class WarningsOfData : public ::testing::TestWithParam<WarningData> {};

// Reference values: the maximum of the likelihood found by bisection on
// its score, and the statistics and exact chi-square tails evaluated there
// (Python, independent of this program).
TEST_P(WarningsOfData, StandInTheReportInTheirOrder) {
    Analysis analysis(GetParam().rows);
    EXPECT_EQ(resultTail(analysis.report()), GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(
    Data, WarningsOfData,
    ::testing::Values(WarningData{"precision warning of one row",
                                  {{"0.8", "12", "24"}},
                                  "    Log Proportion:          -0.14337       S.E. of Log Prop.:   0.2945\r\n\r\n" +
                                      kPrecisionWarning},
                      WarningData{"precision warning before the fit tests",
                                  {{"0.8", "12", "24"}, {"1.6", "19", "24"}},
                                  "    Log Proportion:          -0.07391       S.E. of Log Prop.:   0.1906\r\n\r\n" +
                                      kPrecisionWarning + kFitTestsHeading +
                                      "    Chi-square (Pearson):     0.101         p-value:             0.7506\r\n"
                                      "    Chi-square (Deviance):    0.102         p-value:             0.7497\r\n"
                                      "    Degrees of Freedom:       1\r\n\r\n" +
                                      kEnd},
                      WarningData{"fit warning alone",
                                  {{"1000", "22", "24"}, {"500", "4", "24"}, {"250", "12", "24"}, {"125", "1", "24"}},
                                  "    Log Proportion:          -6.60568       S.E. of Log Prop.:   0.1639\r\n\r\n" +
                                      kFitTestsHeading +
                                      "    Chi-square (Pearson):    21.673         p-value:             < 0.001\r\n"
                                      "    Chi-square (Deviance):   23.909         p-value:             < 0.001\r\n"
                                      "    Degrees of Freedom:       3\r\n\r\n" +
                                      kFitWarning + kEnd},
                      WarningData{"both warnings",
                                  {{"0.8", "20", "24"}, {"0.4", "2", "24"}, {"1.6", "14", "24"}, {"0.2", "6", "24"}},
                                  "    Log Proportion:          -0.14026       S.E. of Log Prop.:   0.1628\r\n\r\n" +
                                      kPrecisionWarning + kFitTestsHeading +
                                      "    Chi-square (Pearson):    20.792         p-value:             < 0.001\r\n"
                                      "    Chi-square (Deviance):   22.521         p-value:             < 0.001\r\n"
                                      "    Degrees of Freedom:       3\r\n\r\n" +
                                      kFitWarning + kEnd},
                      // The two p-values on either side of 0.05: the Pearson one decides.
                      WarningData{"Pearson below and deviance above the threshold warn",
                                  {{"50", "11", "24"}, {"100", "16", "24"}, {"200", "21", "24"}, {"400", "21", "24"}},
                                  "    Log Proportion:          -4.73159       S.E. of Log Prop.:   0.1473\r\n\r\n" +
                                      kFitTestsHeading +
                                      "    Chi-square (Pearson):     9.768         p-value:             0.0206\r\n"
                                      "    Chi-square (Deviance):    6.434         p-value:             0.0923\r\n"
                                      "    Degrees of Freedom:       3\r\n\r\n" +
                                      kFitWarning + kEnd},
                      WarningData{"deviance below and Pearson above the threshold do not warn",
                                  {{"1000", "10", "24"}, {"2000", "13", "24"}, {"4000", "24", "24"}},
                                  "    Log Proportion:          -7.46712       S.E. of Log Prop.:   0.1600\r\n\r\n" +
                                      kFitTestsHeading +
                                      "    Chi-square (Pearson):     4.901         p-value:             0.0863\r\n"
                                      "    Chi-square (Deviance):    7.206         p-value:             0.0272\r\n"
                                      "    Degrees of Freedom:       2\r\n\r\n" +
                                      kEnd}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(Analyze, SpacesInsideNumbersAreDroppedButKeptInTheTable) {
    Analysis analysis({{"1 000", " 2 0 ", "24"}, {"500", "14", "2 4", "a rather long comment"}});
    // The searched text holds the cells with their blanks as typed, although the first row is
    // computed as 1000, 20 and 24.
    EXPECT_NE(analysis.report().find("1\t\t1 000\t\t 2 0 \t\t24\t\t\r\n2\t\t500\t\t14\t\t2 4\t\ta rather long comment"),
              std::string::npos);
}

TEST(Analyze, AMissingNameIsRemindedOfAfterTheReport) {
    Analysis analysis({{"100", "12", "24"}}, "");
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    // An empty name does not refuse the analysis: the flag is set beside a complete report whose
    // first line has nothing after the colon.
    EXPECT_TRUE(outcome.report->nameMissing);
    EXPECT_TRUE(outcome.report->text.starts_with("Analysis Name: \r\nIterations:     1"));
}

struct RefusalCase {
    const char* what;
    Rows rows;
    const char* text;
    const char* title;
    // Both count from 1; column 1 is the dose, 2 the responses and 3 the number tested.
    int row, column;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, NamesTheValueAndTheCell) {
    const RefusalCase& c = GetParam();
    // The analysis is a temporary that is gone after this statement, so the outcome must not refer
    // back into it.
    const AnalysisOutcome outcome = Analysis(c.rows).run();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_FALSE(outcome.report);
    EXPECT_FALSE(outcome.fitEntered);
    const AnalysisRefusal& refusal = *outcome.refusal;
    EXPECT_EQ(refusal.text, c.text);
    EXPECT_EQ(refusal.title, c.title);
    EXPECT_EQ(refusal.style, 48);
    EXPECT_EQ(refusal.cell, (GridCell{c.row, c.column}));
    // A failed check differs from a failed conversion, which uses Grid as its focus and clears the
    // results.
    EXPECT_EQ(refusal.focus, RefusalFocus::ThroughNameToGrid);
    EXPECT_FALSE(refusal.clearsResults);  // the pane keeps what it showed
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Refusal,
    ::testing::Values(
        RefusalCase{"zero dose", {{"0", "3", "24"}}, "Invalid Dose: 0", "INVALID DOSE", 1, 1},
        RefusalCase{"tiny negative dose", {{"-0.00001", "3", "24"}}, "Invalid Dose: -1E-05", "INVALID DOSE", 1, 1},
        RefusalCase{"written zero", {{"100", "0.0", "24"}}, "Invalid Responses:  Empty", "INVALID RESPONSES", 1, 2},
        RefusalCase{"double zero", {{"100", "00", "24"}}, "Invalid Responses:  Empty", "INVALID RESPONSES", 1, 2},
        RefusalCase{"negative", {{"100", "-3", "24"}}, "Invalid Responses:  Empty", "INVALID RESPONSES", 1, 2},
        RefusalCase{"fractional responses",
                    {{"100", "2.5", "24"}},
                    "The values for Responses and Tested must be integers",
                    "INVALID RESPONSES",
                    1,
                    2},
        RefusalCase{"zero tested", {{"100", "2", "0"}}, "Invalid Number Tested: 0", "INVALID NUMBER TESTED", 1, 3},
        RefusalCase{"fractional tested",
                    {{"100", "2", "2.5"}},
                    "The values for Responses and Tested must be integers",
                    "INVALID NUMBER TESTED",
                    1,
                    3},
        RefusalCase{"more responses than tested",
                    {{"100", "5", "4"}},
                    "Responses is greater than Number Tested:\r\n\r\n5 > 4",
                    "INVALID RESPONSES/NUMBER TESTED",
                    1,
                    2},
        // counts beyond 32 bits read as their own values, not wrapped
        RefusalCase{"counts either side of two to the 32",
                    {{"100", "4294967296", "4294967295"}},
                    "Responses is greater than Number Tested:\r\n\r\n4294967296 > 4294967295",
                    "INVALID RESPONSES/NUMBER TESTED",
                    1,
                    2},
        RefusalCase{"ten digit counts",
                    {{"100", "9999999999", "9999999998"}},
                    "Responses is greater than Number Tested:\r\n\r\n9999999999 > 9999999998",
                    "INVALID RESPONSES/NUMBER TESTED",
                    1,
                    2},
        RefusalCase{"first failing row wins",
                    {{"100", "3", "24"}, {"-1", "3", "24"}, {"100", "3", "0"}},
                    "Invalid Dose: -1",
                    "INVALID DOSE",
                    2,
                    1},
        RefusalCase{
            "checks within a row go in order", {{"-2.5", "-3", "0"}}, "Invalid Dose: -2.5", "INVALID DOSE", 1, 1}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// A zero with spaces around it is the typed zero once they are stripped:
// the rows are read, and refused only as a whole for having no responses.
TEST(Analyze, AZeroWithSpacesIsZeroResponses) {
    const AnalysisOutcome outcome = Analysis({{"100", " 0", "24"}, {"200", "0 ", "24"}}).run();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->text, "Data with no Responses cannot be analyzed.");
}

TEST(Analyze, WholenessHasATolerance) {
    // Both values miss a whole number by 1e-11 and are accepted, while 2.5 is refused in the cases
    // above.
    EXPECT_TRUE(Analysis({{"100", "3.00000000001", "24"}, {"200", "6", "23.99999999999"}}).run().report);
}

// A refusal that takes the user nowhere and leaves the results pane alone.
void expectPlainRefusal(const AnalysisOutcome& outcome, const std::string& text, const std::string& title) {
    // ASSERT leaves only this helper, not the calling test, but it does keep the lines below from
    // reading an empty refusal.
    ASSERT_TRUE(outcome.refusal) << text;
    EXPECT_EQ(outcome.refusal->text, text);
    EXPECT_EQ(outcome.refusal->title, title);
    EXPECT_EQ(outcome.refusal->style, 48);
    EXPECT_FALSE(outcome.refusal->cell) << text;
    EXPECT_EQ(outcome.refusal->focus, RefusalFocus::Stays) << text;
    EXPECT_FALSE(outcome.refusal->clearsResults) << text;
    EXPECT_FALSE(outcome.fitEntered) << text;
}

TEST(Analyze, EmptyGridSaysSoAndNothingElse) {
    expectPlainRefusal(Analysis({}).run(), "No data to analyze.", "NO DATA TO ANALYZE");
}

TEST(Analyze, ConversionFailureSelectsTheCellAndResetsTheResults) {
    // Row 2 is empty; every row is read before any is checked, so the dose
    // of row 1 is never reported.
    const AnalysisOutcome outcome = Analysis({{"-1", "3", "24"}, {}, {"100", "3", "24"}}).run();
    ASSERT_TRUE(outcome.refusal);
    // Nothing follows the colon because the failing cell is itself empty.
    EXPECT_EQ(outcome.refusal->text, "Invalid entry: ");
    EXPECT_EQ(outcome.refusal->title, "INVALID ENTRY");
    EXPECT_EQ(outcome.refusal->style, 48);
    // An empty row fails at its first column, the dose.
    EXPECT_EQ(outcome.refusal->cell, (GridCell{2, 1}));
    EXPECT_EQ(outcome.refusal->focus, RefusalFocus::Grid);
    EXPECT_TRUE(outcome.refusal->clearsResults);
}

TEST(Analyze, ConversionFailureShowsTheStrippedText) {
    // The whole text must be a plain decimal number once the blanks are gone. "1e" and "1,5" begin
    // with a valid number and still fail, and so do inf and nan, which the standard number readers
    // would accept.
    const std::pair<std::string, std::string> cases[] = {
        {"1 2 x", "Invalid entry: 12x"}, {"inf", "Invalid entry: inf"},   {"nan", "Invalid entry: nan"},
        {"1,5", "Invalid entry: 1,5"},   {"0x10", "Invalid entry: 0x10"}, {"1e", "Invalid entry: 1e"},
    };
    // The bad cell sits in the last column of the last row, so every cell before it has to convert
    // first.
    for (const auto& [cell, message] : cases) {
        const AnalysisOutcome outcome =
            Analysis(
                {{"100", "3", "24"}, {"100", "3", "24"}, {"100", "3", "24"}, {"100", "3", "24"}, {"100", "3", cell}})
                .run();
        ASSERT_TRUE(outcome.refusal) << cell;
        EXPECT_EQ(outcome.refusal->text, message) << cell;
        EXPECT_EQ(outcome.refusal->cell, (GridCell{5, 3})) << cell;
    }
}

TEST(Analyze, WholeSetChecks) {
    // Without a single response the likelihood keeps rising as the proportion falls towards 0, and
    // with nothing but responses it keeps rising as the proportion grows. Neither set has a
    // maximum to find, so both are refused before the fit.
    expectPlainRefusal(Analysis({{"100", "0", "24"}, {"50", "0", "24"}}).run(),
                       "Data with no Responses cannot be analyzed.", "NO RESPONSES");
    expectPlainRefusal(Analysis({{"100", "24", "24"}, {"50", "12", "12"}}).run(),
                       "Data with 100% Responses cannot be analyzed.", "100% RESPONSES");
    // One missing response, 11 of 12, is enough to make the set analyzable.
    EXPECT_TRUE(Analysis({{"100", "24", "24"}, {"50", "11", "12"}}).run().report);
}

struct FailureCase {
    const char* what;
    Rows rows;
    int errorNumber;
    // The expected `fitEntered`: whether the failure came during the fit or already while the
    // cells were read.
    bool afterTheChecks;
};

TEST(Analyze, ArithmeticFailuresGiveTheGeneralMessage) {
    // For the first case -ln(0.5) / 1e308 is a frequency of 1 in 1.44e308, which still fits a
    // double, but one S.E. further on it is 1.94e308, above the limit of about 1.80e308. In the
    // second the typed number itself is too large; it fails on reading, before the fit, and yet
    // gives the general message instead of an invalid entry. The third fails at the start value,
    // which already belongs to the fit.
    const FailureCase cases[] = {
        {"a frequency beyond the double range", {{"1e308", "12", "24"}}, 6, true},
        {"a number beyond the double range", {{"1e400", "12", "24"}}, 6, false},
        {"a logarithm of 0 in the start value", {{"100", "0", "1e17"}, {"100", "1", "2"}}, 5, true},
    };
    for (const auto& c : cases) {
        const AnalysisOutcome outcome = Analysis(c.rows).run();
        EXPECT_FALSE(outcome.report) << c.what;
        ASSERT_TRUE(outcome.refusal) << c.what;
        EXPECT_EQ(outcome.refusal->text, "An error occurred in the analysis.") << c.what;
        EXPECT_EQ(outcome.refusal->title, "Titrex ERROR #" + std::to_string(c.errorNumber)) << c.what;
        EXPECT_EQ(outcome.refusal->style, 48);
        EXPECT_TRUE(outcome.refusal->clearsResults) << c.what;
        EXPECT_FALSE(outcome.refusal->cell) << c.what;
        EXPECT_EQ(outcome.refusal->focus, RefusalFocus::Stays) << c.what;
        EXPECT_EQ(outcome.fitEntered, c.afterTheChecks) << c.what;
    }
}

// Rows whose maximum-likelihood proportion is above 1: every step is
// halved back towards 0 and the deviance settles only slowly.
const Rows kSlowRows = {{"1", "23", "24"}, {"1", "22", "24"}};

// Rows on which the passes cycle for ever; the safeguarded passes granted
// after the question take five passes to reach the maximum.
const Rows kCyclingRows = {{"0.00484619", "0", "40"}, {"13091.6", "40", "48"}};

TEST(Analyze, NoConvergenceAsksForMorePasses) {
    Analysis analysis(kSlowRows);
    const AnalysisOutcome outcome = analysis.run();  // Cancel
    EXPECT_TRUE(outcome.abandoned());
    EXPECT_TRUE(outcome.fitEntered);
    // The question comes once, after 20 passes; with no answer scripted it is cancelled and not
    // put again.
    EXPECT_EQ(analysis.asked, std::vector<int>{20});
    EXPECT_EQ(morePassesPrompt(20),
              "After 20 iterations the data have not yet converged.\r\n\r\nEnter the number of additional iterations:");
}

// A maximum above a proportion of 1: every step that would pass it is
// halved back, so the deviance settles only slowly. Ask for the bound a > 0
// on a = ln f, not a > 1, and the passes stop at 4 with a report.
TEST(Analyze, RowsWhoseMaximumLiesAboveTheBoundAskAfterTwentyPasses) {
    // Each row alone already asks for a proportion above 1: -ln(1 - 20/24) / 1 = 1.79 and -ln(1 -
    // 23/24) / 2 = 1.59.
    Analysis analysis({{"1", "20", "24"}, {"2", "23", "24"}});
    const AnalysisOutcome outcome = analysis.run();  // Cancel
    EXPECT_TRUE(outcome.abandoned());
    EXPECT_EQ(analysis.asked, std::vector<int>{20});
}

TEST(Analyze, AnswersAreReadLeniently) {
    // Leading blanks are skipped and the number at the start counts; text without one is 0, which
    // abandons the run like Cancel. Halves go to the even neighbour: 1.5 and 2.5 both grant 2
    // passes, so the next question comes at 22, and 3abc grants 3.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"0", {20}}, {"  zero", {20}}, {"", {20}}, {"1.5", {20, 22}}, {"  2.5 more", {20, 22}}, {"3abc", {20, 23}},
    };
    for (const auto& [answer, asked] : cases) {
        Analysis analysis(kCyclingRows);
        // The 0 ends the run at the second question. These rows are needed because they are still
        // unconverged after 3 more passes.
        analysis.answers = {answer, "0"};
        EXPECT_TRUE(analysis.run().abandoned()) << answer;
        EXPECT_EQ(analysis.asked, asked) << answer;
    }
}

TEST(Analyze, NegativeAnswerReportsWithoutConvergence) {
    Analysis analysis(kCyclingRows);
    // The first answer grants 2 passes, 20 + 2 = 22. The negative one then asks for the report as
    // it stands, where 0 would abandon it.
    analysis.answers = {"2", "-1"};
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    const AnalysisResult& result = outcome.report->result;
    EXPECT_FALSE(result.converged);
    EXPECT_EQ(result.passes, 22);
    // The notice takes the place of the line with the number of iterations.
    EXPECT_TRUE(outcome.report->text.starts_with(
        "Analysis Name: A\r\n\r\n NO CONVERGENCE after 22 iterations.\r\n\r\n    Proportion:   "))
        << outcome.report->text;
    // the report stands where the granted safeguarded passes ended
    EXPECT_TRUE(result.safeguarded);
    // A logarithm of at most 0 keeps the proportion at or below 1.
    EXPECT_LE(result.logProportion, 0);
}

TEST(Analyze, EnoughMorePassesConverge) {
    Analysis analysis(kSlowRows);
    // The grant is an upper limit and the count runs on from 20, so convergence has to come before
    // pass 220.
    analysis.answers = {"200"};
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.report);
    EXPECT_TRUE(outcome.report->result.converged);
    EXPECT_GT(outcome.report->result.passes, 20);
    EXPECT_LT(outcome.report->result.passes, 220);
}

TEST(Analyze, AnswerBeyondThirtyTwoBitsIsAnOverflow) {
    Analysis analysis(kSlowRows);
    // 1e10 is above 2147483647, the largest 32-bit integer. It ends in the same general message as
    // a number too large for a double, but with the fit already entered.
    analysis.answers = {"1e10"};
    const AnalysisOutcome outcome = analysis.run();
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->title, "Titrex ERROR #6");
    EXPECT_EQ(outcome.refusal->text, "An error occurred in the analysis.");
    EXPECT_TRUE(outcome.refusal->clearsResults);
    EXPECT_TRUE(outcome.fitEntered);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The rows come back once all of them passed the checks, with the outcome
// as without them.
TEST(Analyze, HandsOverTheCheckedRows) {
    struct Case {
        std::vector<std::vector<std::string>> rows;
        bool report;
        std::size_t handedOver;
    };
    // Refusals of the set as a whole still hand over both rows, since each row passed its own
    // checks. A bad entry or dose in row 2 hands over nothing, not even the good first row.
    const Case cases[] = {
        {{{"1000", "20", "24"}, {"500", "14", "24"}}, true, 2},
        {{{"100", "0", "24"}, {"50", "0", "24"}}, false, 2},    // no responses
        {{{"100", "24", "24"}, {"50", "12", "12"}}, false, 2},  // 100%
        {{{"100", "3", "24"}, {"100", "x", "24"}}, false, 0},   // an invalid entry
        {{{"100", "3", "24"}, {"-5", "3", "24"}}, false, 0},    // a refused dose
    };
    for (const Case& c : cases) {
        const AnalysisOutcome plain = Analysis(c.rows).run();
        // `true` asks for the rows; the run without it is the reference for the outcome and must
        // leave checkedRows empty.
        const AnalysisOutcome handing = Analysis(c.rows).run(true);
        EXPECT_EQ(handing.report.has_value(), c.report);
        EXPECT_EQ(handing.report.has_value(), plain.report.has_value());
        EXPECT_EQ(handing.refusal.has_value(), plain.refusal.has_value());
        if (handing.report) {
            EXPECT_EQ(handing.report->text, plain.report->text);
        }
        if (handing.refusal) {
            EXPECT_EQ(handing.refusal->text, plain.refusal->text);
        }
        EXPECT_TRUE(plain.checkedRows.rows.empty());
        const DilutionSet& rows = handing.checkedRows;
        ASSERT_EQ(rows.rows.size(), c.handedOver);
        // Past this point there are two rows, so index 1 below is valid.
        if (c.handedOver == 0) continue;
        EXPECT_EQ(rows.name, "A");
        // Comparing the second row shows that the order is kept and that the cells arrive as
        // numbers.
        EXPECT_EQ(rows.rows[1].dose, std::stod(c.rows[1][0]));
        EXPECT_EQ(rows.rows[1].responses, std::stod(c.rows[1][1]));
        EXPECT_EQ(rows.rows[1].tested, std::stod(c.rows[1][2]));
    }
}

}  // namespace
}  // namespace titrex
