#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "analysis/analysis_document.h"
#include "analysis/analysis_file.h"
#include "analysis/text_file.h"
#include "app/command_options.h"
#include "app/commands.h"
#include "app/headless_window.h"
#include "app/json.h"
#include "engine/analyze.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"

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
    "                         (default 0: give up; a negative N reports unconverged)\n"
    "  --json                 print one JSON array of the unrounded results instead\n"
    "  --save DIR             also save each report into DIR as an analysis file\n"
    "  --help                 show this text\n"
    "\n"
    "Exit status: 0 when every file gave a report, 1 when any did not, 2 for a\n"
    "usage error.\n";

struct Options {
    std::optional<std::string> name;
    std::string moreIterations = "0";
    bool json = false;
    std::optional<std::string> saveFolder;
    std::vector<std::string> files;
};

constexpr OptionSpec kOptions[] = {
    {"--name", true},
    {"--more-iterations", true},
    {"--json", false},
    {"--save", true},
};

// Parses the arguments; gives nothing after printing a usage error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err, bool& help) {
    const CommandLine line = parseCommandLine(args, kOptions);
    help = line.help;
    Options options;
    if (help) return options;
    if (!line.error.empty()) {
        err << "titrex analyze: " << line.error << "\n";
        return std::nullopt;
    }
    for (const auto& [name, value] : line.options) {
        if (name == "--json") {
            options.json = true;
        } else if (name == "--name") {
            options.name = value;
        } else if (name == "--save") {
            options.saveFolder = value;
        } else if (name == "--more-iterations") {
            const auto number = parseDecimal(value);
            if (!number || *number != static_cast<double>(static_cast<long long>(*number))) {
                err << "titrex analyze: --more-iterations needs a whole number, not '" << value << "'\n";
                return std::nullopt;
            }
            options.moreIterations = value;
        }
    }
    options.files = line.operands;
    if (options.files.empty()) {
        err << "titrex analyze: no FILE given\n";
        return std::nullopt;
    }
    return options;
}

// A message on one line: its line breaks and runs of blanks become one blank.
std::string oneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n') c = ' ';
        if (c == ' ' && !line.empty() && line.back() == ' ') continue;
        line.push_back(c);
    }
    return line;
}

std::string resultJson(const std::string& file, const std::string& name, const AnalysisResult& r) {
    std::ostringstream o;
    auto number = [&](const char* key, double v) { o << ",\n    " << jsonString(key) << ": " << jsonNumber(v); };
    auto flag = [&](const char* key, bool v) { o << ",\n    " << jsonString(key) << ": " << (v ? "true" : "false"); };
    o << "  {\n    \"file\": " << jsonString(file) << ",\n    \"name\": " << jsonString(name);
    o << ",\n    \"passes\": " << r.passes;
    flag("converged", r.converged);
    flag("safeguarded", r.safeguarded);
    o << ",\n    \"rows\": " << r.rows;
    number("logProportion", r.logProportion);
    number("seLog", r.seLog);
    number("proportion", r.proportion);
    number("proportionMinus1SE", r.proportionMinus1SE);
    number("proportionPlus1SE", r.proportionPlus1SE);
    number("lowerProportion95", r.lowerProportion95);
    number("upperProportion95", r.upperProportion95);
    number("frequency", 1 / r.proportion);
    number("frequencyMinus1SE", 1 / r.proportionMinus1SE);
    number("frequencyPlus1SE", 1 / r.proportionPlus1SE);
    number("lowerFrequency95", 1 / r.lowerProportion95);
    number("upperFrequency95", 1 / r.upperProportion95);
    if (r.hasFitTests) {
        number("pearsonChiSquare", r.pearsonChiSquare);
        number("devianceChiSquare", r.devianceChiSquare);
        o << ",\n    \"degreesOfFreedom\": " << r.degreesOfFreedom;
        o << ",\n    \"pearsonP\": " << (r.hasPearsonP ? jsonNumber(r.pearsonP) : "null");
        o << ",\n    \"devianceP\": " << (r.hasDevianceP ? jsonNumber(r.devianceP) : "null");
        flag("fitWarning", r.fitWarning);
    } else {
        o << ",\n    \"pearsonChiSquare\": null,\n    \"devianceChiSquare\": null,\n    \"degreesOfFreedom\": null"
             ",\n    \"pearsonP\": null,\n    \"devianceP\": null,\n    \"fitWarning\": false";
    }
    flag("precisionWarning", r.precisionWarning);
    o << "\n  }";
    return o.str();
}

