/*
 * Carries out the compare subcommand from its arguments to its exit status. The options are
 * checked first, then the inputs are read in the order given into a comparison table and a
 * parallel list of texts, where the same index means the same row. Once the rows are in, the
 * comparison row number is checked against their count, the rows are compared, and the report is
 * saved if asked and printed in one of four forms. An input that gives no row does not stop the
 * run; it only turns the exit status to failure.
 */
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <istream>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "analysis/table_analysis.h"
#include "app/absolute_path.h"
#include "app/command_options.h"
#include "app/commands.h"
#include "app/extended_statistics_json.h"
#include "app/json.h"
#include "app/standard_output.h"
#include "app/terminal_text.h"
#include "comparison/compare_report.h"
#include "comparison/compare_rows.h"
#include "comparison/compared_groups.h"
#include "comparison/comparison_entry.h"
#include "comparison/display_number.h"
#include "comparison/groups_table.h"
#include "comparison/read_comparison_entry.h"
#include "engine/error_numbers.h"
#include "files/text_file.h"

namespace titrex {

namespace {

// Goes to standard output for --help and to standard error after a usage error.
constexpr const char* kUsage =
    "Usage: titrex compare [options] FILE|DIR...\n"
    "Compares analyses by the ratio of their proportions. Each FILE is an analysis\n"
    "report (\"-\" reads standard input); each DIR contributes its *.txa files in the\n"
    "order the folder lists them. Every row is tested against the comparison row.\n"
    "\n"
    "Options:\n"
    "  --against N   make row N the comparison row (default 1)\n"
    "  --table       print the table as the clipboard holds it: nine TAB-separated\n"
    "                cells per row, CR LF line ends\n"
    "  --json        print every row with its numbers and texts as JSON (always\n"
    "                UTF-8: bytes that are not become U+FFFD)\n"
    "  --csv         print the analyses compared as groups, as the comparison\n"
    "                window's Groups view saves them: each one's frequency, every\n"
    "                pair's ratio and test, the test that all share one frequency\n"
    "  --save FILE   also write the comparison file (.txc), before printing\n"
    "  --help        show this help\n"
    "\n"
    "Without --table, --json or --csv the comparison report is printed exactly as a\n"
    "comparison file holds it. Rows name their files by full path, in lower case,\n"
    "as the comparison window does. Files that give no row are named on standard\n"
    "error and skipped. Exit status: 0 every file gave a row, 1 some file did not,\n"
    "the file could not be saved or the output could not be written, 2 usage error.\n";

// After parseOptions succeeds, at most one of table, json and csv is set; none set means the plain
// report. The upper bound of `against` is not known until the inputs are read, so
// runCompareCommand checks it.
struct CompareOptions {
    int against = 1;
    bool table = false;
    bool json = false;
    bool csv = false;
    std::optional<std::string> savePath;
    std::vector<std::string> inputs;
    bool help = false;
};

// Accepts a whole decimal number from 1 that fits an int. from_chars skips no spaces and takes no
// plus sign, and the end check refuses trailing text: "12" gives 12, while "", "+3", "3x", "0" and
// "-5" give nothing, as does a number too large for int.
std::optional<int> parseRowNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// Each name here needs its branch in parseOptions; without one the option would be accepted and
// silently do nothing.
constexpr CommandOption kOptions[] = {
    {"--against", true}, {"--table", false}, {"--json", false}, {"--csv", false}, {"--save", true},
};

// Returns an error text for a usage error, empty otherwise.
std::string parseOptions(const std::vector<std::string>& args, CompareOptions& options) {
    const CommandLine line = parseCommandLine(args, kOptions);
    options.help = line.help;
    // Help wins over the checks below, so --help works without an input.
    if (options.help) return {};
    if (!line.error.empty()) return line.error;
    // Options are applied in the order given, so the last of a repeated option counts: --against 2
    // --against 3 leaves 3. Each value is still checked.
    for (const auto& [name, value] : line.options) {
        if (name == "--table") {
            options.table = true;
        } else if (name == "--json") {
            options.json = true;
        } else if (name == "--csv") {
            options.csv = true;
        } else if (name == "--against") {
            const std::optional<int> row = parseRowNumber(value);
            if (!row) return "--against needs a row number from 1, not '" + value + "'";
            options.against = *row;
        } else if (name == "--save") {
            if (value.empty()) return "--save needs a file name";
            options.savePath = value;
        }
    }
    options.inputs = line.operands;
    if (options.table && options.json) return "--table and --json cannot be combined";
    // --save is left out of these checks: it combines with each form of output.
    if (options.csv && (options.table || options.json)) return "--csv cannot be combined with --table or --json";
    if (options.inputs.empty()) return "no analysis file or folder given";
    // The first read uses the stream up, so a second "-" would have nothing left to read.
    if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1)
        return "standard input ('-') can be read only once";
    return {};
}

// Adds the rows of one input, and the text each was read from; false when
// anything in it gave no row. Paths are made absolute first, as the
// comparison window lists them.
bool addInput(const std::string& given, std::istream& in, ComparisonTable& table, std::vector<std::string>& texts,
              std::ostream& err) {
    // The one place where rows and texts grow, always by one each, which keeps texts[i] matched to
    // row i + 1. A failed reading is reported and adds to neither.
    auto add = [&](const std::string& name, EntryReading reading) {
        if (!reading.ok()) {
            err << "titrex compare: " << terminalText(name) << ": " << terminalText(reading.reason) << "; skipped\n";
            return false;
        }
        table.rows.push_back(std::move(reading.entry));
        texts.push_back(std::move(reading.text));
        return true;
    };
    if (given == "-") {
        std::string bytes;
        // A read failure is wrapped as a reading, so that it is reported and skipped the same way
        // as an unreadable file.
        if (const FileResult read = readStreamBytes(in, bytes); !read.ok())
            return add(given, {EntryStatus::kUnreadable, {}, "cannot read standard input: " + read.reason, {}});
        std::string text = decodeFileText(bytes);
        EntryReading reading = readComparisonEntry(given, text);
        // Moved only after readComparisonEntry has used it; tableGroups analyses this text later.
        reading.text = std::move(text);
        return add(given, std::move(reading));
    }
    const std::string input = absolutePath(given);
    // With an error code is_directory does not throw: a path that is missing or cannot be examined
    // counts as no folder and goes on to the file reader, whose reason is then reported.
    std::error_code ec;
    // A file named here may be a pipe; those a folder lists must be regular files.
    if (!std::filesystem::is_directory(input, ec))
        return add(input, readComparisonEntryFile(input, FileKinds::AnyReadable));
    const DirectoryListing listing = listAnalysisFiles(input);
    bool allRead = true;
    // The call to add stands left of && so that a failure does not stop the loop: if the second of
    // three files fails, the first and third still become rows and the result is false.
    for (const std::string& path : listing.paths) allRead = add(path, readComparisonEntryFile(path)) && allRead;
    // Paths listed before the error have already been added and stay in the table.
    if (!listing.error.empty()) {
        err << "titrex compare: " << terminalText(input) << ": cannot list the folder: " << listing.error << '\n';
        allRead = false;
    }
    return allRead;
}

// The entry holds its numbers as display text, so the JSON value has no more precision than that
// text shows.
std::string optionalNumber(const std::string& text) { return jsonNumber(readDisplayNumber(text)); }

// Every row of the table compared as groups, from the data tables of the
// texts the rows were read from (texts[i] is row i + 1's).
struct TableGroups {
    // The sources given to compareAsGroups point into this vector, so it is kept together with the
    // groups made from them.
    std::vector<TableAnalysis> analyses;
    ComparedGroups groups;
};

TableGroups tableGroups(const ComparisonTable& table, const std::vector<std::string>& texts) {
    TableGroups result;
    // Limits i to indexes valid in both vectors.
    const std::size_t rows = std::min(table.rows.size(), texts.size());
    result.analyses.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) result.analyses.push_back(analyzeTable(texts[i]));
    std::vector<GroupSource> sources;
    // Pointers are taken only once the vector is full, since growing it could move its elements.
    // Row numbers count from 1, so analyses[0] is row 1.
    for (std::size_t i = 0; i < rows; ++i) sources.push_back({static_cast<int>(i + 1), &result.analyses[i]});
    result.groups = compareAsGroups(sources);
    return result;
}

