/*
 * Runs the chart command inside the test process, with string streams as its input, output and
 * errors, and checks the exit status, the text and the files it leaves. Tests of charted data
 * write small tab-separated rows of dose, responding wells and wells to a folder of their own, or
 * feed them in as standard input. With --values the command prints JSON, which is compared as
 * exact text built with jsonNumber and jsonString, or read back as numbers and held against
 * figures from R. Without it a picture is written, and its leading bytes tell the format and the
 * size. Command lines that must be refused stand in a table at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/json.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

// What one run left behind, copied out of its streams so that a test can look at it after they are
// gone.
struct CommandRun {
    int status;
    std::string out, err;
};

// The input defaults to empty, so it matters only to a run that names "-" among its files.
CommandRun chart(const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = runChartCommand(args, in, out, err);
    return {status, out.str(), err.str()};
}

class ChartCommand : public ::testing::Test {
protected:
    testing::TempFolder folder;

    // A folder within `name` must exist already, since ofstream makes none and its failure would
    // go unnoticed here. The temporary stream closes at the end of its statement, so the bytes are
    // in the file before the path is returned. A second call with the same name replaces the text.
    std::string file(const std::string& name, const std::string& text) {
        const std::string path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The rows run from the highest dose to the lowest, so that output in increasing dose shows a
    // sort. The second column counts the wells that responded: 20 of 24 at dose 1000 leaves 4 that
    // did not. Calling this twice in a test gives the same path and the same bytes.
    std::string workedExample() { return file("spleen.txt", "1000\t20\t24\n500\t14\t24\n250\t8\t24\n125\t4\t24\n"); }
};

// The number after `"key":` (and a blank, if any) at or after `from`.
double numberAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
    // The opening quote is part of the search, so "fit" is not found at the end of a longer key.
    // The first match wins: where a key occurs in several objects, `from` must point into the
    // right one.
    const std::size_t at = json.find("\"" + key + "\":", from);
    EXPECT_NE(at, std::string::npos) << key;
    // EXPECT_NE does not end the function, so this return keeps npos out of the pointer arithmetic
    // below. NaN then fails an EXPECT_NEAR on the result too.
    if (at == std::string::npos) return std::nan("");
    // The 3 stands for the two quotes and the colon: "fit": is 6 characters for a key of 3.
    const char* start = json.data() + at + key.size() + 3;
    if (*start == ' ') ++start;
    double value = 0;
    // Text that is no number, such as null, leaves the value at 0; a test that must tell null from
    // 0 has to search for the text.
    std::from_chars(start, json.data() + json.size(), value);
    return value;
}

// One point of the fraction view as the command prints it. It is searched for as text, so the
// logarithm must agree to its last printed digit.
std::string pointLine(double dose, double wells, double notResponding, const char* marker = "point") {
    // 20 of 24 wells give ln(0.8333), about -0.182. With no such well the logarithm would be minus
    // infinity, which JSON cannot hold, hence null.
    const std::string log = notResponding > 0 ? jsonNumber(std::log(notResponding / wells)) : "null";
    return "{\"dose\":" + jsonNumber(dose) + ",\"wells\":" + jsonNumber(wells) +
           ",\"nonResponding\":" + jsonNumber(notResponding) + ",\"logFraction\":" + log + ",\"marker\":\"" + marker +
           "\"}";
}

// The width and height an IHDR chunk gives, right after the PNG signature.
std::pair<int, int> pngSize(const std::string& bytes) {
    // The 24 bytes are the signature (8), the chunk's length (4) and type (4), then the width at
    // 16 and the height at 20. Anything shorter or with another signature gives 0 by 0, which
    // matches no size expected here.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto be = [&](std::size_t at) {
        int value = 0;
        // Most significant byte first: 0, 0, 3, 232 gives 3 * 256 + 232 = 1000. Without the cast
        // 232 would count as -24 where char is signed.
        for (std::size_t i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {be(16), be(20)};
}

TEST_F(ChartCommand, ValuesGiveThePointsOfTheWorkedExampleInIncreasingDose) {
    const std::string path = workedExample();
    const CommandRun run = chart({"--values", path});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(run.out.starts_with("[\n  {\n    \"file\": " + jsonString(path) + ",\n    \"name\": \"\",\n"))
        << run.out;
    // The whole array is one string, so an extra point, a missing one or another order fails the
    // search. The counts are of wells without response: 24 - 4 = 20 at dose 125.
    const std::string points = "    \"points\": [\n      " + pointLine(125, 24, 20) + ",\n      " +
                               pointLine(250, 24, 16) + ",\n      " + pointLine(500, 24, 10) + ",\n      " +
                               pointLine(1000, 24, 4) + "\n    ],\n";
    EXPECT_NE(run.out.find(points), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n  }\n]\n"));
}

// R 4.2.2, statmod 1.5.0: elda(c(20, 14, 8, 4), c(1000, 500, 250, 125), rep(24, 4))$CI:
// 795.316879698635 (lower), 586.181713513421 (estimate), 432.040372873429 (upper).
TEST_F(ChartCommand, ValuesGiveSlopesThatAgreeWithStatmodsElda) {
    const CommandRun run = chart({"--values", workedExample()});
    // The bounds' z is 1.96, elda's 1.959964: they agree to some 6e-6 only.
    EXPECT_NEAR(numberAfter(run.out, "fit") * -586.181713513421, 1, 1e-8);
    // A slope is minus one over elda's dose, so the product is 1 and the tolerance is relative.
    // The lower proportion goes with the larger dose: 1 in 795 is less than 1 in 432.
    EXPECT_NEAR(numberAfter(run.out, "lowerProportion95") * -795.316879698635, 1, 1e-5);
    EXPECT_NEAR(numberAfter(run.out, "upperProportion95") * -432.040372873429, 1, 1e-5);
    // The brace after null pins the bound as the last member of the slopes. It is null here
    // because these rows have a fit.
    EXPECT_NE(run.out.find("\"oneSidedBound95\":null}"), std::string::npos);
    EXPECT_NE(run.out.find("\"xRange\": [0, "), std::string::npos);
    // The lowest point, ln(4/24), inside the y range.
    const std::size_t range = run.out.find("\"yRange\": [");
    // Must end the test when nothing is found, as the offset is used as a pointer below.
    ASSERT_NE(range, std::string::npos);
    double low = 0;
    // 11 is the length of the text searched for, so reading starts at the first digit or sign
    // after the bracket.
    std::from_chars(run.out.data() + range + 11, run.out.data() + run.out.size(), low);
    EXPECT_LT(low, std::log(4.0 / 24));
}

// With no well left unresponding, the fraction is 0 and has no logarithm. The three fitted slopes
// are null, and a negative one-sided bound takes their place.
TEST_F(ChartCommand, ValuesOfRowsWhereEveryWellRespondedGiveTheBoundsLineAndNoLogFractions) {
    const CommandRun run = chart({"--values", file("all.txt", "400\t12\t12\n100\t12\t12\n")});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find(pointLine(100, 12, 0, "allResponded")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"slopes\": {\"fit\":null,\"lowerProportion95\":null,\"upperProportion95\":null,"
                           "\"oneSidedBound95\":-"),
              std::string::npos)
        << run.out;
    // The bound: 12 ln(1 - e^(-100 f)) + 12 ln(1 - e^(-400 f)) = ln 0.05 at f = -slope.
    const double f = -numberAfter(run.out, "oneSidedBound95");
    // At the bound f, all 24 wells respond with a chance of 0.05. f comes to about 0.0152: the
    // wells at dose 100 add about -2.97 to the sum and those at 400 about -0.03, together ln 0.05
    // = -2.996. log1p keeps the digits where the exponential is small.
    EXPECT_NEAR(12 * std::log1p(-std::exp(-100 * f)) + 12 * std::log1p(-std::exp(-400 * f)), std::log(0.05), 1e-8);
}

// One bad row, here the second, refuses its whole file. The file keeps its place in the output
// with an error instead of points, and the status tells of the failure although the other file was
// charted.
TEST_F(ChartCommand, AFileThatCannotBeChartedIsNamedAndTheOthersAreStillGiven) {
    const std::string bad = file("bad.txt", "1000\t20\t24\n-5\t3\t24\n");
    const CommandRun run = chart({"--values", bad, workedExample()});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_NE(run.out.find("\"file\": " + jsonString(bad) + ",\n    \"error\": \"INVALID DOSE\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(pointLine(125, 24, 20)), std::string::npos);
    EXPECT_NE(run.err.find("bad.txt: INVALID DOSE"), std::string::npos) << run.err;
}

TEST_F(ChartCommand, SeveralFilesShareOnePlotsRanges) {
    // Together the files span doses 125 to 10000, a ratio of 80. That is within two decades, so
    // the shared axis stays linear and its range starts at 0.
    const std::string wide = file("wide.txt", "10000\t20\t24\n3000\t9\t24\n1000\t3\t24\n");
    const CommandRun alone = chart({"--values", workedExample()});
    const CommandRun both = chart({"--values", workedExample(), wide});
    const std::size_t second = both.out.find("\"file\": " + jsonString(wide));
    ASSERT_NE(second, std::string::npos);
    // Each object gives the one plot's x range: past the largest dose of either.
    const std::size_t range = both.out.find("\"xRange\": [0, ");
    ASSERT_NE(range, std::string::npos);
    double high = 0;
    std::from_chars(both.out.data() + range + 14, both.out.data() + both.out.size(), high);
    EXPECT_GT(high, 10000);
    // `high` was read from the first object; searching from the second file's name shows that its
    // object carries the same range. The run of the first file alone must not have it, or the
    // range would not depend on the second file.
    EXPECT_NE(both.out.find("\"xRange\": [0, " + jsonNumber(high) + "]", second), std::string::npos);
    EXPECT_EQ(alone.out.find("\"xRange\": [0, " + jsonNumber(high) + "]"), std::string::npos);
}

TEST_F(ChartCommand, DrawsAPngOfTheAskedSize) {
    const std::string picture = folder.path() + "/chart.png";
    const CommandRun run = chart({"--size", "1000x640", "--output", picture, workedExample()});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(pngSize(testing::fileBytes(picture)), (std::pair{1000, 640}));
    // Too low for the panel's lines beside the plot: as wide, and taller.
    ASSERT_EQ(chart({"--size", "480x300", "--output", picture, workedExample()}).status, kExitOk);
    // Both runs write the same path, so the second must have succeeded, or the first picture would
    // be measured here. The height has only a lower limit, as it depends on what the panel needs.
    const auto [width, height] = pngSize(testing::fileBytes(picture));
    EXPECT_EQ(width, 480);
    EXPECT_GT(height, 300);
}

TEST_F(ChartCommand, TheOutputsExtensionChoosesTheFormatAndDashIsStandardOutput) {
    // The capitals show that the extension is matched whatever its case.
    const std::string pdf = folder.path() + "/chart.PDF";
    EXPECT_EQ(chart({"--output", pdf, workedExample()}).status, kExitOk);
    EXPECT_TRUE(testing::fileBytes(pdf).starts_with("%PDF-"));
    // A dash has no extension to choose by, so the format is given.
    const CommandRun svg = chart({"--format", "svg", "--output", "-", workedExample()});
    EXPECT_EQ(svg.status, kExitOk) << svg.err;
    EXPECT_TRUE(svg.out.starts_with("<?xml")) << svg.out.substr(0, 40);
    EXPECT_NE(svg.out.find("</svg>"), std::string::npos);
}

TEST_F(ChartCommand, WithoutOutputThePictureIsNamedAfterTheFirstFileInTheCurrentFolder) {
    // file() writes into this folder but does not create it.
    fs::create_directory(folder.root() / "data");
    const std::string data = file("data/thymus.day7.txt", "1000\t20\t24\n500\t14\t24\n");
    // The current folder belongs to the whole process, so it is put back before the checks and
    // later tests start from where they expect.
    const fs::path before = fs::current_path();
    fs::current_path(folder.root());
    const CommandRun run = chart({data});
    fs::current_path(before);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The name is cut at its first dot, thymus.day7.txt to thymus.png, and the picture goes to the
    // current folder, not to data/. 900 by 600 is the size when none is asked for.
    EXPECT_EQ(pngSize(testing::fileBytes(folder.root() / "thymus.png")), (std::pair{900, 600}));
}

// When the only file is refused, the status is that of a failed file, not of a usage error, and
// not even an empty picture is left.
TEST_F(ChartCommand, NothingToChartWritesNothing) {
    const std::string picture = folder.path() + "/none.png";
    const CommandRun run = chart({"--output", picture, file("bad.txt", "abc\t3\t24\n")});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_NE(run.err.find("nothing to chart"), std::string::npos) << run.err;
}

TEST_F(ChartCommand, StandardInputIsReadAsAFile) {
    const CommandRun run = chart({"--values", "-"}, "1000\t20\t24\n500\t14\t24\n");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The dash itself serves as the file's name in the output.
    EXPECT_NE(run.out.find("\"file\": \"-\""), std::string::npos);
    EXPECT_NE(run.out.find(pointLine(500, 24, 10)), std::string::npos);
}

// Doses 10^200 either side of 1 once made the panel format a slope's
// standard error that is no number, and the command abort.
TEST_F(ChartCommand, DosesFarApartAreChartedInEveryFormatAndAsValues) {
    // Each dose fits a double, but their ratio, 10^400, does not: the largest double is about 1.8
    // * 10^308.
    const std::string far = file("far.txt", "1e200\t1\t2\n1e-200\t1\t2\n");
    for (const char* format : {"png", "svg", "pdf"}) {
        SCOPED_TRACE(format);
        const std::string picture = folder.path() + "/far." + format;
        const CommandRun run = chart({"--output", picture, far});
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_GT(testing::fileBytes(picture).size(), 100u);
    }
    const CommandRun values = chart({"--values", far});
    EXPECT_EQ(values.status, kExitOk) << values.err;
    EXPECT_NE(values.out.find("\"points\": ["), std::string::npos) << values.out;
}

// A file whose doses times wells overflow is named and left out; the
// picture of the others is still written.
TEST_F(ChartCommand, AFileThatCannotBeChartedIsLeftOutAndThePictureOfTheOthersWritten) {
    // The row is valid as it reads, but 1e308 * 2 is beyond the largest double, about 1.8e308.
    // That is why the error is about charting and not about a dose.
    const std::string huge = file("huge.txt", "1e308\t0\t2\n");
    const std::string picture = folder.path() + "/both.png";
    const CommandRun run = chart({"--output", picture, workedExample(), huge});
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_EQ(pngSize(testing::fileBytes(picture)), (std::pair{900, 600}));
    EXPECT_NE(run.err.find("huge.txt: cannot be charted: its doses times their wells add up to more than"),
              std::string::npos)
        << run.err;
    const CommandRun values = chart({"--values", workedExample(), huge});
    EXPECT_EQ(values.status, kExitSomeFailed);
    EXPECT_NE(values.out.find("\"file\": " + jsonString(huge) + ",\n    \"error\": \"CANNOT BE CHARTED\""),
              std::string::npos)
        << values.out;
    EXPECT_NE(values.out.find(pointLine(125, 24, 20)), std::string::npos) << values.out;
}

// The picture never replaces a data file: not the file named as the
// output, nor one reached through a link or another name of it.
TEST_F(ChartCommand, AnOutputThatIsOneOfTheInputsIsRefusedAndTheInputKept) {
    const std::string data = workedExample();
    // Kept from before the runs, to compare the input with after each refusal.
    const std::string text = testing::fileBytes(data);
    const std::string hardLink = folder.path() + "/other-name.png";
    const std::string symbolicLink = folder.path() + "/link.svg";
    // Both links have a picture's extension and a path unlike the data file's, so neither the
    // extension nor a comparison of path texts would give them away.
    fs::create_hard_link(data, hardLink);
    fs::create_symlink(data, symbolicLink);
    // The first run needs --format because its output ends in .txt; the links' extensions choose
    // the others'. Calling workedExample() again rewrites the file in place with the same bytes,
    // so the links still lead to it.
    const std::vector<std::vector<std::string>> runs = {
        {"--format", "png", "--output", data, data},
        {"--output", hardLink, workedExample(), data},
        {"--output", symbolicLink, data},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[args.size() - 2]);
        const CommandRun run = chart(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find("is the input file"), std::string::npos) << run.err;
        EXPECT_EQ(testing::fileBytes(data), text);
    }
    // Nor the picture named after the first file where that is the file.
    const std::string picture = file("thymus.png", "1000\t20\t24\n500\t14\t24\n");
    // Run from the file's own folder, the default name for thymus.png is thymus.png again: the
    // input itself.
    const fs::path before = fs::current_path();
    fs::current_path(folder.root());
    const CommandRun run = chart({picture});
    fs::current_path(before);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(testing::fileBytes(picture), "1000\t20\t24\n500\t14\t24\n");
}

TEST_F(ChartCommand, AnOutputNotEndingInAPicturesExtensionNeedsTheFormat) {
    const std::string data = workedExample();
    for (const char* name : {"chart.txt", "chart.txa", "chart"}) {
        SCOPED_TRACE(name);
        const std::string target = folder.path() + "/" + name;
        // The refused run comes first, since the run with --format creates the target and its
        // absence could no longer be checked.
        const CommandRun refused = chart({"--output", target, data});
        EXPECT_EQ(refused.status, kExitUsage);
        EXPECT_NE(refused.err.find("does not end in .png, .svg or .pdf; give --format to write that file anyway"),
                  std::string::npos)
            << refused.err;
        EXPECT_FALSE(fs::exists(target));
        const CommandRun written = chart({"--format", "svg", "--output", target, data});
        EXPECT_EQ(written.status, kExitOk) << written.err;
        EXPECT_TRUE(testing::fileBytes(target).starts_with("<?xml"));
    }
}

// Each object says which view and dose axis its values are of; doses over
// more than two decades get a log axis unless --x-axis says otherwise.
TEST_F(ChartCommand, ValuesSayTheirViewAndDoseAxis) {
    // Doses from 30 to 10000 span a factor of 333, more than two decades, while the worked
    // example's 125 to 1000 is a factor of 8 and stays linear.
    const std::string wide = file("wide.txt", "10000\t24\t24\n1000\t13\t24\n100\t2\t24\n30\t0\t24\n");
    const CommandRun linear = chart({"--values", workedExample()});
    EXPECT_TRUE(linear.out.find("\"view\": \"fraction\",\n    \"xAxis\": \"linear\"\n  }") != std::string::npos)
        << linear.out;
    const CommandRun automatic = chart({"--values", wide});
    EXPECT_NE(automatic.out.find("\"xAxis\": \"log\""), std::string::npos) << automatic.out;
    // On a log axis the range is of doses, both ends above 0.
    const std::size_t range = automatic.out.find("\"xRange\": [");
    ASSERT_NE(range, std::string::npos);
    double low = 0;
    std::from_chars(automatic.out.data() + range + 11, automatic.out.data() + automatic.out.size(), low);
    EXPECT_GT(low, 0) << automatic.out;
    // The range must reach below the smallest dose, 30, though no well responded there.
    EXPECT_LT(low, 30);
    // The same file as above, so only the option can have changed the axis.
    const CommandRun chosen = chart({"--values", "--x-axis", "linear", wide});
    EXPECT_NE(chosen.out.find("\"xRange\": [0, "), std::string::npos) << chosen.out;
    EXPECT_NE(chosen.out.find("\"xAxis\": \"linear\""), std::string::npos);
}

// The log-log view's values: ln dose and ln(-ln fraction) for each point,
// and its lines as intercepts and slopes, the unit-slope test's among them.
TEST_F(ChartCommand, ValuesOfTheLogLogViewGiveItsPointsAndLines) {
    const CommandRun run = chart({"--values", "--view", "loglog", workedExample()});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // At dose 125, 4 of 24 wells responded: log1p(-4/24) is ln(20/24) = -0.1823, and ln(0.1823) is
    // about -1.702. The dose gives ln 125 = 4.828.
    const std::string point =
        "{\"dose\":125,\"wells\":24,\"nonResponding\":20,\"logDose\":" + jsonNumber(std::log(125.0)) +
        ",\"logMinusLogFraction\":" + jsonNumber(std::log(-std::log1p(-4.0 / 24))) + ",\"marker\":\"point\"}";
    EXPECT_NE(run.out.find(point), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"lines\": {\"fit\":{\"intercept\":"), std::string::npos) << run.out;
    // R 4.2.2: coef(glm(cbind(r, t - r) ~ log(d), binomial(link = "cloglog"))).
    EXPECT_NEAR(numberAfter(run.out, "intercept", run.out.find("unitSlopeFit")), -6.9218617872406769, 1e-8);
    // Each line has an intercept and a slope of its own, so the search starts at the line's name.
    // If that name is missing, the search starts at npos, finds nothing and fails.
    EXPECT_NEAR(numberAfter(run.out, "slope", run.out.find("unitSlopeFit")), 1.0885971146404445, 1e-9);
    // This is ln(1/586.1817), the estimate from elda above. The quotes in the search keep it from
    // stopping at unitSlopeFit.
    EXPECT_NEAR(numberAfter(run.out, "intercept", run.out.find("\"fit\"")), -6.3736298328279384, 1e-9);
    EXPECT_NE(run.out.find("\"oneSidedBound95\":null"), std::string::npos);
    EXPECT_NE(run.out.find("\"view\": \"loglog\",\n    \"xAxis\": \"log\""), std::string::npos) << run.out;
    // With no response the fraction is 1 and its logarithm 0, and ln 0 has no finite value: null
    // again, but with a marker of its own.
    const CommandRun none = chart({"--values", "--view", "loglog", file("none.txt", "100\t0\t24\n")});
    EXPECT_NE(none.out.find("\"logMinusLogFraction\":null,\"marker\":\"noneResponded\""), std::string::npos)
        << none.out;
}

// `name` becomes part of the test's name, so it must differ from case to case; `message` need only
// be a part of what goes to standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

// Has no folder, unlike ChartCommand: nothing here creates a.txt, and the arguments must be
// refused whatever it holds.
class ChartUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ChartUsage, IsRefusedWithStatus2) {
    const CommandRun run = chart(GetParam().args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // A refusal goes to standard error alone, so a reader of standard output gets no part of a
    // result.
    EXPECT_EQ(run.out, "");
}

// The sizes probe the edges of 1 to 10000, with 0 just below and 10001 just above, and a sign that
// a lenient number parser would accept. The last case joins two options that are each valid alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartUsage,
    ::testing::Values(
        UsageCase{"no file", {}, "titrex chart: no FILE given"},
        UsageCase{"an unknown format", {"--format", "gif", "a.txt"}, "--format takes png, svg or pdf, not 'gif'"},
        UsageCase{"a size without its height", {"--size", "640", "a.txt"}, "--size takes WIDTHxHEIGHT"},
        UsageCase{"a size of no pixels", {"--size", "0x400", "a.txt"}, "--size takes WIDTHxHEIGHT"},
        UsageCase{"a size too large", {"--size", "10001x400", "a.txt"}, "each from 1 to 10000 pixels"},
        UsageCase{"a size with a sign", {"--size", "+640x400", "a.txt"}, "not '+640x400'"},
        UsageCase{"standard input twice", {"-", "-"}, "standard input ('-') can be read only once"},
        UsageCase{"an unknown option", {"--json", "a.txt"}, "--json"},
        UsageCase{"an unknown view", {"--view", "probit", "a.txt"}, "--view takes fraction or loglog, not 'probit'"},
        UsageCase{"an unknown axis", {"--x-axis", "sqrt", "a.txt"}, "--x-axis takes linear or log, not 'sqrt'"},
        UsageCase{"a linear log-log view",
                  {"--view", "loglog", "--x-axis", "linear", "a.txt"},
                  "--view loglog draws ln dose: its dose axis is log, not linear"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

}  // namespace
}  // namespace titrex
