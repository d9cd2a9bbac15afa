#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "app/commands.h"
#include "engine/text_helpers.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(TITREX_TEST_DATA) + "/app/";

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun analyze(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runAnalyzeCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

double jsonValue(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    double value = 0;
    const char* start = json.data() + at + key.size() + 4;
    std::from_chars(start, json.data() + json.size(), value);
    return value;
}

TEST(AnalyzeCommand, PrintsTheReportOfATabSeparatedFile) {
    const std::string file = kData + "four-rows.txt";
    const CommandRun run = analyze({"--name", "Spleen", file});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("Analysis Name: Spleen\r\nIterations:     4\r\n\r\n"
                                    "    Proportion:               0.0017060     Frequency:           1 in 586\r\n"));
    EXPECT_NE(run.out.find("END\r\n\r\nTitrex Analysis File: [" + lowerCaseText(file) +
                           "]\r\n\r\nRow\t\tDose\t\tResponses\tTested\t\tComments\r\n1\t\t1000\t\t20\t\t24\t\t\r\n"),
              std::string::npos);
    EXPECT_TRUE(run.out.ends_with("4\t\t125\t\t4\t\t24\t\t\r\n"));
    EXPECT_EQ(run.err, "");
}

TEST(AnalyzeCommand, JsonHoldsTheUnroundedNumbers) {
    const CommandRun run = analyze({"--json", "--name", "Spleen", kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitOk);
    ASSERT_TRUE(run.out.starts_with("[\n  {\n")) << run.out;
    // Reference values: R's glm with the complementary log-log link.
    EXPECT_NEAR(jsonValue(run.out, "logProportion"), -6.3736298328, 1e-8);
    EXPECT_NEAR(jsonValue(run.out, "seLog"), 0.1556716326, 1e-8);
    EXPECT_NEAR(jsonValue(run.out, "frequency"), 586.1817, 1e-3);
    EXPECT_NEAR(jsonValue(run.out, "pearsonP"), 0.983064, 1e-5);
    EXPECT_EQ(jsonValue(run.out, "degreesOfFreedom"), 3);
    EXPECT_EQ(jsonValue(run.out, "passes"), 4);
    EXPECT_NE(run.out.find("\"name\": \"Spleen\""), std::string::npos);
    EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos);
}

TEST(AnalyzeCommand, OptionValuesMayFollowAnEqualsSign) {
    const CommandRun run = analyze({"--name=Spleen day 7", "--more-iterations=5", kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("Analysis Name: Spleen day 7\r\n"));
}

TEST(AnalyzeCommand, StandardInputHasNoFileLine) {
    const CommandRun run = analyze({"--name", "piped", "-"}, "100\t12\t24\n");
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("Analysis Name: piped\r\nIterations:     1\r\n"));
    EXPECT_EQ(run.out.find("Titrex Analysis File"), std::string::npos);
}

