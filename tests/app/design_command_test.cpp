/*
 * Runs the design command in process on string streams and checks the plans it prints, as text for
 * people and as JSON, along with its exit statuses and messages. The tests go through design(),
 * which collects status, output and errors in a CommandRun. A plan can start from a frequency, a
 * range or a pilot's data, and there is a test of each. Bad arguments are covered by a table of
 * UsageCase entries that DesignUsage runs one by one, comparing the error text in full.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun design(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runDesignCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DesignCommand, PrintsThePlanForPeople) {
    const CommandRun run = design({"--frequency", "1:5000", "--no-coverage"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(contains(run.out, "Frequency:  1 in 5,000, a first estimate\n"));
    // No --wells is given, and the plan is for 96. The dose of 7,970 puts 7970 / 5000 = 1.594
    // cells of the sought kind in an average well.
    EXPECT_TRUE(contains(run.out, "                 7,970        96\n")) << run.out;
    // The two escapes are the UTF-8 bytes of the multiplication sign. The literal is split after
    // them because a hex escape takes in every hex digit that follows, and the 1 of 1.28 would
    // become part of it.
    EXPECT_TRUE(contains(run.out, "1 in 5,000 (\xC3\x97" "1.28)")) << run.out;
    EXPECT_TRUE(contains(run.out, "Beside it, the 2-fold series: 12 wells at each of "));
    EXPECT_TRUE(contains(run.out, "- A first estimate alone"));
}

TEST(DesignCommand, GivesEveryMemberOfThePlanAsJson) {
    const CommandRun run = design({"--frequency", "1:5000", "--wells", "24", "--detect", "2", "--json"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const std::string& json = run.out;
    // The JSON writes numbers without the thousands separators of the printed plan, and the
    // proportion 1/5000 = 0.0002 appears as 2e-04.
    EXPECT_TRUE(json.starts_with("{\n  \"design\": {\"doses\":[{\"dose\":7970,\"wells\":24}],\"wells\":24},\n"
                                 "  \"expected\": [\n    {\"frequency\":5000,\"proportion\":2e-04,\"seLogProportion\":"))
        << json;
    std::size_t at = 0;
    for (const char* member :
         {"\"interval95\":{\"lowerFrequency\":", ",\"upperFrequency\":", "},\"probabilityNoResponse\":",
          ",\"probabilityAllRespond\":", ",\"coverage95Report\":0.9", ",\"coverage95Exact\":0.9", "\"alternatives\": [",
          "\"name\": \"2-fold\"", "\"doses\": [{\"dose\":", "\"expected\": [", "\"wellsForSamePrecision\": ",
          "\"name\": \"10-fold\"", "\"twoGroups\": {\"ratio\":2,\"power\":0.8,\"wellsPerGroup\":", "\"notes\": [\n"}) {
        // Each search starts where the last member was found, so the list checks the order as well
        // as the presence. This also lets "expected" be found again inside the alternatives and
        // not at the top of the plan.
        const std::size_t found = json.find(member, at);
        ASSERT_NE(found, std::string::npos) << member << "\n" << json;
        at = found;
    }
    EXPECT_TRUE(json.ends_with("\n  ]\n}\n"));
}

TEST(DesignCommand, LeavesTheCoverageOutWhenAsked) {
    const CommandRun run = design({"--range", "1:1000,1:100000", "--no-coverage", "--json"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Coverage that was not calculated is null rather than a number, and twoGroups is null because
    // --detect was not given.
    EXPECT_TRUE(contains(run.out, "\"coverage95Report\":null,\"coverage95Exact\":null"));
    EXPECT_FALSE(contains(run.out, "\"coverage95Exact\":0."));
    EXPECT_TRUE(contains(run.out, "\"twoGroups\": null"));
}

TEST(DesignCommand, PlansTheSecondStageOfAPilot) {
    const testing::TempFolder folder;
    const std::string pilot = folder.path() + "/pilot.txt";
    // The columns are dose, responding wells and wells tested. The temporary stream is closed at
    // the end of the statement, so the command finds the complete file.
    std::ofstream(pilot) << "10000\t6\t6\n3000\t5\t6\n1000\t2\t6\n300\t0\t6\n";
    const CommandRun run = design({"--from", pilot, "--no-coverage"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The pilot's report: 1 in 2,137, 95% from 1 in 1,072 to 1 in 4,261.
    EXPECT_TRUE(contains(run.out, "Frequency:  1 in 1,072 to 1 in 4,261, the 95% interval of the pilot (24 wells)"));
    EXPECT_TRUE(contains(run.out, "Proposed doses of the second stage"));
    // These 24 wells are counted per dose: 96 planned wells over the pilot's four doses. The doses
    // come out in rising order although the pilot lists them falling.
    EXPECT_TRUE(contains(run.out, "Beside it, the pilot's design: 24 wells at each of 300, 1,000, 3,000, 10,000"));
    const CommandRun fromInput = design({"--from", "-", "--no-coverage"}, "10000\t6\t6\n3000\t5\t6\n1000\t2\t6\n300\t0\t6\n");
    // The same data through standard input has to give the same text, so the plan may not mention
    // where the pilot was read from.
    EXPECT_EQ(fromInput.out, run.out);
}

TEST(DesignCommand, SaysWhyAPilotGivesNoPlan) {
    const testing::TempFolder folder;
    const std::string none = folder.path() + "/none.txt";
    // No well responds at either dose, so the pilot gives no interval to plan from.
    std::ofstream(none) << "1000\t0\t6\n300\t0\t6\n";
    const CommandRun refused = design({"--from", none});
    // A pilot that cannot be used is a failure of the data and not of the command line, so the
    // status differs from that of the usage errors.
    EXPECT_EQ(refused.status, kExitSomeFailed);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(contains(refused.err, none)) << refused.err;
    const CommandRun missing = design({"--from", folder.path() + "/missing.txt"});
    EXPECT_EQ(missing.status, kExitSomeFailed);
    EXPECT_TRUE(contains(missing.err, "missing.txt"));
}

// One refused command line. The text in what becomes part of the test's name, and message is the
// expected error without the program's name before it and the help hint after it.
struct UsageCase {
    const char* what;
    std::vector<std::string> args;
    const char* message;
};

class DesignUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(DesignUsage, IsRefusedWithAClearMessage) {
    const UsageCase& c = GetParam();
    const CommandRun run = design(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    // The whole error output is compared, so a second message or a missing hint fails too. The
    // std::string is needed because two character pointers cannot be added.
    EXPECT_EQ(run.err, std::string("titrex design: ") + c.message + "\nRun 'titrex design --help' for the options.\n");
}

// GoogleTest needs a distinct name for each case, made here from what, so two cases must not share
// that text. Some refusals come from the options alone, others from the figures: 100,000 wells of
// 0.01 cells hold 1,000 cells, just one expected at 1 in 1,000. The well counts 0 and 100001 lie
// directly outside the allowed range. A precision of 1.001 is shown as 1.00 since the message has
// two decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignUsage,
    ::testing::Values(
        UsageCase{"nothing known", {"--wells", "96"},
                  "say what is known of the frequency: --frequency, --range or --from"},
        UsageCase{"two things known", {"--frequency", "1:100", "--range", "1:10,1:100"},
                  "give only one of --frequency, --range and --from"},
        UsageCase{"a range backwards", {"--range", "1:100000,1:1000"},
                  "--range: the range runs backwards: give the commoner frequency first, as 1:1000,1:100000"},
        UsageCase{"a frequency of 0", {"--frequency", "0:100"}, "--frequency: a frequency must be above 0 and at most 1 in 1"},
        UsageCase{"a frequency past 1", {"--frequency", "3:1"}, "--frequency: a frequency must be above 0 and at most 1 in 1"},
        UsageCase{"a frequency not read", {"--frequency", "1000"}, "--frequency takes a frequency as 1:N, not '1000'"},
        UsageCase{"zero wells", {"--frequency", "1:100", "--wells", "0"}, "--wells: the wells must be a whole number from 1 to 100,000"},
        UsageCase{"too many wells", {"--frequency", "1:100", "--wells", "100001"},
                  "--wells: the wells must be a whole number from 1 to 100,000"},
        UsageCase{"wells and precision", {"--frequency", "1:100", "--wells", "96", "--precision", "2"},
                  "give --wells or --precision, not both"},
        UsageCase{"a dilution factor of 1", {"--frequency", "1:100", "--dilution", "1"},
                  "--dilution: a dilution factor must be above 1"},
        UsageCase{"a dose limit below any use", {"--range", "1:1000,1:100000", "--max-dose", "0.001"},
                  "--max-dose: the highest dose lies below the lowest useful dose, 0.01 cells a well: below it even "
                  "100,000 wells leave an S.E. of ln f above 1 at 1 in 1,000"},
        UsageCase{"an unreachable precision", {"--range", "1:1000,1:100000", "--precision", "1.001"},
                  "--precision: no number of wells up to 100,000 brings the 95% interval within \xC3\x97" "1.00 over "
                  "the whole range"},
        UsageCase{"a row of 10", {"--frequency", "1:100", "--row", "10"}, "--row takes 8 or 12, not '10'"},
        UsageCase{"power without a ratio", {"--frequency", "1:100", "--power", "0.9"}, "--power goes with --detect R"},
        UsageCase{"an option twice", {"--frequency", "1:100", "--wells", "8", "--wells", "16"},
                  "--wells is given more than once"},
        UsageCase{"a file operand", {"--frequency", "1:100", "pilot.txt"}, "no FILE operands: name the pilot with --from FILE"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(DesignCommand, ShowsItsOptions) {
    const CommandRun run = design({"--help"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("Usage: titrex design [--frequency 1:N | --range 1:A,1:B | --from FILE]\n"));
    // An option added to the command has to be added here by hand; the list is not taken from the
    // program.
    for (const char* option : {"--wells W", "--precision F", "--dilution K", "--doses N", "--max-dose D", "--row 8|12",
                               "--detect R --power P", "--no-coverage", "--json"})
        EXPECT_TRUE(contains(run.out, option)) << option;
}

}  // namespace
}  // namespace titrex
