/*
 * Runs the compare command in process, with string streams as its input, output and error streams,
 * and checks the exit status and the text it writes. The tests go through compare(), which hands
 * back one CommandRun; where writing has to fail, FullDisk takes the place of the output buffer.
 * Fixed reports under kDataDir give rows with known figures, and tests that need other files build
 * them in a TempFolder, some by running the analyze command first. Figures taken from R are
 * compared with numbers that numberAfter cuts out of the JSON.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <thread>

#include "app/commands.h"
#include "engine/text_helpers.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using testing::fileBytes;

const std::string kDataDir = std::string(TITREX_TEST_DATA) + "/comparison";

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

// The streams are read after the command has returned, so out and err hold the whole text of the
// run. Without an input argument, standard input is an empty stream.
CommandRun compare(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runCompareCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

// These are built from kDataDir during start-up. Objects at namespace scope in one source file are
// initialised in the order of their definitions, so kDataDir has to stay above them.
const std::string kSpleenA = kDataDir + "/assays/spleen-a.txa";
const std::string kSpleenB = kDataDir + "/assays/spleen-b.txa";
const std::string kControl = kDataDir + "/assays/ctl.txa";

// The example on disk lacks the final line end that the command writes, so it is added here. The
// comparison is by bytes: the file has to keep its CR LF line ends.
std::string exampleFile() { return fileBytes(kDataDir + "/example-report.txt") + "\r\n"; }

// The search goes on one character after the last hit, not after its end, so overlapping hits
// count too: "aa" occurs twice in "aaa". Counting "\r\n" this way gives the number of table rows.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(CompareCommand, PrintsTheExampleAsTheComparisonFileHoldsIt) {
    const CommandRun run = compare({kSpleenA, kSpleenB, kControl});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, exampleFile());
}

TEST(CompareCommand, AgainstChoosesTheComparisonRow) {
    const CommandRun run = compare({"--against", "2", kSpleenA, kSpleenB, kControl});
    EXPECT_EQ(run.status, kExitOk);
    // Texts too wide for their 15 characters are shortened around a ~. A file name keeps its end,
    // and "Spleen day 14 after boost" keeps its first 11 characters and its last three.
    EXPECT_NE(run.out.find("Comparison Row:\r\n~s/spleen-b.txa  Spleen day ~ost  -5.50000   0.15000\r\n"),
              std::string::npos);
    // The difference is the comparison row's log proportion minus the row's own: -5.5 - (-5.0) =
    // -0.5, and the ratio is exp(-0.5) = 0.60653. Against row 1 the same two files give 0.5 and
    // 1.64872, and the interval limits are the reciprocals of these in swapped order.
    EXPECT_NE(run.out.find("\r\n~s/spleen-a.txa  Spleen day 7     -5.00000   0.10000    -0.50000   0.60653    "
                           "0.42599 to 0.86359      0.0028    0.0056\r\n"),
              std::string::npos);
    EXPECT_EQ(compare({"--against=2", kSpleenA, kSpleenB, kControl}).out, run.out);
}

TEST(CompareCommand, TablePrintsTheClipboardText) {
    const CommandRun run = compare({"--table", kSpleenA, kSpleenB});
    EXPECT_EQ(run.status, kExitOk);
    // A line has nine columns, and the comparison row leaves the last five empty but keeps their
    // tabs. The interval follows from the two standard errors: sqrt(0.1^2 + 0.15^2) = 0.18028,
    // times 1.96 is 0.35334, and exp(0.5 - 0.35334) = 1.15796, exp(0.5 + 0.35334) = 2.34748.
    EXPECT_EQ(run.out, kSpleenA + "\tSpleen day 7\t-5.00000\t0.1000\t\t\t\t\t\r\n" + kSpleenB +
                           "\tSpleen day 14 after boost\t-5.50000\t0.1500\t0.50000\t1.64872\t1.15796 to 2.34748\t"
                           "0.0028\t0.0056\r\n");
}

TEST(CompareCommand, JsonHoldsNumbersAndTextsOfEveryRow) {
    const CommandRun run = compare({"--json", kSpleenA, kSpleenB, kControl});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("{\"comparisonRow\":1,\"rows\":[")) << run.out;
    EXPECT_EQ(countOf(run.out, "{\"row\":"), 3u);
    // Of the three rows just the second is tested: the first is the comparison row itself, and the
    // control, with a log proportion and standard error of 0, is not tested either.
    EXPECT_EQ(countOf(run.out, "\"tested\":true"), 1u);
    EXPECT_NE(run.out.find("\"analysisName\":\"Spleen day 14 after boost\",\"logProportion\":-5.5,"
                           "\"seLogProportion\":0.15,\"tested\":true,\"difference\":0.5,"),
              std::string::npos);
    EXPECT_NE(run.out.find("\"ratio\":1.6487212707001282,"), std::string::npos);
    EXPECT_NE(run.out.find("\"texts\":[\"" + kSpleenB +
                           "\",\"Spleen day 14 after boost\",\"-5.50000\",\"0.1500\",\"0.50000\",\"1.64872\","
                           "\"1.15796 to 2.34748\",\"0.0028\",\"0.0056\"]"),
              std::string::npos);
    EXPECT_NE(run.out.find(",\"leftOut\":[]},\"pairs\":[\n {\"first\":1,\"second\":2,"), std::string::npos) << run.out;
    // Three rows make 3 * 2 / 2 = 3 pairs, whichever row is chosen for the comparison.
    EXPECT_EQ(countOf(run.out, "{\"first\":"), 3u);
    EXPECT_TRUE(run.out.ends_with("\"testable\":true,\"reason\":null}\n]}\n")) << run.out;
}

// Saving does not replace the printed report: the same bytes go to the output and to the file.
TEST(CompareCommand, SaveWritesTheComparisonFile) {
    const testing::TempFolder folder;
    const std::string saved = folder.file("result.txc");
    const CommandRun run = compare({"--save", saved, kSpleenA, kSpleenB, kControl});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, exampleFile());
    EXPECT_EQ(fileBytes(saved), exampleFile());
}

TEST(CompareCommand, AFailedSaveIsReported) {
    const CommandRun run = compare({"--save", kDataDir + "/no-such-folder/result.txc", kSpleenA});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("not saved"), std::string::npos);
}

TEST(CompareCommand, AFolderGivesItsAnalysisFiles) {
    const CommandRun run = compare({"--table", kDataDir + "/assays"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(countOf(run.out, "\r\n"), 3u);
    // The tab after the name ties the match to the end of the file column. The order in which the
    // folder's files appear is left open.
    for (const char* name : {"/spleen-a.txa\t", "/spleen-b.txa\t", "/ctl.txa\t"})
        EXPECT_EQ(countOf(run.out, name), 1u) << name;
}

TEST(CompareCommand, FilesWithoutARowAreReportedAndSkipped) {
    const testing::TempFolder folder;
    namespace fs = std::filesystem;
    fs::copy_file(kSpleenA, folder.file("spleen-a.txa"));
    fs::copy_file(kSpleenB, folder.file("SPLEEN-B.TXA"));
    fs::copy_file(kDataDir + "/refused/data-only.txa", folder.file("data-only.txa"));
    fs::copy_file(kDataDir + "/refused/short-line.txa", folder.file("short-line.txa"));
    // The same unusable report under another extension is passed over without a message, which is
    // why three error lines are expected below and not four.
    fs::copy_file(kDataDir + "/refused/data-only.txa", folder.file("notes.txt"));

    const CommandRun run = compare({"--table", folder.path(), kDataDir + "/refused/bad-number.txa", kControl});
    EXPECT_EQ(run.status, kExitSomeFailed);
    // The three rows are the two spleen files of the folder and the control, which is named last
    // and so comes last.
    EXPECT_EQ(countOf(run.out, "\r\n"), 3u);
    EXPECT_EQ(countOf(run.out, folder.file("spleen-b.txa") + "\t"), 1u);  // lower case
    EXPECT_TRUE(run.out.ends_with(kControl + "\tControl\t0.00000\t0.0000\t\t\t\t\t\r\n"));
    EXPECT_EQ(countOf(run.err, "\n"), 3u) << run.err;
    // In the last message the quoted number has a capital letter O among its zeros, so it is
    // refused as a number.
    for (const char* name : {"data-only.txa: no log proportion line", "short-line.txa: the log proportion line",
                             "bad-number.txa: the log proportion \"-5.0O000\""})
        EXPECT_NE(run.err.find(name), std::string::npos) << name;
}

// A file named on the command line may be a pipe; a FIFO that a folder
// lists is skipped at once (the listing takes regular files, and the read
// checks again on the open file, for a file replaced in between).
TEST(CompareCommand, APipeNamedIsReadAndAFifoInAFolderIsSkipped) {
    const testing::TempFolder folder;
    const std::string fifo = folder.file("piped.txa");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO blocks until its other end is opened as well, so the writing has to happen on
    // a second thread while the command reads. It is joined after the command has returned, when
    // the pipe has been read.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << fileBytes(kSpleenA); });
    const CommandRun named = compare({"--table", fifo, kSpleenB});
    writer.join();
    EXPECT_EQ(named.status, kExitOk) << named.err;
    EXPECT_EQ(countOf(named.out, "\r\n"), 2u);

    std::filesystem::copy_file(kSpleenB, folder.file("spleen-b.txa"));
    // Nobody writes to the FIFO now, so opening it for a plain read would hang the test. The
    // single row comes from spleen-b.txa, and the skipped FIFO does not count as a failure.
    const CommandRun listed = compare({"--table", folder.path()});
    EXPECT_EQ(listed.status, kExitOk) << listed.err;
    EXPECT_EQ(countOf(listed.out, "\r\n"), 1u);
}

TEST(CompareCommand, MissingFilesFailButTheOthersAreCompared) {
    const CommandRun run = compare({kSpleenA, kDataDir + "/no-such.txa", kSpleenB});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("no-such.txa: cannot read"), std::string::npos);
    // The interval proves that the two readable files were still compared with each other,
    // although the missing one stood between them.
    EXPECT_NE(run.out.find("1.15796 to 2.34748"), std::string::npos);
}

TEST(CompareCommand, DashReadsStandardInput) {
    const CommandRun run = compare({"--table", kSpleenA, "-"}, fileBytes(kSpleenB));
    EXPECT_EQ(run.status, kExitOk);
    // A report read from standard input has no path, so its file column holds the dash itself.
    EXPECT_NE(run.out.find("\r\n-\tSpleen day 14 after boost\t-5.50000\t0.1500\t0.50000\t"), std::string::npos);
}

TEST(CompareCommand, AnEmptyFolderGivesTheEmptyReport) {
    const testing::TempFolder folder;
    const CommandRun run = compare({folder.path()});
    EXPECT_EQ(run.status, kExitOk);
    const std::string example = fileBytes(kDataDir + "/example-report.txt");
    // "Comparison Row:" has 15 characters and its line end two, so adding 17 cuts the example just
    // after that line. What follows in an empty report is a row of blanks and the closing rule.
    const std::string heading = example.substr(0, example.find("Comparison Row:\r\n") + 17);
    EXPECT_EQ(run.out, heading + std::string(45, ' ') + "\r\n" + std::string(120, '=') + "\r\n\r\n");
}

TEST(CompareCommand, UsageErrorsPrintNothingAndExitWithTwo) {
    // Some of these show in the arguments alone, such as a missing operand or value, a 0 where
    // rows count from 1, trailing text after a number, or standard input named twice. The last one
    // depends on the number of files: row 3 of two.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--table"},
        {"--against", "0", kSpleenA},
        {"--against", "1x", kSpleenA},
        {"--against"},
        {"--save"},
        {"--frobnicate", kSpleenA},
        {"--table", "--json", kSpleenA},
        {"-", "-"},
        {"--against", "3", kSpleenA, kSpleenB},
    };
    for (const auto& args : cases) {
        const CommandRun run = compare(args);
        std::string joined;
        for (const auto& arg : args) joined += arg + " ";
        EXPECT_EQ(run.status, kExitUsage) << joined;
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_NE(run.err, "") << joined;
    }
}

TEST(CompareCommand, HelpGoesToStandardOutput) {
    const CommandRun run = compare({"--help"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(run.out.starts_with("Usage: titrex compare [options] FILE|DIR...")) << run.out;
    EXPECT_EQ(run.err, "");
}

// The number right after the first `marker` in the text; NaN without one.
double numberAfter(const std::string& text, const std::string& marker) {
    // A missing marker gives NaN, which fails the tolerance checks below because comparisons with
    // NaN are false. std::stod stops at the first character that does not belong to the number,
    // such as a comma, but throws if no number starts there, as with null.
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + marker.size()));
}

// Beside the approximate p of a tested row, the exact one. R 4.2.2:
// 2 * pnorm(-0.5 / sqrt(0.1^2 + 0.15^2)).
TEST(CompareCommand, JsonGivesTheExactPBesideTheApproximation) {
    const CommandRun run = compare({"--json", kSpleenA, kSpleenB});
    // The marker contains the approximate p with its full digits, so a change in that figure fails
    // the test as well. The exact one belongs to z = 0.5 / 0.18028 = 2.7735.
    EXPECT_NEAR(numberAfter(run.out, "\"p\":0.00554578296399133,\"pExact\":"), 0.0055456673152440589, 1e-15) << run.out;
}

// The data tables of the files, read back, decide whether the analyses share
// one proportion. R 4.2.2 and statmod's elda agree on the three series
// ("three alike" in tools/statistics-reference.R): chi-square
// 1.5082020920024775 on 2 degrees of freedom, p 0.47043332262111792. A
// report whose table does not read is named and left out.
TEST(CompareCommand, JsonTestsWhetherTheAnalysesShareOneProportion) {
    const testing::TempFolder folder;
    const char* const series[] = {"1000\t20\t24\n500\t14\t24\n250\t8\t24\n125\t4\t24\n",
                                  "1000\t18\t24\n500\t13\t24\n250\t9\t24\n125\t3\t24\n",
                                  "1000\t22\t24\n500\t15\t24\n250\t7\t24\n125\t5\t24\n"};
    std::vector<std::string> reports;
    for (const char* rows : series) {
        std::istringstream in(rows);
        std::ostringstream out, err;
        // The reports come from the analyze command, so the tables read back below have the layout
        // the program itself writes.
        ASSERT_EQ(runAnalyzeCommand({"--name", "series", "-"}, in, out, err), kExitOk) << err.str();
        reports.push_back(out.str());
    }
    std::string broken = reports[0];
    // The last match is taken, which lies in the data table. The text searched for has 9
    // characters and 11 are replaced, so the two after the dose go as well and one tab is put
    // back.
    broken.replace(broken.rfind("\r\n1\t\t1000"), 11, "\r\n1\t\tabc\t");
    std::vector<std::string> files;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        files.push_back(folder.file("series-" + std::to_string(i) + ".txa"));
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the command opens it. Binary mode keeps the CR LF line ends as they are.
        std::ofstream(files.back(), std::ios::binary) << reports[i];
    }
    files.push_back(folder.file("broken.txa"));
    std::ofstream(files.back(), std::ios::binary) << broken;

    // The broken report is given second, so the analyses tested are [1,3,4]: the numbers are those
    // of the rows, not positions among the files that could be used. Its row still reads, so the
    // exit status stays OK.
    const CommandRun run = compare({"--json", files[0], files[3], files[1], files[2]});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NEAR(numberAfter(run.out, ",\"overallTest\":{\"analyses\":[1,3,4],\"chiSquare\":"), 1.5082020920024775, 1e-9)
        << run.out;
    EXPECT_NEAR(numberAfter(run.out, ",\"degreesOfFreedom\":2,\"p\":"), 0.47043332262111792, 1e-9);
    EXPECT_NE(run.out.find("\"leftOut\":[{\"row\":2,\"filename\":\"" + files[3] +
                           "\",\"reason\":\"its data table gives no analysis: Invalid entry: abc\"}]},\"pairs\":["),
              std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

namespace fs = std::filesystem;

// The test fits every file's rows to the maximum itself: a file whose
// report took more than the 20 passes of a default analysis is taken, not
// left out. R 4.2.2 and statmod's elda ("one separated by dose" in
// tools/statistics-reference.R): chi-square 155.88382386672356, p
// 8.9754160455392314e-36.
TEST(CompareCommand, JsonOverallTestTakesFilesWhoseFitNeededMorePasses) {
    const testing::TempFolder folder;
    const std::pair<const char*, const char*> series[] = {
        {"separated", "0.02\t96\t96\n0.2\t0\t96\n2\t0\t96\n20\t0\t96\n200\t0\t96\n2000\t0\t96\n20000\t0\t96\n"},
        {"rising", "10\t1\t24\n100\t8\t24\n1000\t20\t24\n"}};
    std::vector<std::string> files;
    for (const auto& [name, rows] : series) {
        std::istringstream in(rows);
        std::ostringstream out, err;
        ASSERT_EQ(runAnalyzeCommand({"--more-iterations", "100", "--name", name, "-"}, in, out, err), kExitOk)
            << err.str();
        files.push_back(folder.file(std::string(name) + ".txa"));
        std::ofstream(files.back(), std::ios::binary) << out.str();
    }
    // Guards the point of the test: if this fit came to need 20 passes or fewer, the checks below
    // would no longer cover the case.
    ASSERT_NE(fileBytes(files[0]).find("Iterations:     21"), std::string::npos);
    // A table edited to hold no responses still has a likelihood, whose
    // supremum (f -> 0) the tests take, as R's glm with a group factor does.
    std::string none = fileBytes(files[1]);
    for (const char* row : {"\t\t10\t\t1\t", "\t\t100\t\t8\t", "\t\t1000\t\t20\t"}) {
        const std::string from(row);
        const std::size_t at = none.rfind(from);
        ASSERT_NE(at, std::string::npos) << none;
        // Keeps the text up to and including the second pair of tabs and puts 0 after it, so that
        // "\t\t10\t\t1\t" becomes "\t\t10\t\t0\t". The figures in the rest of the report stay as
        // they were.
        none.replace(at, from.size(), from.substr(0, from.rfind("\t\t") + 2) + "0\t");
    }
    files.push_back(folder.file("none.txa"));
    std::ofstream(files.back(), std::ios::binary) << none;

    const CommandRun run = compare({"--json", files[0], files[1]});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const double chiSquare = numberAfter(run.out, ",\"overallTest\":{\"analyses\":[1,2],\"chiSquare\":");
    EXPECT_LT(std::fabs(chiSquare - 155.88382386672356), 1e-9 * 155.88382386672356) << run.out;
    const double p = numberAfter(run.out, ",\"degreesOfFreedom\":1,\"p\":");
    // The tolerance is relative because p is about 9e-36: an absolute one such as 1e-9 would
    // accept 0 or nearly any other tiny value.
    EXPECT_LT(std::fabs(p - 8.9754160455392314e-36), 1e-8 * 8.9754160455392314e-36) << run.out;

    // R 4.2.2, the maxima by uniroot and glm(... ~ factor(group)) started
    // at them: chi-square 158.96321799235693 on 2 degrees of freedom; the
    // pair of the first with the table without responses 2.3827547571372634.
    const CommandRun three = compare({"--json", files[0], files[1], files[2]});
    EXPECT_EQ(three.status, kExitOk) << three.err;
    const double all = numberAfter(three.out, ",\"overallTest\":{\"analyses\":[1,2,3],\"chiSquare\":");
    EXPECT_LT(std::fabs(all - 158.96321799235693), 1e-9 * 158.96321799235693) << three.out;
    EXPECT_NE(three.out.find("\"leftOut\":[]}"), std::string::npos) << three.out;
    // The second proportion tends to 0, so the ratio and its upper limit are infinite and written
    // as null, while the lower limit is still a positive number.
    const double pair = numberAfter(three.out, "{\"first\":1,\"second\":3,\"ratio\":null,\"lowerRatio95\":");
    EXPECT_GT(pair, 0) << three.out;
    EXPECT_LT(std::fabs(numberAfter(three.out, "\"upperRatio95\":null,\"likelihoodRatioChiSquare\":") -
                        2.3827547571372634),
              1e-9)
        << three.out;
}

TEST(CompareCommand, ASaveTargetThatIsNoRegularFileIsRefused) {
    const testing::TempFolder folder;
    fs::create_directory(folder.root() / "realdir");
    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
    const std::pair<std::string, const char*> cases[] = {
        {folder.file("realdir") + "/", "The target is a folder"},
        {folder.file("realdir"), "The target is a folder"},
        {folder.file("pipe"), "The target is a FIFO, not a regular file"},
    };
    for (const auto& [target, reason] : cases) {
        const CommandRun run = compare({"--save", target, kSpleenA});
        EXPECT_EQ(run.status, kExitSomeFailed) << target;
        // The target is repeated as it was typed, with its trailing slash in the first case.
        // Nothing reads from the pipe, so a command that opened it for plain writing would wait
        // there.
        EXPECT_NE(run.err.find(target + ": not saved: " + reason), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_directory(folder.file("realdir")));
    EXPECT_TRUE(fs::is_fifo(folder.file("pipe")));
}

// The first column names each file by its full path, as the comparison
// window lists the files of its data folder.
TEST(CompareCommand, RelativePathsAreShownInFull) {
    const testing::TempFolder folder;
    fs::create_directory(folder.root() / "Assays");
    fs::copy_file(kSpleenA, folder.file("Assays/spleen-a.txa"));
    fs::copy_file(kSpleenB, folder.file("Assays/B.TXA"));
    const fs::path start = fs::current_path();
    fs::current_path(folder.root());
    const CommandRun run = compare({"--table", "./Assays/B.TXA", "Assays"});
    // The working folder belongs to the whole process, so it is set back before any check and
    // before the temporary folder goes away.
    fs::current_path(start);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    const std::string full = lowerCaseText(folder.file("assays/"));
    EXPECT_TRUE(run.out.starts_with(full + "b.txa\tSpleen day 14 after boost\t")) << run.out;
    // The first row has no line end before it, so two hits mean three rows: B.TXA as named, then
    // both files of the folder. A file that is named and also listed appears twice.
    EXPECT_EQ(countOf(run.out, "\r\n" + full), 2u) << run.out;
}

// A buffer that takes no character, whether sent singly or in blocks. The ostream above it then
// goes into its failed state, as it would on a full disk.
class FullDisk : public std::streambuf {
protected:
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CompareCommand, OutputThatCannotBeWrittenFailsAndLosesNoSave) {
    const testing::TempFolder folder;
    const std::string saved = folder.file("result.txc");
    for (const char* form : {"--table", "--json", "--against=1"}) {
        std::istringstream in;
        FullDisk full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(runCompareCommand({form, "--save", saved, kSpleenA, kSpleenB}, in, out, err), kExitSomeFailed)
            << form;
        EXPECT_NE(err.str().find("titrex compare: cannot write the output"), std::string::npos) << err.str();
        EXPECT_TRUE(fs::exists(saved));
        // Removed so that the next round finds a file only if that run saved it. The three rounds
        // cover the table, the JSON and the plain report.
        fs::remove(saved);
    }
}

}  // namespace
}  // namespace titrex
