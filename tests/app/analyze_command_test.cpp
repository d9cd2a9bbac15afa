#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <thread>
#include <utility>

#include "app/commands.h"
#include "app/more_iterations.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(TITREX_TEST_DATA) + "/app/";

struct CommandRun {
    int status;
    std::string out, err;
};

// The arguments are those after the command's name. What is given as input is read only where "-"
// stands among them.
CommandRun analyze(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runAnalyzeCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Reads the number after the first occurrence of the key. The quotes are part of the search, so
// "proportion" does not match "logProportion", but a key used in several objects needs text cut to
// the right one first. The 4 counts two quotes, the colon and the blank. A value that is no
// number, such as null, gives 0.
double jsonValue(const std::string& json, const std::string& key) {
    const std::size_t at = json.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    double value = 0;
    const char* start = json.data() + at + key.size() + 4;
    std::from_chars(start, json.data() + json.size(), value);
    return value;
}

// Fixes the report's beginning, the table of rows after END and the very last line. The file's
// path appears in lower case, and nothing may be written to the messages.
TEST(AnalyzeCommand, PrintsTheReportOfATabSeparatedFile) {
    const std::string file = kData + "four-rows.txt";
    const CommandRun run = analyze({"--name", "Spleen", file});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_TRUE(
        run.out.starts_with("Analysis Name: Spleen\r\nIterations:     4\r\n\r\n"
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
    // The JSON is an array even for a single file.
    ASSERT_TRUE(run.out.starts_with("[\n  {\n")) << run.out;
    // Reference values: R's glm with the complementary log-log link.
    EXPECT_NEAR(jsonValue(run.out, "logProportion"), -6.3736298328, 1e-8);
    EXPECT_NEAR(jsonValue(run.out, "seLog"), 0.1556716326, 1e-8);
    // The frequency is the inverse of the proportion: exp(6.37363) is about 586.18, which the
    // report rounds to 586.
    EXPECT_NEAR(jsonValue(run.out, "frequency"), 586.1817, 1e-3);
    EXPECT_NEAR(jsonValue(run.out, "pearsonP"), 0.983064, 1e-5);
    // Four rows less the one fitted parameter.
    EXPECT_EQ(jsonValue(run.out, "degreesOfFreedom"), 3);
    EXPECT_EQ(jsonValue(run.out, "passes"), 4);
    EXPECT_NE(run.out.find("\"name\": \"Spleen\""), std::string::npos);
    EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos);
}

// The value begins after the equals sign and may hold blanks. Data that converge in 4 passes have
// no use for the iterations granted, so they do no harm here.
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

// The good file comes last, so its report shows that the run went on after two refusals. The exit
// status still tells of the failures. A refused value is named with its row and column, a file
// that cannot be read with its error number.
TEST(AnalyzeCommand, RefusedFilesAreReportedAndTheOthersStillRun) {
    const CommandRun run =
        analyze({"--name", "x", kData + "zero-dose.txt", kData + "missing.txt", kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("zero-dose.txt: INVALID DOSE: Invalid Dose: 0 (row 1, column 1)\n"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("missing.txt: could not load the data"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(error 53)"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.starts_with("Analysis Name: x\r\nIterations:     4"));
}

// The report is printed with an empty name, and the exit status stays that of success.
TEST(AnalyzeCommand, MissingNameIsOnlyANote) {
    const CommandRun run = analyze({kData + "four-rows.txt"});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_NE(run.err.find("note: There is no Analysis Name."), std::string::npos);
    EXPECT_TRUE(run.out.starts_with("Analysis Name: \r\n"));
}

// Three outcomes for the same data after the first 20 iterations. Without the option there is no
// report and the run counts as failed; with -1 the report is printed and says that there was no
// convergence; with 100 more the estimate is reached.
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
    // Each case must end with the usage status. The number 2147483648 is one above the largest
    // 32-bit int, and 32768 characters are one more than a name may have. Standard input can be
    // read only once, so "-" may not be given twice.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", "a.txt"},
        {"--name"},
        {"--more-iterations", "lots", "a.txt"},
        {"--save"},
        // an empty folder would save into the root folder
        {"--save", "", "a.txt"},
        {"--save=", "a.txt"},
        // no value out of an integer's range reaches a conversion
        {"--more-iterations", "1e19", "a.txt"},
        {"--more-iterations", "2147483648", "a.txt"},
        {"--more-iterations", "7e400", "a.txt"},  // beyond the double range
        {"--more-iterations", "2.5", "a.txt"},
        {"--more-iterations", "nan", "a.txt"},
        // a line break in the name would make the report's name line read back as another name
        {"--name", "a\nb", "a.txt"},
        {"--name", "a\rb", "a.txt"},
        // more than the name box holds
        {"--name", std::string(32768, 'n'), "a.txt"},
        {"-", "-"}};
    for (const auto& args : cases) EXPECT_EQ(analyze(args).status, kExitUsage) << (args.empty() ? "" : args[0]);
    // The same name again, now for the wording: the limit in the message is the longest length
    // allowed, 32,767.
    EXPECT_EQ(analyze({"--name", std::string(32768, 'n'), "a.txt"}).err,
              "titrex analyze: --name cannot be longer than 32,767 characters\n"
              "Run 'titrex analyze --help' for the options.\n");
    const CommandRun help = analyze({"--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Usage: titrex analyze"), std::string::npos);
}

TEST(AnalyzeCommand, SavedReportsAnalyseAgainToTheSameNumbers) {
    const testing::TempFolder folder;
    // The points in the name matter: the saved file is called spleen.txa, so everything from the
    // first point on is replaced, not just ".txt".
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

// The analysis itself succeeds here; the failed save alone makes the run fail.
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
        // Stops at the first failed analysis, as the comparison would then lack a row.
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }

    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(runCompareCommand({"--table", folder.path()}, in, out, err), kExitOk) << err.str();
    const std::string table = out.str();
    // One row per saved analysis, with the log proportion and S.E. of its report.
    for (const char* row :
         {"Spleen day 7\t-6.37363\t0.1557\t", "Thymus\t-6.73016\t0.2027\t", "Pilot\t-7.66724\t0.3521\t"})
        EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
    // Three line ends for three analyses: the table has no caption line.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The JSON says whether safeguarded passes found the estimate: not for rows
// the passes fit, yes for rows that needed the passes granted.
TEST(AnalyzeCommand, JsonSaysWhetherTheEstimateIsSafeguarded) {
    // Searches for both keys together, so they must stay neighbours with this exact indentation.
    const CommandRun passesAlone = analyze({"--json", kData + "four-rows.txt"});
    EXPECT_NE(passesAlone.out.find("\"converged\": true,\n    \"safeguarded\": false,"), std::string::npos)
        << passesAlone.out;
    const CommandRun granted = analyze({"--json", "--more-iterations", "20", kData + "slow.csv"});
    EXPECT_NE(granted.out.find("\"converged\": true,\n    \"safeguarded\": true,"), std::string::npos) << granted.out;
    // The logarithm of the proportion is held at 0, that is, at a proportion of 1, the largest
    // there can be.
    EXPECT_EQ(jsonValue(granted.out, "logProportion"), 0);  // the maximum over all a lies above 0
}

// An estimate stopped at 1 in 1 is almost always doses entered as something
// other than cells a well: the notes say so in words, and only there.
TEST(AnalyzeCommand, JsonNotesSayThatAnEstimateAtItsBoundSuggestsDosesBelowOneCellAWell) {
    const char* const words = "the doses seem to be below one cell a well. The dose counts the cells";
    const CommandRun atBound = analyze({"--json", "--more-iterations", "20", kData + "slow.csv"});
    ASSERT_EQ(jsonValue(atBound.out, "logProportion"), 0);
    const std::size_t notes = atBound.out.find("\"notes\": [");
    ASSERT_NE(notes, std::string::npos) << atBound.out;
    EXPECT_NE(atBound.out.find(words, notes), std::string::npos) << atBound.out;
    EXPECT_EQ(analyze({"--json", kData + "four-rows.txt"}).out.find(words), std::string::npos);
    // The fixed report stays as it is.
    EXPECT_EQ(analyze({"--more-iterations", "20", kData + "slow.csv"}).out.find("below one cell"), std::string::npos);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

std::string readFile(const std::string& path) { return testing::fileBytes(path); }

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the command reads it.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The rows end in a bare line feed and have no caption line; the line end test below puts other
// line ends in their place.
const std::string kFourRows = "1000\t20\t24\n500\t14\t24\n250\t8\t24\n125\t4\t24\n";

// Two inputs of one name would save to one file: the second is refused and
// the first one's report stays.
TEST(AnalyzeCommand, TwoSavesOfOneRunNeverLandOnOneFile) {
    const testing::TempFolder folder;
    fs::create_directories(folder.root() / "a");
    fs::create_directories(folder.root() / "b");
    fs::create_directories(folder.root() / "out");
    writeFile(folder.file("a/x.txt"), kFourRows);
    // The names differ only in the folder and the case of the extension, so both would be saved as
    // x.txa. The data differ on purpose: this one takes 1 iteration and the other 4, which tells
    // the two reports apart.
    writeFile(folder.file("b/x.TXT"), "100\t12\t24\n");
    const CommandRun run =
        analyze({"--name", "n", "--save", folder.file("out"), folder.file("a/x.txt"), folder.file("b/x.TXT")});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.err.find("b/x.TXT: not saved: " + folder.file("out/x.txa") + " already holds the report of " +
                           folder.file("a/x.txt")),
              std::string::npos)
        << run.err;
    const std::string saved = readFile(folder.file("out/x.txa"));
    EXPECT_NE(saved.find("Iterations:     4\r\n"), std::string::npos);
    EXPECT_TRUE(run.out.starts_with(saved));  // both reports are still printed
    EXPECT_NE(run.out.find("Iterations:     1\r\n"), std::string::npos);
}

// The report holds the file's full path, as the window's file dialog gives it.
TEST(AnalyzeCommand, TheReportNamesTheFileByItsFullPath) {
    const testing::TempFolder folder;
    fs::create_directories(folder.root() / "UP");
    writeFile(folder.file("UP/Spleen.TXT"), kFourRows);
    const fs::path start = fs::current_path();
    // The current folder belongs to the whole process, so it is put back straight after the run
    // and before any check can end the test.
    fs::current_path(folder.root());
    const CommandRun run = analyze({"--name", "n", "UP/./Spleen.TXT"});
    fs::current_path(start);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The "./" is gone and the whole path is in lower case, the temporary folder's part included.
    EXPECT_NE(run.out.find("Titrex Analysis File: [" + lowerCaseText(folder.file("up/spleen.txt")) + "]\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

// An output stream whose every write fails, as on a full disk.
class FullDisk : public std::streambuf {
protected:
    // Both overrides are needed: single characters arrive through overflow, longer pieces through
    // xsputn. Reporting failure from either makes the stream go bad, which is what the command has
    // to notice.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(AnalyzeCommand, OutputThatCannotBeWrittenFailsAndLosesNoSave) {
    const testing::TempFolder folder;
    // Once for the report and once for JSON, since each has to notice the failure.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
        std::vector<std::string> args = options;
        for (const char* arg : {"--name", "n", "--save"}) args.emplace_back(arg);
        args.push_back(folder.path());
        args.push_back(kData + "four-rows.txt");
        std::istringstream in;
        FullDisk full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(runAnalyzeCommand(args, in, out, err), kExitSomeFailed);
        EXPECT_NE(err.str().find("titrex analyze: cannot write the output"), std::string::npos) << err.str();
        // The save does not depend on the output: the file is there although nothing could be
        // printed.
        EXPECT_TRUE(fs::exists(folder.file("four-rows.txa")));
        // Removed so that the second round has to save the file itself.
        fs::remove(folder.file("four-rows.txa"));
    }
}

// What a file holds reaches the terminal escaped and cut, never raw.
TEST(AnalyzeCommand, MessagesShowControlCharactersEscapedAndLongCellsCut) {
    const testing::TempFolder folder;
    // The control characters stand behind a number in the dose cell, so the cell is refused and
    // quoted in the message. There each of them must appear as its code in visible characters,
    // such as \x1b.
    writeFile(folder.file("hostile.txt"), "100\x1b]0;owned\x07\x1b[2J\t3\t24\n");
    const CommandRun hostile = analyze({"--name", "n", folder.file("hostile.txt")});
    EXPECT_EQ(hostile.status, kExitSomeFailed);
    EXPECT_NE(hostile.err.find("INVALID ENTRY: Invalid entry: 100\\x1b]0;owned\\x07\\x1b[2J (row 1, column 1)"),
              std::string::npos)
        << hostile.err;
    EXPECT_EQ(hostile.err.find('\x1b'), std::string::npos);

    // the longest cell a file may hold
    writeFile(folder.file("long.txt"), std::string(32'766, '7') + "x\t3\t24\n");
    const CommandRun cut = analyze({"--name", "n", folder.file("long.txt")});
    EXPECT_EQ(cut.status, kExitSomeFailed);
    EXPECT_LT(cut.err.size(), 600u);
    EXPECT_NE(cut.err.find("... (cut; 32782 characters in all) (row 1, column 1)"), std::string::npos) << cut.err;
}

// A binary file, or one without a line of data, is refused before any of it
// is taken, and so is a cell longer than a cell may be; standard input too.
TEST(AnalyzeCommand, WhatIsNoFileToLoadIsRefusedWithItsReason) {
    const testing::TempFolder folder;
    // The length is given because the text holds zero bytes, where a plain literal would end. The
    // literal is split because an E straight after \x7f would be read as one more hex digit.
    writeFile(folder.file("program"), std::string("\x7f"
                                                  "ELF\x02\x01\x01\0\0\0\0\0100\t3\t24\n",
                                                  20));
    writeFile(folder.file("notes.txt"), "nothing\nto analyse\n");
    // One line of 100,000 digits without a line end, about three times what a cell may hold.
    writeFile(folder.file("one-line.txt"), std::string(100'000, '7'));
    const std::pair<std::string, std::string> cases[] = {
        {"program", "not loaded: it is not a Titrex analysis file or a data file"},
        {"notes.txt", "not loaded: it is not a Titrex analysis file or a data file"},
        {"one-line.txt", "not loaded: line 1 holds more than 32,767 characters in one cell or in the name"},
    };
    for (const auto& [file, reason] : cases) {
        // Standard input comes second, so its report shows that the refusal did not end the run.
        // The messages must keep the order of the inputs.
        const CommandRun run = analyze({folder.file(file), "-"}, "100\t3\t24\n");
        EXPECT_EQ(run.status, kExitSomeFailed) << file;
        EXPECT_TRUE(run.err.starts_with("titrex: " + folder.file(file) + ": " + reason + "\ntitrex: -: ")) << run.err;
        EXPECT_TRUE(run.out.starts_with("Analysis Name: \r\n")) << "standard input still analysed: " << run.out;
        const CommandRun json = analyze({"--json", folder.file(file)});
        EXPECT_NE(json.out.find("\"error\": \"FILE NOT OPENED\""), std::string::npos) << json.out;
    }
    // The explicit length carries the zero byte along, and it is enough to have the input refused
    // although the rest looks like a row.
    const CommandRun piped = analyze({"-"}, std::string("1\t2\t3\0", 7));
    EXPECT_EQ(piped.err, "titrex: -: not loaded: it is not a Titrex analysis file or a data file\n");
}

// `titrex analyze <(grep ... data.txt)`: a file named on the command line
// may be a pipe, read to its end.
TEST(AnalyzeCommand, AFileNamedOnTheCommandLineMayBeAPipe) {
    const testing::TempFolder folder;
    const std::string fifo = folder.file("rows");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
    // thread of its own; in this one it would wait for ever. It is joined after the run, once the
    // command has read the pipe.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << testing::fileBytes(kData + "four-rows.txt"); });
    const CommandRun run = analyze({"--name", "Spleen", fifo});
    writer.join();
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(run.out.starts_with("Analysis Name: Spleen\r\nIterations:     4\r\n")) << run.out;
}

TEST(AnalyzeCommand, JsonIsValidUtf8WhateverTheNamesHold) {
    const testing::TempFolder folder;
    // E9 alone is not valid UTF-8, and neither is the FF in the name below. In the JSON each
    // becomes the replacement character, EF BF BD, while the file is still opened under its real
    // name.
    const std::string file = folder.file("caf\xE9.txt");  // a Latin-1 file name
    writeFile(file, kFourRows);
    const CommandRun run = analyze({"--json", "--name", "Spleen \xFF", file});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(isValidUtf8(run.out));
    EXPECT_NE(run.out.find("\"name\": \"Spleen \xEF\xBF\xBD\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("caf\xEF\xBF\xBD.txt\""), std::string::npos);
}

// Files whose lines end in CR CR LF or LF CR lose no rows; blank lines
// that do leave rows out are noted.
TEST(AnalyzeCommand, LineEndsThatLookLikeBlankLinesLoseNoRows) {
    const testing::TempFolder folder;
    const CommandRun reference = analyze({"--name", "n", kData + "four-rows.txt"});
    // Only the table from its caption on is compared, because the line above it names the file,
    // and the files differ.
    const std::string table = reference.out.substr(reference.out.find("Row\t\t"));
    for (const char* lineEnd : {"\r\r\n", "\n\r"}) {
        std::string bytes = kFourRows;
        // The search goes on behind the line end just put in. Both kinds contain a line feed, so
        // searching from the same place would find it again and never finish.
        for (std::size_t at = bytes.find('\n'); at != std::string::npos;
             at = bytes.find('\n', at + std::strlen(lineEnd)))
            bytes.replace(at, 1, lineEnd);
        writeFile(folder.file("rows.txt"), bytes);
        const CommandRun run = analyze({"--name", "n", folder.file("rows.txt")});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_TRUE(run.out.ends_with(table)) << testing::testNameFromText(lineEnd);
        EXPECT_EQ(run.err, "");
    }

    // Blank lines follow the first and second rows. Only what comes after the last of them is
    // analysed, the rows of 250 and 125, so the note counts the other 2.
    writeFile(folder.file("gaps.txt"),
              "Dose\tResponses\tTested\n1000\t20\t24\n\n500\t14\t24\n\n250\t8\t24\n125\t4\t24\n");
    const CommandRun gaps = analyze({"--name", "n", folder.file("gaps.txt")});
    EXPECT_EQ(gaps.status, kExitOk);
    EXPECT_NE(gaps.err.find("gaps.txt: note: 2 data lines before the last blank line skipped"), std::string::npos)
        << gaps.err;
    EXPECT_NE(gaps.out.find("Iterations:"), std::string::npos);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// Compares by share of the expected value, as the figures run from about 0.001 to 800 and one
// absolute tolerance would not suit them all. The expected value must not be 0.
double relativeError(double actual, double expected) { return std::fabs(actual - expected) / std::fabs(expected); }

// Beside the report's numbers: R 4.2.2 values for the four rows (see
// tools/statistics-reference.R, "four rows"), pchisq of the JSON's own
// statistics on 3 degrees of freedom.
TEST(AnalyzeCommand, JsonGivesExactTailsTheProfileIntervalAndTheUnitSlopeTest) {
    const CommandRun run = analyze({"--json", "--name", "Spleen", kData + "four-rows.txt"});
    ASSERT_EQ(run.status, kExitOk);
    // These must agree first, as the exact P values below were computed from just these
    // statistics.
    ASSERT_NEAR(jsonValue(run.out, "pearsonChiSquare"), 0.1647835935872432, 1e-15);
    ASSERT_NEAR(jsonValue(run.out, "devianceChiSquare"), 0.16933677332080554, 1e-15);
    // Lower and upper go by the proportion: lowerFrequency belongs to the lower proportion and is
    // the larger number, about 807 against 436. The Wald figure tests the slope against 1: (1.0886
    // - 1) / 0.2290 is about 0.3869.
    const std::pair<const char*, double> expected[] = {
        {"exactPearsonP", 0.98306357658072152},
        {"exactDevianceP", 0.98238064013589887},
        {"lowerProportion", 0.0012392367135319474},
        {"upperProportion", 0.0022918319249316046},
        {"lowerFrequency", 1 / 0.0012392367135319474},
        {"upperFrequency", 1 / 0.0022918319249316046},
        {"slope", 1.0885971146404445},
        {"seSlope", 0.22900806368440657},
        {"likelihoodRatioChiSquare", 0.15283062076152021},
        {"likelihoodRatioP", 0.69584486014351621},
        {"waldZ", 0.38687334068087309},
        {"waldP", 0.6988499783871529},
    };
    for (const auto& [key, value] : expected) EXPECT_LT(relativeError(jsonValue(run.out, key), value), 1e-9) << key;
    EXPECT_NE(run.out.find("\"upperAtProportionOne\": false"), std::string::npos);
    EXPECT_NE(run.out.find("\"testable\": true"), std::string::npos);
}

TEST(AnalyzeCommand, JsonSaysWhyTheUnitSlopeCannotBeTested) {
    const CommandRun oneDose = analyze({"--json", "-"}, "100\t5\t24\n100\t7\t24\n100\t6\t24\n");
    EXPECT_NE(oneDose.out.find(
                  "\"unitSlopeTest\": {\n      \"testable\": false,\n      \"reason\": \"one distinct dose"),
              std::string::npos)
        << oneDose.out;
    const CommandRun separated = analyze({"--json", "-"}, "10\t0\t48\n30\t0\t48\n100\t1\t48\n");
    EXPECT_NE(separated.out.find("\"testable\": false,\n      \"reason\": \"no finite slope"), std::string::npos)
        << separated.out;
    // Doses so far apart that the fit leaves the doubles: not testable,
    // with no slope, S.E. or p; no figure anywhere is a NaN.
    for (const char* rows : {"1e200\t1\t2\n1e-200\t1\t2\n", "1e165\t1\t2\n1e-165\t1\t2\n"}) {
        const CommandRun far = analyze({"--json", "-"}, rows);
        EXPECT_EQ(far.status, kExitOk) << rows;
        EXPECT_NE(far.out.find("\"unitSlopeTest\": {\n      \"testable\": false,\n      \"reason\": \"the slope or "
                               "its standard error is not finite"),
                  std::string::npos)
            << far.out;
        EXPECT_EQ(far.out.find("\"seSlope\""), std::string::npos) << far.out;
        EXPECT_EQ(far.out.find("nan"), std::string::npos) << far.out;
    }
}

// The maximum over f <= 1 lies at f = 1: the interval ends there.
TEST(AnalyzeCommand, JsonProfileIntervalEndsAtAProportionOfOne) {
    const CommandRun run = analyze({"--json", "--more-iterations", "20", kData + "slow.csv"});
    EXPECT_NE(run.out.find("\"upperProportion\": 1,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"upperAtProportionOne\": true"), std::string::npos);
    EXPECT_LT(jsonValue(run.out, "lowerProportion"), 1);
}

// The refusal stays as it is; the JSON adds the exact one-sided bound. R
// 4.2.2: -log(0.05) / sum(T d), and uniroot of sum(T log(1 - exp(-f d))) =
// log(0.05) (log1p(-exp(-u)) for u > log 2).
TEST(AnalyzeCommand, JsonGivesTheExactBoundForDataWithNoOrOnlyResponses) {
    const CommandRun none = analyze({"--json", "-"}, "Dose\tResponses\tTested\n10\t0\t24\n100\t0\t24\n");
    EXPECT_EQ(none.status, kExitSomeFailed);
    EXPECT_EQ(none.err, "titrex: -: NO RESPONSES: Data with no Responses cannot be analyzed.\n");
    EXPECT_NE(none.out.find("\"error\": \"NO RESPONSES\",\n    \"message\": \"Data with no Responses cannot be "
                            "analyzed.\",\n    \"oneSidedBound95\": {\n      \"side\": \"upper\","),
              std::string::npos)
        << none.out;
    EXPECT_LT(relativeError(jsonValue(none.out, "proportion"), 0.0011347470733159056), 1e-14);
    EXPECT_LT(relativeError(jsonValue(none.out, "frequency"), 1 / 0.0011347470733159056), 1e-14);

    const CommandRun all = analyze({"--json", "-"}, "Dose\tResponses\tTested\n10\t24\t24\n100\t24\t24\n");
    EXPECT_EQ(all.status, kExitSomeFailed);
    EXPECT_NE(all.out.find("\"error\": \"100% RESPONSES\""), std::string::npos);
    EXPECT_NE(all.out.find("\"side\": \"lower\","), std::string::npos);
    EXPECT_LT(relativeError(jsonValue(all.out, "proportion"), 0.21426271163358751), 1e-10);

    // Doses whose total overflows the doubles (2 wells of 1e308 cells): the
    // refusal, its bound (-ln 0.05 / 2e308, a subnormal double) and the
    // small-assay figures, never "out of memory".
    const CommandRun huge = analyze({"--json", "-"}, "1e308\t0\t2\n");
    EXPECT_NE(huge.out.find("\"error\": \"NO RESPONSES\""), std::string::npos) << huge.out;
    EXPECT_LT(relativeError(jsonValue(huge.out, "proportion"), 2.9957322735539909 / 2 * 1e-308), 1e-9) << huge.out;
    EXPECT_NE(huge.out.find("\"smallAssay\": {"), std::string::npos) << huge.out;
    EXPECT_EQ(huge.err.find("out of memory"), std::string::npos) << huge.err;
    const CommandRun hugeAll = analyze({"--json", "-"}, "1e308\t2\t2\n");
    EXPECT_NE(hugeAll.out.find("\"error\": \"100% RESPONSES\""), std::string::npos) << hugeAll.out;
    EXPECT_NE(hugeAll.out.find("\"side\": \"lower\","), std::string::npos) << hugeAll.out;
    EXPECT_NE(hugeAll.out.find("\"smallAssay\": {"), std::string::npos) << hugeAll.out;
    EXPECT_EQ(hugeAll.err.find("out of memory"), std::string::npos) << hugeAll.err;

    // Other refusals have no bound.
    EXPECT_EQ(analyze({"--json", "-"}, "Dose\tResponses\tTested\n10\t25\t24\n").out.find("oneSidedBound95"),
              std::string::npos);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The rows that once took granted passes for ever: any grant now ends, with
// the report of the maximum.
TEST(AnalyzeCommand, GrantedPassesEndOnRowsThatOnceNeverConverged) {
    // Grants the largest number an int can hold. The passes reported must still stay within
    // kMaximumPasses, so the grant is not the only limit.
    const CommandRun run = analyze({"--json", "--name", "h", "--more-iterations", "2147483647", "-"},
                                   "Dose\tResponses\tTested\n8982\t20\t24\n500\t14\t24\n250\t8\t24\n125\t4\t24\n");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos) << run.out;
    EXPECT_LE(jsonValue(run.out, "passes"), MoreIterations::kMaximumPasses);
}

}  // namespace
}  // namespace titrex

namespace titrex {
namespace {

// The small-assay figures beside the report, for Myers et al.'s design of
// 36, 36, 6 and 6 wells; the open R tool for small assays (SLDAssay 1.8,
// tests/data/statistics/small-assay-figures.tsv) gives the goodness of fit
// 0.605423967 and the interval 4.788299887e-07 to 9.448874693e-07, its root
// search to about 1e-4.
TEST(AnalyzeCommand, JsonGivesTheSmallAssayFigures) {
    const CommandRun run =
        analyze({"--json", "--name", "M", "-"}, "2500000\t30\t36\n500000\t9\t36\n100000\t1\t6\n25000\t0\t6\n");
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("\n    \"smallAssay\": {\n      \"biasCorrectedProportion\": "), std::string::npos)
        << run.out;
    EXPECT_LT(relativeError(jsonValue(run.out, "exactGoodnessOfFitP"), 0.605423967), 1e-6);
    const std::size_t exact = run.out.find("\"exactInterval95\": {");
    ASSERT_NE(exact, std::string::npos);
    const std::string interval = run.out.substr(exact);
    EXPECT_LT(relativeError(jsonValue(interval, "lowerProportion"), 4.788299887e-07), 1e-3);
    EXPECT_LT(relativeError(jsonValue(interval, "upperProportion"), 9.448874693e-07), 1e-3);
    EXPECT_LT(relativeError(jsonValue(interval, "lowerFrequency"), 1 / 4.788299887e-07), 1e-3);
    const double corrected = jsonValue(run.out, "biasCorrectedProportion");
    EXPECT_LT(corrected, jsonValue(run.out, "proportion"));
    EXPECT_LT(relativeError(jsonValue(run.out, "biasCorrectedFrequency"), 1 / corrected), 1e-15);
    EXPECT_NE(run.out.find(
                  "\"upperUnbounded\": false,\n        \"inPieces\": false,\n        \"sampled\": false,\n        "
                  "\"lowerStandardError\": null,\n        \"upperStandardError\": null\n      },\n      \"outcomes\": "
                  "67081,\n      \"method\": \"exact\",\n      \"samples\": null,\n      \"notes\": []\n    }\n  }"),
              std::string::npos)
        << run.out;
}

// Seven doses of 24 wells (6.1e9 outcomes): the interval from samples, its
// ends to the digits they hold, each with its standard error.
TEST(AnalyzeCommand, JsonGivesASampledIntervalWithItsErrors) {
    const CommandRun run = analyze({"--json", "--name", "S", "-"},
                                   "86.625\t1\t24\n173.25\t7\t24\n346.5\t6\t24\n693\t12\t24\n1386\t17\t24\n"
                                   "2772\t22\t24\n5544\t24\t24\n");
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("\"sampled\": true,\n        \"lowerStandardError\": "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"method\": \"monte-carlo\""), std::string::npos);
    EXPECT_NE(run.out.find("at each proportion (standard errors of its ends "), std::string::npos) << run.out;
    const std::string interval = run.out.substr(run.out.find("\"exactInterval95\": {"));
    const double lower = jsonValue(interval, "lowerProportion"), error = jsonValue(interval, "lowerStandardError");
    EXPECT_GT(error, 0);
    EXPECT_LT(error, lower / 20);
    // Printed down to the second digit of its error and no further: the
    // printed end is a whole number of units of that digit.
    const double unit = std::pow(10.0, std::floor(std::log10(error)) - 1);
    EXPECT_NEAR(lower / unit, std::round(lower / unit), 1e-6) << lower;
    EXPECT_LT(relativeError(jsonValue(interval, "lowerFrequency"), 1 / lower), 1e-3);
}

// Data the analysis refuses still get the figures that exist, and notes
// for those that do not; no proportion below 0.
TEST(AnalyzeCommand, JsonSmallAssayFiguresOfNoOrOnlyResponsesSayWhatIsGiven) {
    const CommandRun none = analyze({"--json", "-"}, "10\t0\t24\n100\t0\t24\n");
    EXPECT_NE(none.out.find(
                  "\"smallAssay\": {\n      \"biasCorrectedProportion\": 0,\n      \"biasCorrectedFrequency\": "
                  "null,\n      \"exactGoodnessOfFitP\": 1,\n      \"exactGoodnessOfFitStandardError\": null,\n      "
                  "\"exactInterval95\": {\n        \"lowerProportion\": 0,"),
              std::string::npos)
        << none.out;
    EXPECT_NE(none.out.find("\"lowerFrequency\": null,"), std::string::npos);
    EXPECT_NE(none.out.find("\"notes\": [\n        \"No well responded: the estimate is 0"), std::string::npos);

    const CommandRun all = analyze({"--json", "-"}, "10\t6\t6\n100\t6\t6\n");
    EXPECT_NE(all.out.find("\"biasCorrectedProportion\": null,\n      \"biasCorrectedFrequency\": null,\n      "
                           "\"exactGoodnessOfFitP\": null,"),
              std::string::npos)
        << all.out;
    EXPECT_NE(all.out.find("\"upperProportion\": 1,"), std::string::npos);
    EXPECT_NE(all.out.find("\"upperUnbounded\": true,"), std::string::npos);
    EXPECT_NE(all.out.find("\"Every well responded: the likelihood rises with f toward 1, its supremum"),
              std::string::npos);

    // Four of four wells at one dose, none at a hundredth of it: the
    // correction would leave no positive proportion.
    const CommandRun large = analyze({"--json", "-"}, "27290\t4\t4\n273\t0\t4\n");
    EXPECT_NE(large.out.find("\"biasCorrectedProportion\": null,"), std::string::npos) << large.out;
    EXPECT_NE(large.out.find("is as large as the estimate"), std::string::npos);
}

}  // namespace
}  // namespace titrex