// Builds one object with the comparison row, the rows and the members of the group comparison.
// Each row stands on its own line.
std::string comparisonJson(const ComparisonTable& table, const std::vector<std::string>& texts, int comparisonRow) {
    std::string rows = "[";
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ComparisonEntry& entry = table.rows[i];
        const int row = static_cast<int>(i + 1);
        const RatioTest test = rowRatioTest(table, comparisonRow, row);
        JsonMembers members = JsonMembers::compact();
        members.integer("row", row).text("filename", entry.filename).text("analysisName", entry.analysisName);
        members.raw("logProportion", optionalNumber(entry.logProportion));
        members.raw("seLogProportion", optionalNumber(entry.seLog)).flag("tested", test.tested);
        // The test's members are present only when "tested" is true; a reader of the JSON must
        // look at that flag first.
        if (test.tested) {
            members.number("difference", test.d).number("seDifference", test.s).number("z", test.z);
            members.number("p", test.p).append(ratioTestStatisticsJson(test));
            members.number("ratio", test.ratio).number("lower", test.lower).number("upper", test.upper);
        }
        std::string cells = "[";
        for (int column = 1; column <= kComparisonColumnCount; ++column) {
            if (column > 1) cells += ',';
            cells += jsonString(cellText(entry, column));
        }
        members.raw("texts", cells + "]");
        // The separator goes before each row, so none trails: two rows give "[", a line for each
        // with a comma after the first, then "]" on its own line. An empty table gives "[]".
        rows += i > 0 ? ",\n " : "\n ";
        rows += members.object();
    }
    rows += table.rows.empty() ? "]" : "\n]";
    return JsonMembers::compact()
               .integer("comparisonRow", comparisonRow)
               .raw("rows", rows)
               .append(groupsJson(table, tableGroups(table, texts).groups))
               .object() +
           "\n";
}

}  // namespace

int runCompareCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    CompareOptions options;
    const std::string usageError = parseOptions(args, options);
    if (!usageError.empty()) {
        err << "titrex compare: " << terminalText(usageError) << "\n" << kUsage;
        return kExitUsage;
    }
    if (options.help) {
        StandardOutput output(out);
        output.write(kUsage);
        return output.finish(err, "titrex compare") ? kExitOk : kExitSomeFailed;
    }

    ComparisonTable table;
    std::vector<std::string> texts;
    bool allRead = true;
    for (const std::string& input : options.inputs) {
        // Caught for each input, so that one too large for memory does not end the run. Rows a
        // folder gave before the failure remain.
        try {
            allRead = addInput(input, in, table, texts, err) && allRead;
        } catch (const std::bad_alloc&) {
            err << "titrex compare: " << terminalText(input) << ": out of memory (error " << kErrOutOfMemory
                << "); skipped\n";
            allRead = false;
        }
    }
    const int rowCount = static_cast<int>(table.rows.size());
    // Possible only now that the rows are counted, and done before anything is saved or printed:
    // with 3 rows, --against 4 exits with 2. With no rows the check is passed over and the run
    // goes on with an empty table.
    if (rowCount > 0 && options.against > rowCount) {
        err << "titrex compare: --against " << options.against << ": the table has " << rowCount
            << (rowCount == 1 ? " row\n" : " rows\n");
        return kExitUsage;
    }

    // Needs the complete table and a checked row number. The report made next serves both --save
    // and the plain output.
    subCompareRows(table, options.against);
    const std::string report = subCompareReport(table, options.against);

    // Saved before it is printed: output that cannot be written (a closed
    // pipe) loses no file.
    bool saved = true;
    if (options.savePath) {
        const FileResult result = writeTextFile(*options.savePath, comparisonFileText(report));
        if (!result.ok()) {
            err << "titrex compare: " << terminalText(*options.savePath)
                << ": not saved: " << terminalText(result.reason) << '\n';
            // Printing still goes ahead; the failure shows only in the message and the exit
            // status.
            saved = false;
        }
    }

    StandardOutput output(out);
    if (options.json) {
        output.write(comparisonJson(table, texts, options.against));
    } else if (options.table) {
        output.write(comparisonClipboardText(table));
    } else if (options.csv) {
        output.write(groupsCsvText(groupsTable(table, tableGroups(table, texts).groups)));
    } else {
        output.write(encodeFileText(comparisonFileText(report)));
    }
    // A failed write decides the status here, whatever became of the inputs and the saved file.
    if (!output.finish(err, "titrex compare")) return kExitSomeFailed;
    return allRead && saved ? kExitOk : kExitSomeFailed;
}

}  // namespace titrex
