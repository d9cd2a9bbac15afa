/*
 * Fills the statistics structures by hand, turns them into text with beyondReportJson and looks
 * for fragments of the result. No analysis is run, so a failure here points to the formatting and
 * not to the mathematics. Most fragments carry their commas, line ends or indentation, so a change
 * of layout or member order can fail these tests as well as a wrong number.
 */
#include "app/extended_statistics_json.h"

#include <gtest/gtest.h>

#include <string>

namespace titrex {
namespace {

bool holds(const std::string& json, const std::string& text) { return json.find(text) != std::string::npos; }

// Sampled figures: each to the digits it holds (down to the second digit
// of its standard error), the errors to two digits, and the interval
// saying it is sampled; exact ones to every digit, with null errors.
TEST(ExtendedStatisticsJson, SampledFiguresCarryTheirErrorsAndTheDigitsTheyHold) {
    BeyondReportStatistics figures;
    SmallAssayFigures small;
    small.exactGoodnessOfFitP = 0.95342669047;
    // The second digit of 0.0021034 stands in the fourth decimal, so 0.95342669047 is expected as
    // 0.9534.
    small.goodnessOfFitStandardError = 0.0021034;
    OrderingInterval interval;
    interval.lowerProportion = 0.000483434038953;
    interval.upperProportion = 0.000938498725228;
    interval.sampled = true;
    interval.lowerStandardError = 1.7233e-06;
    // The second digit of this error is in the sixth decimal, which leaves the upper proportion as
    // 0.000938, one digit shorter than the lower one.
    interval.upperStandardError = 2.2e-05;
    small.exactInterval95 = interval;
    small.sampled = true;
    small.samples = 10000;
    figures.smallAssayFigures = small;
    const std::string json = beyondReportJson(figures, false);
    EXPECT_TRUE(holds(json, "\"exactGoodnessOfFitP\": 0.9534,\n")) << json;
    EXPECT_TRUE(holds(json, "\"exactGoodnessOfFitStandardError\": 0.0021,\n")) << json;
    EXPECT_TRUE(holds(json, "\"lowerProportion\": 0.0004834,\n")) << json;
    EXPECT_TRUE(holds(json, "\"upperProportion\": 0.000938,\n")) << json;
    // A frequency is one over its proportion, to as many significant digits as that proportion
    // shows: 1 / 0.000483434 = 2068.5 gives 2069 with four, 1 / 0.000938499 = 1065.5 gives 1070
    // with three.
    EXPECT_TRUE(holds(json, "\"lowerFrequency\": 2069,\n")) << json;
    EXPECT_TRUE(holds(json, "\"upperFrequency\": 1070,\n")) << json;
    EXPECT_TRUE(holds(json, "\"sampled\": true,\n")) << json;
    EXPECT_TRUE(holds(json, "\"lowerStandardError\": 1.7e-06,\n")) << json;
    EXPECT_TRUE(holds(json, "\"upperStandardError\": 2.2e-05\n")) << json;
    EXPECT_TRUE(holds(json, "\"method\": \"monte-carlo\",\n")) << json;

    // small.sampled stays true, so the fit's p regains its full digits through the missing error
    // alone.
    small.goodnessOfFitStandardError.reset();
    small.exactInterval95->sampled = false;
    small.exactInterval95->lowerStandardError.reset();
    small.exactInterval95->upperStandardError.reset();
    // figures holds a copy, so the changes to small count only once it is assigned again.
    figures.smallAssayFigures = small;
    const std::string exact = beyondReportJson(figures, false);
    EXPECT_TRUE(holds(exact, "\"exactGoodnessOfFitP\": 0.95342669047,\n")) << exact;
    EXPECT_TRUE(holds(exact, "\"exactGoodnessOfFitStandardError\": null,\n")) << exact;
    EXPECT_TRUE(holds(exact, "\"lowerProportion\": 0.000483434038953,\n")) << exact;
    EXPECT_TRUE(holds(exact, "\"sampled\": false,\n")) << exact;
}

// A block that could not be made is null, the others stay, and the notes
// say why.
TEST(ExtendedStatisticsJson, AFailedBlockIsNullWithItsNote) {
    BeyondReportStatistics figures;
    figures.exactPearsonP = 0.5;
    figures.smallAssayFailed = true;
    figures.notes = {"The small-assay figures could not be made: out of memory."};
    const std::string json = beyondReportJson(figures, true);
    EXPECT_TRUE(holds(json, "\"exactPearsonP\": 0.5,")) << json;
    // One unbroken fragment proves that the notes directly follow the null block.
    EXPECT_TRUE(holds(json,
                      ",\n    \"smallAssay\": null,\n    \"statisticsNotes\": [\n      \"The small-assay figures "
                      "could not be made: out of memory.\"\n    ]"))
        << json;

    BeyondReportStatistics report;
    // The failed figures keep their keys, each with null.
    report.reportFiguresFailed = true;
    const std::string failed = beyondReportJson(report, true);
    EXPECT_TRUE(holds(failed,
                      "\"exactPearsonP\": null,\n    \"exactDevianceP\": null,\n    \"profileLikelihood95\": "
                      "null,\n    \"unitSlopeTest\": null"))
        << failed;
}

}  // namespace
}  // namespace titrex
