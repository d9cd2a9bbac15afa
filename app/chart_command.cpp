/*
 * Draws one chart, or prints its values as JSON, from the analyses of all the files named on the
 * command line. Options are settled and the output is checked against the inputs before any input
 * is read. Each file then becomes a ChartedFile, and those with an analysis go together into a
 * single buildChart call, so they share axes. Files and analyses are separate lists tied by index,
 * which lets a failed file keep its place in the JSON while the others are charted. A failed file
 * does not stop the run but turns the exit status to failure.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>

#include "analysis/analysis_document.h"
#include "app/command_input.h"
#include "app/command_options.h"
#include "app/commands.h"
#include "app/json.h"
#include "app/more_iterations.h"
#include "app/standard_output.h"
#include "app/terminal_text.h"
#include "engine/analyze.h"
#include "files/file_identity.h"
#include "files/text_file.h"
#include "gui/headless_chart.h"
#include "plot/chart.h"
#include "plot/chart_format.h"

namespace titrex {

namespace {

const char* const kUsage =
    "Usage: titrex chart [options] FILE...\n"
    "Analyses each data or analysis file as the analysis window would and draws\n"
    "the Chart window's picture of them: one plot, one colour and legend entry a\n"
    "file. FILE '-' reads standard input.\n"
    "\n"
    "Options:\n"
    "  --format png|svg|pdf   the picture's format (default: the --output file's\n"
    "                         extension, which must then be one of these, else\n"
    "                         png)\n"
    "  --output FILE          write the picture to FILE ('-' standard output);\n"
    "                         default: the first FILE's base name cut before its\n"
    "                         first '.' and the format's extension, in the current\n"
    "                         folder\n"
    "  --size WxH             the picture's size in pixels of 1/96 inch (default\n"
    "                         900x600), taller where the panel's lines need it\n"
    "  --view fraction|loglog ln(fraction not responding) against dose (the\n"
    "                         default), or ln(-ln fraction) against ln dose, where\n"
    "                         the single-hit model is a line of slope 1\n"
    "  --x-axis linear|log    the dose axis (default: log where the doses span\n"
    "                         more than two decades; the log-log view's is log)\n"
    "  --values               print the plotted values as JSON instead\n"
    "  --help                 show this text\n"
    "\n"
    "Exit status: 0 when every file was charted and the picture written, 1 when\n"
    "any file could not be charted (the others are still drawn) or the output\n"
    "could not be written, 2 for a usage error (an output that is one of the\n"
    "input files among them).\n";

// The error of a file whose rows could be charted but whose figures could not.
const char* const kNotChartedTitle = "CANNOT BE CHARTED";

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;
// Past this a picture is no longer a chart but a memory hazard: 10,000 pixels
// square is already 400 MB of image.
constexpr int kLargestSide = 10000;

struct Options {
    // Empty only while parsing: parseOptions fills it in before it returns options for a run, and
    // runChartCommand dereferences it without a test.
    std::optional<ChartFormat> format;
    // Left empty when not given; the default name depends on the first file and the format, so it
    // is worked out after parsing.
    std::optional<std::string> output;
    int width = kDefaultWidth, height = kDefaultHeight;
    bool values = false;
    ChartOptions chart;
    std::vector<std::string> files;
};

// The flag says whether the option takes a value. Each name here needs its branch in parseOptions.
constexpr CommandOption kOptions[] = {
    {"--format", true}, {"--output", true}, {"--size", true}, {"--values", false}, {"--view", true}, {"--x-axis", true},
};

// One side of --size. The whole text must be the number: "900" gives 900, while "", "900px",
// "+900", "0" and "10001" give nothing, as does a number too large for an int.
std::optional<int> side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kLargestSide)
        return std::nullopt;
    return value;
}

// Gives nothing after printing one usage error. When help is set the options come back as bare
// defaults, with no format and no files, so the caller must look at help first.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err, bool& help) {
    const CommandLine line = parseCommandLine(args, kOptions);
    help = line.help;
    Options options;
    if (help) return options;
    auto usageError = [&](const std::string& text) {
        err << "titrex chart: " << terminalText(text) << "\n";
        return std::nullopt;
    };
    if (!line.error.empty()) return usageError(line.error);
    for (const auto& [name, value] : line.options) {
        if (name == "--values") {
            options.values = true;
        } else if (name == "--format") {
            options.format = chartFormatNamed(value);
            if (!options.format) return usageError("--format takes png, svg or pdf, not '" + value + "'");
        } else if (name == "--output") {
            if (value.empty()) return usageError("--output needs a file");
            options.output = value;
        } else if (name == "--view") {
            if (value == "fraction")
                options.chart.view = PlotView::kFraction;
            else if (value == "loglog")
                options.chart.view = PlotView::kLogLog;
            else
                return usageError("--view takes fraction or loglog, not '" + value + "'");
        } else if (name == "--x-axis") {
            if (value == "linear")
                options.chart.doseScale = AxisScale::kLinear;
            else if (value == "log")
                options.chart.doseScale = AxisScale::kLog;
            else
                return usageError("--x-axis takes linear or log, not '" + value + "'");
        } else if (name == "--size") {
            // Split at the first x: "900x600" gives "900" and "600". Without an x both sides are
            // empty, and a second one, as in "9x6x3", leaves "6x3" for side to reject.
            const std::size_t x = value.find_first_of("xX");
            const std::optional<int> width = x == std::string::npos ? std::nullopt : side(value.substr(0, x));
            const std::optional<int> height = x == std::string::npos ? std::nullopt : side(value.substr(x + 1));
            if (!width || !height)
                return usageError("--size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kLargestSide) +
                                  " pixels, not '" + value + "'");
            options.width = *width;
            options.height = *height;
        }
    }
    if (const std::string error = fileOperandsError(line.operands); !error.empty()) return usageError(error);
    options.files = line.operands;
    // An explicit --format wins over the file's extension, so any file name can be written when
    // the format is stated. Standard output has no extension to go by and falls through to PNG.
    if (!options.format && options.output && *options.output != "-") {
        // A picture in a file named as something else is most often a slip
        // of the arguments' order, which would overwrite a data file.
        options.format = chartFormatOfPath(*options.output);
        if (!options.format)
            return usageError("--output '" + *options.output +
                              "' does not end in .png, .svg or .pdf; give --format to write that file anyway");
    }
    if (!options.format) options.format = ChartFormat::kPng;
    // Checked after the loop so that it holds whichever of the two options came first.
    if (options.chart.view == PlotView::kLogLog && options.chart.doseScale == AxisScale::kLinear)
        return usageError("--view loglog draws ln dose: its dose axis is log, not linear");
    return options;
}

// The input that the picture would replace, if any: the same file, by
// whatever name or link.
std::optional<std::string> inputAt(const std::string& target, const std::vector<std::string>& files) {
    // The early return matters for the comparison below: two empty identities are equal, so
    // without it a target that has none would match an input that has none.
    const std::optional<FileIdentity> written = fileIdentity(target);
    if (!written) return std::nullopt;
    // "-" is standard input here, not a file of that name, so it cannot be overwritten.
    for (const std::string& file : files)
        if (file != "-" && fileIdentity(file) == written) return file;
    return std::nullopt;
}

// One file as the chart sees it: its analysis, or why it has none.
struct ChartedFile {
    std::string file;
    // When this is empty the two error texts are set. They can also be set beside an analysis,
    // when buildChart leaves it out later.
    std::optional<ChartAnalysis> analysis;
    std::string errorTitle, errorText;
};

// Opens and analyses the file as `titrex analyze` does; the rows and the
// result go to the chart, rows where no well or every well responded too.
ChartedFile analyzeForChart(const std::string& file, std::istream& in, std::ostream& err) {
    ChartedFile charted{file, std::nullopt, {}, {}};
    // Fills in the error that the JSON will show; the message on standard error is written
    // separately by each caller.
    const auto failed = [&](const std::string& title, const std::string& text) {
        charted.errorTitle = title;
        charted.errorText = text;
        return charted;
    };
    AnalysisDocument document;
    const LoadOutcome load = loadCommandFile(file, document, in);
    if (!load.ok()) {
        reportLoadFailure(file, load, err);
        const LoadFailureMessage message = loadFailureMessage(load);
        return failed(message.title, message.text);
    }
    // Zero further passes: the fit is given up at the first question, and the object remembers the
    // pass count for the message below.
    MoreIterations answers(0);
    // The final true keeps the checked rows, which the chart needs even where the analysis ends
    // without a report.
    AnalysisOutcome outcome = analyze({document.analysisName, document.filePath, document.grid, true},
                                      [&answers](int passesSoFar) { return answers(passesSoFar); });
    ChartAnalysis analysis;
    analysis.name = document.analysisName;
    // Standard input has no path to show, so its source is left blank.
    analysis.source = file == "-" ? "" : file;
    analysis.rows = pooledByDose(outcome.checkedRows);
    if (outcome.report) analysis.result = outcome.report->result;
    // Asked before the refusal is looked at: rows that the analysis refuses may still have
    // something to draw, and such a file counts as charted, with no refusal printed. Testing the
    // refusal first would lose it.
    if (chartedFit(analysis) != ChartedFit::kNone) {
        charted.analysis = std::move(analysis);
        return charted;
    }
    if (const std::optional<AnalysisRefusal>& refusal = outcome.refusal) {
        reportRefusal(file, *refusal, err);
        return failed(refusal->title, refusal->text);
    }
    // Neither a drawable fit nor a refusal is left, so the file is reported as one whose iteration
    // was abandoned.
    const std::string text =
        "no convergence after " + std::to_string(answers.lastPassesAsked()) + " iterations; the analysis was abandoned";
    err << "titrex: " << terminalText(file) << ": " << text << "\n";
    return failed("NO CONVERGENCE", text);
}

constexpr int kMemberIndent = 4;

std::string rangeJson(double low, double high) {
    std::string text = "[";
    text += jsonNumber(low);
    text += ", ";
    text += jsonNumber(high);
    text += "]";
    return text;
}

// An ordinary point leaves the switch and shares the final return, so a name comes back on every
// path.
const char* markerName(ChartMarker marker) {
    switch (marker) {
    case ChartMarker::kPoint: break;
    case ChartMarker::kAllResponded: return "allResponded";
    case ChartMarker::kNoneResponded: return "noneResponded";
    }
    return "point";
}

// The view decides which coordinates follow the counts, so that the values printed are those
// plotted. The dose is logged here with the natural logarithm: a dose of 10 gives a logDose of
// about 2.3026.
std::string pointJson(const ChartPoint& point, PlotView view) {
    JsonMembers members = JsonMembers::compact();
    members.number("dose", point.dose).number("wells", point.wells).number("nonResponding", point.nonResponding);
    if (view == PlotView::kFraction)
        members.raw("logFraction", jsonNumber(point.logFraction));
    else
        members.number("logDose", std::log(point.dose))
            .raw("logMinusLogFraction", jsonNumber(point.logMinusLogFraction));
    return members.text("marker", markerName(point.marker)).object();
}

// The log-log view's lines, ln(-ln fraction) = intercept + slope ln dose.
JsonMembers logLogLinesJson(const ChartSeries& series) {
    JsonMembers lines = JsonMembers::compact();
    const std::pair<const char*, ChartLineKind> kinds[] = {
        {"fit", ChartLineKind::kFit},
        {"lowerProportion95", ChartLineKind::kLower95},
        {"upperProportion95", ChartLineKind::kUpper95},
        {"oneSidedBound95", ChartLineKind::kOneSidedBound95},
        {"unitSlopeFit", ChartLineKind::kUnitSlopeFit},
    };
    // Every key is written for every file: a kind of line the series does not have becomes null,
    // so a reader can rely on the same members throughout.
    for (const auto& [name, kind] : kinds) {
        const ChartLineKind wanted = kind;  // clang 14 lets no lambda capture a structured binding
        const auto line = std::find_if(series.lines.begin(), series.lines.end(),
                                       [wanted](const ChartLine& l) { return l.kind == wanted; });
        if (line == series.lines.end())
            lines.null(name);
        else
            lines.object(name,
                         JsonMembers::compact().number("intercept", line->intercept).number("slope", line->slope));
    }
    return lines;
}

// One file's object: its points one a line, in increasing dose.
std::string seriesJson(const std::string& file, const ChartSeries& series, const Chart& chart) {
    // The points are laid out by hand because each takes its own line, indented six spaces to sit
    // two deeper than the members around them.
    std::string points = "[";
    for (std::size_t i = 0; i < series.points.size(); ++i) {
        points += i == 0 ? "\n      " : ",\n      ";
        points += pointJson(series.points[i], chart.view);
    }
    points += "\n    ]";
    JsonMembers members = JsonMembers::lines(kMemberIndent);
    members.text("file", file).text("name", series.name).raw("points", points);
    if (chart.view == PlotView::kFraction) {
        JsonMembers slopes = JsonMembers::compact();
        slopes.raw("fit", jsonNumber(series.slopes.fit))
            .raw("lowerProportion95", jsonNumber(series.slopes.lowerProportion95))
            .raw("upperProportion95", jsonNumber(series.slopes.upperProportion95))
            .raw("oneSidedBound95", jsonNumber(series.slopes.oneSidedBound95));
        // The fraction view gives bare slopes, while the log-log view needs an intercept with each
        // slope; the member's name differs too, so a reader can tell them apart.
        members.object("slopes", slopes);
    } else {
        members.object("lines", logLogLinesJson(series));
    }
    // Ranges, view and axis belong to the chart as a whole, so these members are the same in each
    // file's object.
    return "  " + members.raw("xRange", rangeJson(chart.x.min, chart.x.max))
                      .raw("yRange", rangeJson(chart.y.min, chart.y.max))
                      .text("view", chart.view == PlotView::kFraction ? "fraction" : "loglog")
                      .text("xAxis", chart.x.scale == AxisScale::kLinear ? "linear" : "log")
                      .object();
}

// The "error" member is what tells this object from a charted file's, which has none.
std::string failureJson(const ChartedFile& file) {
    return "  " + JsonMembers::lines(kMemberIndent)
                      .text("file", file.file)
                      .text("error", file.errorTitle)
                      .text("message", file.errorText)
                      .object();
}

// Gives one item for each input, in the order of the command line, whether it was charted or not.
// analysisOfFile must run parallel to files.
std::string valuesJson(const std::vector<ChartedFile>& files, const std::vector<std::size_t>& analysisOfFile,
                       const Chart& chart) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ChartSeries* series = nullptr;
        // The index alone is not enough. If the first of two files fails and the second does not,
        // both hold index 0, and without the analysis test the failed file would be given the
        // second one's series.
        for (const ChartSeries& s : chart.series)
            if (files[i].analysis && s.analysis == analysisOfFile[i]) series = &s;
        // No series means that the file failed or that the chart left it out; by now
        // runChartCommand has recorded the error text for both cases.
        items.push_back(series != nullptr ? seriesJson(files[i].file, *series, chart) : failureJson(files[i]));
    }
    return jsonItemArray(items);
}

// Swaps the last three characters of the save name for the format's extension, so it relies on
// commandSaveName ending its names in a three-character extension.
std::string defaultOutput(const std::string& file, ChartFormat format) {
    const std::string base = commandSaveName(file);
    return base.substr(0, base.size() - 3) + std::string(chartExtension(format));
}

}  // namespace

int runChartCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool help = false;
    const std::optional<Options> options = parseOptions(args, err, help);
    if (help) {
        StandardOutput output(out);
        output.write(kUsage);
        return output.finish(err, "titrex chart") ? kExitOk : kExitSomeFailed;
    }
    if (!options) {
        err << "Run 'titrex chart --help' for the options.\n";
        return kExitUsage;
    }
    // The default is computed even when --output is given, so both the first file and the format
    // must exist by here; parseOptions has settled them.
    const std::string target = options->output.value_or(defaultOutput(options->files.front(), *options->format));
    // Done before any file is analysed, so a refused target costs no work. The default name is
    // checked as well: an input a.png in the current folder would otherwise be replaced by its own
    // chart. With --values or standard output no file is written, so nothing is compared.
    if (const std::optional<std::string> input = options->values || target == "-" ? std::nullopt
                                                                                  : inputAt(target, options->files)) {
        err << "titrex chart: the output '" << terminalText(target) << "' is the input file '" << terminalText(*input)
            << "'; the picture would replace it\n";
        return kExitUsage;
    }
    std::vector<ChartedFile> files;
    std::vector<ChartAnalysis> analyses;
    // For each file, the index its analysis has in analyses; meaningful only where the file has
    // one.
    std::vector<std::size_t> analysisOfFile;
    bool allCharted = true;
    for (const std::string& file : options->files) {
        files.push_back(analyzeForChart(file, in, err));
        // Taken before the analysis is added, so the size is the index it is about to get. For a
        // good, a bad and a good file the entries are 0, 1 and 1, with two analyses.
        analysisOfFile.push_back(analyses.size());
        if (files.back().analysis)
            analyses.push_back(*files.back().analysis);
        else
            allCharted = false;
    }
    // Called even when no file gave an analysis, since --values still has the failures to print.
    const Chart chart = buildChart(analyses, options->chart);
    for (const LeftOutAnalysis& left : chart.leftOut) {
        // Leads from the chart's index back to the file. Files without an analysis are passed over
        // because they can hold the same index as a later file.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!files[i].analysis || analysisOfFile[i] != left.analysis) continue;
            err << "titrex: " << terminalText(files[i].file) << ": cannot be charted: " << left.reason << "\n";
            // The analysis itself stays set; it is the absent series that sends this file to
            // failureJson, which then finds these texts.
            files[i].errorTitle = kNotChartedTitle;
            files[i].errorText = left.reason;
            allCharted = false;
        }
    }
    StandardOutput output(out);
    // Comes before the test for an empty chart, so a run in which every file failed still prints
    // an array of errors.
    if (options->values) {
        output.write(valuesJson(files, analysisOfFile, chart));
        if (!output.finish(err, "titrex chart")) return kExitSomeFailed;
        return allCharted ? kExitOk : kExitSomeFailed;
    }
    // Returns before anything is written, so a picture already at the target stays as it was.
    if (chart.series.empty()) {
        err << "titrex chart: nothing to chart; no picture written\n";
        return kExitSomeFailed;
    }
    const std::string bytes = headlessChartFile(chart, *options->format, options->width, options->height);
    if (target == "-") {
        output.write(bytes);
        if (!output.finish(err, "titrex chart")) return kExitSomeFailed;
    } else if (const FileResult written = writeFileAtomically(target, bytes); !written.ok()) {
        err << "titrex: " << terminalText(target) << ": could not save: " << terminalText(written.reason) << " (error "
            << written.errorNumber << ")\n";
        return kExitSomeFailed;
    }
    // The picture can be written and the status still report failure, when some of the files are
    // not in it.
    return allCharted ? kExitOk : kExitSomeFailed;
}

}  // namespace titrex