TEST(AnalyzeCommand, RefusedFilesAreReportedAndTheOthersStillRun) {
    const CommandRun run = analyze({"--name", "x", kData + "zero-dose.txt", kData + "missing.txt", kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("zero-dose.txt: INVALID DOSE: Invalid Dose: 0 (row 1, column 1)\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("missing.txt: could not load the data"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(error 53)"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.starts_with("Analysis Name: x\r\nIterations:     4"));
}

TEST(AnalyzeCommand, MissingNameIsOnlyANote) {
    const CommandRun run = analyze({kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_NE(run.err.find("note: There is no Analysis Name."), std::string::npos);
    EXPECT_TRUE(run.out.starts_with("Analysis Name: \r\n"));
}

TEST(AnalyzeCommand, UnconvergedDataAreAbandonedUnlessMoreIterationsAreGranted) {
    const std::string file = kData + "slow.csv";
    const CommandRun abandoned = analyze({"--name", "s", file});
    EXPECT_EQ(abandoned.status, kExitSomeFailed);
    EXPECT_EQ(abandoned.out, "");
    EXPECT_NE(abandoned.err.find("no convergence after 20 iterations"), std::string::npos) << abandoned.err;

    const CommandRun ended = analyze({"--name", "s", "--more-iterations", "-1", file});
    EXPECT_EQ(ended.status, kExitOk);
    EXPECT_TRUE(ended.out.starts_with("Analysis Name: s\r\n\r\n NO CONVERGENCE after 20 iterations.\r\n"));

    const CommandRun granted = analyze({"--name", "s", "--more-iterations", "100", "--json", file});
    EXPECT_EQ(granted.status, kExitOk);
    EXPECT_NE(granted.out.find("\"converged\": true"), std::string::npos);
}

TEST(AnalyzeCommand, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--bogus", "a.txt"}, {"--name"}, {"--more-iterations", "lots", "a.txt"}, {"--save"}};
    for (const auto& args : cases) EXPECT_EQ(analyze(args).status, kExitUsage) << (args.empty() ? "" : args[0]);
    const CommandRun help = analyze({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Usage: titrex analyze"), std::string::npos);
}

TEST(AnalyzeCommand, SavedReportsAnalyseAgainToTheSameNumbers) {
    const testing::TempFolder folder;
    const std::string source = folder.file("spleen.day7.txt");
    fs::copy_file(kData + "four-rows.txt", source);

    const CommandRun first = analyze({"--name", "Spleen day 7", "--save", folder.path(), source});
    ASSERT_EQ(first.status, kExitOk) << first.err;
    const std::string saved = folder.file("spleen.txa");
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(testing::fileBytes(saved), first.out);  // the report and one CR LF

    // The saved report reads back with its name and data.
    const CommandRun second = analyze({saved});
    EXPECT_EQ(second.status, kExitOk) << second.err;
    EXPECT_TRUE(second.out.starts_with("Analysis Name: Spleen day 7\r\nIterations:     4\r\n"));
    EXPECT_NE(second.out.find("Titrex Analysis File: [" + lowerCaseText(saved) + "]"), std::string::npos);
}

TEST(AnalyzeCommand, SaveIntoAMissingFolderFails) {
    const CommandRun run = analyze({"--save", "/nonexistent/folder", kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("could not save"), std::string::npos);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// Saved analyses are what the comparison reads: analyse three data files
// into a folder, then compare the folder.
TEST(AnalyzeThenCompare, TheFolderOfSavedReportsIsCompared) {
    const testing::TempFolder folder;
    const std::string examples = std::string(TITREX_TEST_DATA) + "/../../examples/";
    for (const auto& [name, file] : {std::pair{"Spleen day 7", "spleen-tab.txt"}, std::pair{"Thymus", "thymus.csv"},
                                     std::pair{"Pilot", "pilot-noheader.txt"}}) {
        const CommandRun run = analyze({"--name", name, "--save", folder.path(), examples + file});
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }

    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runCompareCommand({"--table", folder.path()}, in, out, err), kExitOk) << err.str();
    const std::string table = out.str();
    // One row per saved analysis, with the log proportion and S.E. of its report.
    for (const char* row : {"Spleen day 7\t-6.37363\t0.1557\t", "Thymus\t-6.73016\t0.2027\t", "Pilot\t-7.66724\t0.3521\t"})
        EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The JSON says whether safeguarded passes found the estimate: not for rows
// the passes fit, yes for rows that needed the passes granted.
TEST(AnalyzeCommand, JsonSaysWhetherTheEstimateIsSafeguarded) {
    const CommandRun passesAlone = analyze({"--json", kData + "four-rows.txt"});
    EXPECT_NE(passesAlone.out.find("\"converged\": true,\n    \"safeguarded\": false,"), std::string::npos)
        << passesAlone.out;
    const CommandRun granted = analyze({"--json", "--more-iterations", "20", kData + "slow.csv"});
    EXPECT_NE(granted.out.find("\"converged\": true,\n    \"safeguarded\": true,"), std::string::npos) << granted.out;
    EXPECT_EQ(jsonValue(granted.out, "logProportion"), 0);  // the maximum over all a lies above 0
}

}  // namespace
}  // namespace titrex
