#include <sys/stat.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <utility>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "app/command_input.h"
#include "app/command_options.h"
#include "app/commands.h"
#include "app/extended_statistics_json.h"
#include "app/json.h"
#include "app/more_iterations.h"
#include "app/standard_output.h"
#include "app/terminal_text.h"
#include "engine/analyze.h"
#include "engine/error_numbers.h"
#include "engine/number_format.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/utf8.h"
#include "files/text_file.h"

namespace titrex {

namespace {

const char* const kUsage =
    "Usage: titrex analyze [options] FILE...\n"
    "Analyses each data or analysis file as the analysis window would and prints\n"
    "its report (CR LF line ends). FILE '-' reads standard input.\n"
    "\n"
    "Options:\n"
    "  --name NAME            use NAME as the analysis name instead of the file's\n"
    "  --more-iterations N    answer N whenever 20 passes have not converged\n"
    "                         (default 0: give up; a negative N reports unconverged);\n"
    "                         a file still not converged after 10000 passes in all\n"
    "                         is given up\n"
    "  --json                 print one JSON array of the unrounded results instead\n"
    "                         (always UTF-8: bytes that are not become U+FFFD)\n"
    "  --save DIR             also save each report into DIR as an analysis file,\n"
    "                         before it is printed\n"
    "  --help                 show this text\n"
    "\n"
    "Files over 1 GiB are not read. Messages on standard error show control\n"
    "characters as escapes and cut long texts.\n"
    "\n"
    "Exit status: 0 when every file gave a report (and was saved), 1 when any did\n"
    "not or the output could not be written, 2 for a usage error.\n";

struct Options {
    std::optional<std::string> name;
    int moreIterations = 0;
    bool json = false;
    std::optional<std::string> saveFolder;
    std::vector<std::string> files;
};

constexpr CommandOption kOptions[] = {
    {"--name", true},
    {"--more-iterations", true},
    {"--json", false},
    {"--save", true},
};

// A whole number of passes the input box can take: a 32-bit integer.
std::optional<int> parsePassCount(const std::string& text) {
    std::optional<double> number;
    try {
        number = parseDecimal(text);
    } catch (const RunTimeError&) {
        return std::nullopt;  // beyond the double range, far beyond the integers
    }
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number) return std::nullopt;
    if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

// Parses the arguments; gives nothing after printing a usage error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err, bool& help) {
    const CommandLine line = parseCommandLine(args, kOptions);
    help = line.help;
    Options options;
    if (help) return options;
    auto usageError = [&](const std::string& text) {
        err << "titrex analyze: " << terminalText(text) << "\n";
        return std::nullopt;
    };
    if (!line.error.empty()) return usageError(line.error);
    for (const auto& [name, value] : line.options) {
        if (name == "--json") {
            options.json = true;
        } else if (name == "--name") {
            // The name box holds one line; a line break would make the
            // report's name line read back as another name.
            if (value.find_first_of("\r\n") != std::string::npos) return usageError("--name cannot hold a line break");
            if (characterCountUpTo(value, kMaximumCellLength + 1) > kMaximumCellLength)
                return usageError("--name cannot be longer than " +
                                  formatGrouped(static_cast<double>(kMaximumCellLength)) + " characters");
            options.name = value;
        } else if (name == "--save") {
            if (value.empty()) return usageError("--save needs a folder");
            options.saveFolder = value;
        } else if (name == "--more-iterations") {
            const std::optional<int> passes = parsePassCount(value);
            if (!passes)
                return usageError("--more-iterations needs a whole number from -2147483648 to 2147483647, not '" +
                                  value + "'");
            options.moreIterations = *passes;
        }
    }
    if (const std::string error = fileOperandsError(line.operands); !error.empty()) return usageError(error);
    options.files = line.operands;
    return options;
}

// The members of each file's object: one a line, inside the array.
constexpr int kMemberIndent = 4;

std::string resultJson(const std::string& file, const std::string& name, const AnalysisResult& r,
                       const std::string& statistics) {
    JsonMembers o = JsonMembers::lines(kMemberIndent);
    o.text("file", file).text("name", name).integer("passes", r.passes);
    o.flag("converged", r.converged).flag("safeguarded", r.safeguarded).integer("rows", r.rows);
    o.number("logProportion", r.logProportion).number("seLog", r.seLog).number("proportion", r.proportion);
    o.number("proportionMinus1SE", r.proportionMinus1SE).number("proportionPlus1SE", r.proportionPlus1SE);
    o.number("lowerProportion95", r.lowerProportion95).number("upperProportion95", r.upperProportion95);
    o.number("frequency", 1 / r.proportion);
    o.number("frequencyMinus1SE", 1 / r.proportionMinus1SE).number("frequencyPlus1SE", 1 / r.proportionPlus1SE);
    o.number("lowerFrequency95", 1 / r.lowerProportion95).number("upperFrequency95", 1 / r.upperProportion95);
    if (r.hasFitTests) {
        o.number("pearsonChiSquare", r.pearsonChiSquare).number("devianceChiSquare", r.devianceChiSquare);
        o.integer("degreesOfFreedom", r.degreesOfFreedom);
        o.raw("pearsonP", r.hasPearsonP ? jsonNumber(r.pearsonP) : "null");
        o.raw("devianceP", r.hasDevianceP ? jsonNumber(r.devianceP) : "null");
        o.flag("fitWarning", r.fitWarning);
    } else {
        o.null("pearsonChiSquare").null("devianceChiSquare").null("degreesOfFreedom");
        o.null("pearsonP").null("devianceP").flag("fitWarning", false);
    }
    o.flag("precisionWarning", r.precisionWarning);
    return "  " + o.append(statistics).object();
}

std::string failureJson(const std::string& file, const std::string& title, const std::string& text,
                        const std::string& statistics = "") {
    return "  " + JsonMembers::lines(kMemberIndent)
                      .text("file", file)
                      .text("error", title)
                      .text("message", text)
                      .append(statistics)
                      .object();
}

// What one run of the command keeps across its files.
struct Run {
    explicit Run(std::ostream& out) : output(out) {}