std::string failureJson(const std::string& file, const std::string& title, const std::string& text) {
    return "  {\n    \"file\": " + jsonString(file) + ",\n    \"error\": " + jsonString(title) +
           ",\n    \"message\": " + jsonString(text) + "\n  }";
}

std::string saveName(const std::string& file) { return file == "-" ? "stdin.txa" : proposedSaveName(file); }

// Analyses one file; prints its report (or collects its JSON). Gives true
// when a report was produced.
bool analyzeFile(const std::string& file, const Options& options, std::istream& in, std::ostream& out,
                 std::ostream& err, std::vector<std::string>& jsonItems) {
    AnalysisDocument document;
    LoadOutcome load;
    if (file == "-") {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        load = loadAnalysisText(document, "", decodeFileText(bytes), AppendChoice::No);
    } else {
        load = loadAnalysisFile(document, file, AppendChoice::No);
    }
    if (!load.ok()) {
        err << "titrex: " << file << ": could not load the data: " << load.reason << " (error " << load.errorNumber
            << ")\n";
        if (options.json) jsonItems.push_back(failureJson(file, "Titrex ERROR #" + std::to_string(load.errorNumber),
                                                          "An error occurred loading the data."));
        return false;
    }
    if (options.name) document.analysisName = *options.name;

    HeadlessWindow window(document, options.moreIterations);
    const std::optional<AnalysisResult> result = subAnalyze(window);
    for (const HeadlessWindow::Message& m : window.messages()) {
        if (result) {  // only the name reminder comes with a report
            err << "titrex: " << file << ": note: " << oneLine(m.text) << "\n";
            continue;
        }
        err << "titrex: " << file << ": " << m.title << ": " << oneLine(m.text);
        if (m.cell) err << " (row " << m.cell->first << ", column " << m.cell->second << ")";
        err << "\n";
        if (options.json) jsonItems.push_back(failureJson(file, m.title, m.text));
    }
    if (!result) {
        if (window.messages().empty()) {
            const std::string text = "no convergence after " + std::to_string(window.lastPassesAsked()) +
                                     " iterations; the analysis was abandoned (see --more-iterations)";
            err << "titrex: " << file << ": " << text << "\n";
            if (options.json) jsonItems.push_back(failureJson(file, "NO CONVERGENCE", text));
        }
        return false;
    }

    if (options.json)
        jsonItems.push_back(resultJson(file, document.analysisName, *result));
    else
        out << document.resultsText << "\r\n";

    if (options.saveFolder) {
        const std::string target = *options.saveFolder + "/" + saveName(file);
        const SaveContent content = saveText(document);
        const FileResult saved = WriteAnalysisFile(target, content.text);
        if (!saved.ok()) {
            err << "titrex: " << target << ": could not save: " << saved.reason << " (error " << saved.errorNumber
                << ")\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int runAnalyzeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool help = false;
    const std::optional<Options> options = parseOptions(args, err, help);
    if (help) {
        out << kUsage;
        return kExitOk;
    }
    if (!options) {
        err << "Run 'titrex analyze --help' for the options.\n";
        return kExitUsage;
    }
    bool allReported = true;
    std::vector<std::string> jsonItems;
    for (const std::string& file : options->files)
        allReported = analyzeFile(file, *options, in, out, err, jsonItems) && allReported;
    if (options->json) {
        out << "[\n";
        for (std::size_t i = 0; i < jsonItems.size(); ++i) out << jsonItems[i] << (i + 1 < jsonItems.size() ? ",\n" : "\n");
        out << "]\n";
    }
    out.flush();
    return allReported ? kExitOk : kExitSomeFailed;
}

}  // namespace titrex