    StandardOutput output;
    std::vector<std::string> jsonItems;
    // The files this run saved, by path and by identity, and whose they are.
    std::vector<std::pair<std::string, std::string>> savedPaths;
    std::set<std::pair<dev_t, ino_t>> savedFiles;
};

std::optional<std::pair<dev_t, ino_t>> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

// The input whose save this run already wrote to `target`, if any: a
// second file of the same name must not silently replace the first one's.
std::optional<std::string> earlierSaveOf(const Run& run, const std::string& target) {
    for (const auto& [path, input] : run.savedPaths)
        if (path == target) return input;
    const auto identity = identityOf(target);
    if (identity && run.savedFiles.contains(*identity)) return std::string();
    return std::nullopt;
}

// Saves the report as the window's Save does, into `target`; false, after
// saying why, when it is not saved.
bool saveReport(AnalysisDocument& document, const std::string& report, const std::string& file,
                const std::string& target, Run& run, std::ostream& err) {
    if (const std::optional<std::string> earlier = earlierSaveOf(run, target)) {
        err << "titrex: " << terminalText(file) << ": not saved: " << terminalText(target)
            << " already holds the report of " << (earlier->empty() ? "another file" : terminalText(*earlier))
            << " from this run\n";
        return false;
    }
    const FileResult saved = saveAnalysisFile(document, target, report);
    if (!saved.ok()) {
        err << "titrex: " << terminalText(target) << ": could not save: " << terminalText(saved.reason) << " (error "
            << saved.errorNumber << ")\n";
        return false;
    }
    run.savedPaths.emplace_back(target, file);
    if (const auto identity = identityOf(target)) run.savedFiles.insert(*identity);
    return true;
}

// Opens the file into an empty analysis window's document, as the window's
// Open does; false after saying why it could not.
bool loadFile(const std::string& file, AnalysisDocument& document, const Options& options, std::istream& in, Run& run,
              std::ostream& err) {
    const LoadOutcome load = loadCommandFile(file, document, in);
    if (!load.ok()) {
        reportLoadFailure(file, load, err);
        if (options.json) {
            const LoadFailureMessage message = loadFailureMessage(load);
            run.jsonItems.push_back(failureJson(file, message.title, message.text));
        }
        return false;
    }
    if (load.skippedDataLines > 0)
        err << "titrex: " << terminalText(file) << ": note: " << load.skippedDataLines
            << (load.skippedDataLines == 1 ? " data line" : " data lines")
            << " before the last blank line skipped (only the rows after it are read)\n";
    return true;
}

// Why a file gave no report: the refusal the window would show, or the
// passes abandoned.
void noReport(const std::string& file, const AnalysisOutcome& outcome, const MoreIterations& answers,
              const Options& options, Run& run, std::ostream& err) {
    if (const std::optional<AnalysisRefusal>& refusal = outcome.refusal) {
        reportRefusal(file, *refusal, err);
        if (options.json)
            run.jsonItems.push_back(
                failureJson(file, refusal->title, refusal->text,
                            beyondReportJson(computeBeyondReport(outcome.checkedRows, nullptr), false)));
        return;
    }
    const std::string passes = std::to_string(answers.lastPassesAsked());
    const std::string text =
        answers.limitReached()
            ? "no convergence after " + passes +
                  " iterations, the most the command line runs; the analysis was abandoned"
            : "no convergence after " + passes + " iterations; the analysis was abandoned (see --more-iterations)";
    err << "titrex: " << terminalText(file) << ": " << text << "\n";
    if (options.json) run.jsonItems.push_back(failureJson(file, "NO CONVERGENCE", text));
}

// Analyses one file as the analysis window would: open it, analyse it,
// save it; then prints its report (or keeps its JSON). Gives true when a
// report was produced and saved as asked.
bool analyzeFile(const std::string& file, const Options& options, std::istream& in, Run& run, std::ostream& err) {
    AnalysisDocument document;
    if (!loadFile(file, document, options, in, run, err)) return false;
    if (options.name) document.analysisName = *options.name;

    // The rows are kept past the fit only for the JSON's statistics: a
    // million of them are not to be held twice for a report.
    MoreIterations answers(options.moreIterations);
    AnalysisOutcome outcome = analyze({document.analysisName, document.filePath, document.grid, options.json},
                                      [&answers](int passesSoFar) { return answers(passesSoFar); });
    if (!outcome.report) {
        noReport(file, outcome, answers, options, run, err);
        return false;
    }
    const AnalysisReport& report = *outcome.report;
    if (report.nameMissing) err << "titrex: " << terminalText(file) << ": note: " << kNoNameText << "\n";

    // Saved before it is printed: output that cannot be written (a closed
    // pipe) loses no file.
    const bool saved =
        !options.saveFolder ||
        saveReport(document, report.text, file, pathInFolder(*options.saveFolder, commandSaveName(file)), run, err);
    if (options.json) {
        run.jsonItems.push_back(
            resultJson(file, document.analysisName, report.result,
                       beyondReportJson(computeBeyondReport(outcome.checkedRows, &report.result), true)));
    } else {
        run.output.write(report.text);
        run.output.write("\r\n");
    }
    return saved;
}

}  // namespace

int runAnalyzeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool help = false;
    const std::optional<Options> options = parseOptions(args, err, help);
    if (help) {
        StandardOutput output(out);
        output.write(kUsage);
        return output.finish(err, "titrex analyze") ? kExitOk : kExitSomeFailed;
    }
    if (!options) {
        err << "Run 'titrex analyze --help' for the options.\n";
        return kExitUsage;
    }
    bool allReported = true;
    Run run(out);
    for (const std::string& file : options->files) {
        try {
            allReported = analyzeFile(file, *options, in, run, err) && allReported;
        } catch (const std::bad_alloc&) {
            // where the load and the analysis, which trap it themselves, do not
            err << "titrex: " << terminalText(file) << ": out of memory (error " << kErrOutOfMemory << ")\n";
            if (options->json)
                run.jsonItems.push_back(
                    failureJson(file, "Titrex ERROR #" + std::to_string(kErrOutOfMemory), "out of memory"));
            allReported = false;
        }
    }
    if (options->json) run.output.write(jsonItemArray(run.jsonItems));
    if (!run.output.finish(err, "titrex analyze")) return kExitSomeFailed;
    return allReported ? kExitOk : kExitSomeFailed;
}

}  // namespace titrex
