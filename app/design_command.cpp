/*
 * Runs `titrex design` from its arguments to the printed plan. parseOptions turns the arguments
 * into one PlanRequest; a pilot file named among them is analysed by analyzePilot, and the result
 * goes into the same request before planAssay sees it. The finished plan, with or without its
 * coverage, becomes one string through planJson or planText and is written only then, so a failure
 * on the way leaves no partial plan on the output. Messages go to `err`, and the exit status tells
 * a request that cannot be used from a run that failed.
 */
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
#include "engine/run_time_error.h"
#include "planning/pilot_from_analysis.h"
#include "planning/plan_inputs.h"
#include "planning/plan_text.h"
#include "statistics/assay_plan.h"

namespace titrex {

namespace {

// Has to be kept in step by hand with kOptions and with the branches of parseOptions. The defaults
// it states are not set by parseOptions, which leaves an option that was not given as PlanRequest
// has it, so a change of default elsewhere needs a change here too.
const char* const kUsage =
    "Usage: titrex design [--frequency 1:N | --range 1:A,1:B | --from FILE]\n"
    "                     [--wells W | --precision F] [options]\n"
    "Plans the next assay: the doses and wells that tell most about the frequency\n"
    "over what is known of it (a Bayesian D-optimal design under the single-hit\n"
    "model), what the design promises, and the 2-fold and 10-fold series beside it.\n"
    "\n"
    "What is known, one of:\n"
    "  --frequency 1:N        a first estimate, 1 in N\n"
    "  --range 1:A,1:B        a range, from 1 in A to the rarer 1 in B (uniform in\n"
    "                         ln f)\n"
    "  --from FILE            a pilot analysis (a data or analysis file, '-' standard\n"
    "                         input): its 95% interval is the range, and the plan is\n"
    "                         its second stage, the two analysed as one\n"
    "What to spend, one of:\n"
    "  --wells W              the wells, 1 to 100,000 (default 96)\n"
    "  --precision F          the fewest wells that bring the 95% interval within a\n"
    "                         factor F of the estimate over the whole range\n"
    "Options:\n"
    "  --dilution K           doses in a series, a factor K > 1 apart\n"
    "  --doses N              at most N doses\n"
    "  --max-dose D           at most D cells a well\n"
    "  --row 8|12             each dose's wells in whole plate rows of 8 or 12\n"
    "  --detect R --power P   the wells a group to detect a ratio R of two\n"
    "                         frequencies with power P (default 0.8; two-sided 5%)\n"
    "  --no-coverage          leave out the exact coverage, which takes longest\n"
    "  --json                 print the plan as JSON\n"
    "  --help                 show this text\n"
    "\n"
    "Exit status: 0 for a plan, 1 when the pilot FILE gave no analysis or the\n"
    "output could not be written, 2 for a usage error.\n";

// The flag says whether the option takes a value. A name added here also needs a branch in
// parseOptions: the chain there has no final else, so an option known only to this table would be
// accepted and then do nothing.
constexpr CommandOption kOptions[] = {
    {"--frequency", true}, {"--range", true},  {"--from", true},     {"--wells", true},
    {"--precision", true}, {"--dilution", true}, {"--doses", true},  {"--max-dose", true},
    {"--row", true},       {"--detect", true},  {"--power", true},   {"--no-coverage", false},
    {"--json", false},
};

struct Options {
    PlanRequest request;
    // Kept apart from the request, whose pilot field holds an analysed pilot and not a file name.
    // runDesignCommand fills that field once the options have all been accepted and the file has
    // been read.
    std::optional<std::string> pilotFile;
    bool json = false;
    bool coverage = true;
};

// The option that stands for each input of a plan.
const char* optionOf(PlanInput input) {
    // With no default case, a compiler that warns of unhandled enumerators points here when
    // PlanInput grows. kKnowledge gives an empty text because three options can supply it, so no
    // single one can be named; runDesignCommand then prints the message without an option in
    // front.
    switch (input) {
    case PlanInput::kKnowledge: return "";
    case PlanInput::kFrequency: return "--frequency";
    case PlanInput::kRange: return "--range";
    case PlanInput::kPilot: return "--from";
    case PlanInput::kWells: return "--wells";
    case PlanInput::kPrecision: return "--precision";
    case PlanInput::kDilution: return "--dilution";
    case PlanInput::kDoses: return "--doses";
    case PlanInput::kHighestDose: return "--max-dose";
    case PlanInput::kRow: return "--row";
    case PlanInput::kDetect: return "--detect";
    case PlanInput::kPower: return "--power";
    }
    return "";
}

// Gives nothing after a usage error, which has by then been explained on `err`. When help is asked
// for it gives default options and sets `help`, before any error in the command line is looked at,
// so the caller must test `help` before it uses the result.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err, bool& help) {
    const CommandLine line = parseCommandLine(args, kOptions);
    help = line.help;
    Options options;
    if (help) return options;
    // Returns nullopt so that a check can print its message and leave parseOptions in one return
    // statement. The whole message goes through terminalText, since it may quote an argument just
    // as it was typed.
    auto usageError = [&](const std::string& text) {
        err << "titrex design: " << terminalText(text) << "\n";
        return std::nullopt;
    };
    if (!line.error.empty()) return usageError(line.error);
    if (!line.operands.empty()) return usageError("no FILE operands: name the pilot with --from FILE");
    bool powerGiven = false;
    std::vector<std::string> seen;
    for (const auto& option : line.options) {
        // Named apart: a lambda below takes them, which a structured
        // binding may not be for every compiler.
        const std::string& name = option.first;
        const std::string& value = option.second;
        // Without this check the later value would silently replace the earlier: `--wells 48
        // --wells 96` is refused, not planned with 96. The same holds for the options without a
        // value.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return usageError(name + " is given more than once");
        seen.push_back(name);
        // Builds the message for a value that cannot be read: `--row 10` gives "--row takes 8 or
        // 12, not '10'".
        const auto bad = [&](const std::string& what) { return usageError(name + " takes " + what + ", not '" + value + "'"); };
        PlanRequest& request = options.request;
        if (name == "--json") {
            options.json = true;
        } else if (name == "--no-coverage") {
            options.coverage = false;
        } else if (name == "--frequency") {
            // The parsed value goes straight into the optional field of the request, whose
            // emptiness then doubles as the sign of a failed parse. Most branches below work this
            // way. They test only that the text can be read; a value that reads well but that
            // planAssay refuses comes back as outcome.error and is tied to its option by optionOf.
            request.frequency = parseFrequency(value);
            if (!request.frequency) return bad("a frequency as 1:N");
        } else if (name == "--range") {
            request.range = parseFrequencyRange(value);
            if (!request.range) return bad("two frequencies as 1:A,1:B");
        } else if (name == "--from") {
            if (value.empty()) return usageError("--from needs a FILE");
            options.pilotFile = value;
        } else if (name == "--wells") {
            request.wells = parsePlanWholeNumber(value);
            if (!request.wells) return bad("a whole number of wells");
        } else if (name == "--precision") {
            request.precision = parsePlanNumber(value);
            if (!request.precision) return bad("a factor, as 1.5");
        } else if (name == "--dilution") {
            request.limits.dilutionFactor = parsePlanNumber(value);
            if (!request.limits.dilutionFactor) return bad("a factor, as 3");
        } else if (name == "--doses") {
            request.limits.mostDoses = parsePlanWholeNumber(value);
            if (!request.limits.mostDoses) return bad("a whole number of doses");
        } else if (name == "--max-dose") {
            request.limits.highestDose = parsePlanNumber(value);
            if (!request.limits.highestDose) return bad("a dose in cells a well");
        } else if (name == "--row") {
            // Read into a local first, because a number that parses is not enough here: rowWells
            // is set only to 8 or 12, and 10 or 16 is refused at once.
            const std::optional<int> row = parsePlanWholeNumber(value);
            if (!row || (*row != 8 && *row != 12)) return bad("8 or 12");
            request.limits.rowWells = *row;
        } else if (name == "--detect") {
            request.detectRatio = parsePlanNumber(value);
            if (!request.detectRatio) return bad("a ratio of frequencies, as 2");
        } else if (name == "--power") {
            // request.power is assigned a plain number, so it cannot show afterwards whether the
            // option was given. powerGiven records that for the check after the loop, which lets
            // --power stand before --detect on the command line.
            const std::optional<double> power = parsePlanNumber(value);
            if (!power) return bad("a power, as 0.8");
            request.power = *power;
            powerGiven = true;
        }
    }
    if (powerGiven && !options.request.detectRatio) return usageError("--power goes with --detect R");
    // Each has_value() counts as 0 or 1, so `--range 1:100,1:1000 --from pilot` gives 0 + 1 + 1 =
    // 2 and is refused. The pilot is counted by its file name, as request.pilot is still empty at
    // this point.
    const int known = options.request.frequency.has_value() + options.request.range.has_value() +
                      options.pilotFile.has_value();
    if (known == 0) return usageError("say what is known of the frequency: --frequency, --range or --from");
    if (known > 1) return usageError("give only one of --frequency, --range and --from");
    // Giving neither is allowed: both fields then stay as PlanRequest has them, and planAssay
    // settles what to spend.
    if (options.request.wells && options.request.precision) return usageError("give --wells or --precision, not both");
    return options;
}

// The pilot's analysis, as `titrex analyze` makes it; nothing, said on
// `err`, where the file gives none.
std::optional<PilotAssay> analyzePilot(const std::string& file, std::istream& in, std::ostream& err) {
    AnalysisDocument document;
    const LoadOutcome load = loadCommandFile(file, document, in);
    if (!load.ok()) {
        reportLoadFailure(file, load, err);
        return std::nullopt;
    }
    // Stands in for the user when the analysis asks whether to go on iterating. The lambda below
    // holds it by reference, not as a copy, so that lastPassesAsked() can still be read for the
    // message once analyze has returned.
    MoreIterations answers(0);
    const AnalysisOutcome outcome = analyze({document.analysisName, document.filePath, document.grid, true},
                                            [&answers](int passesSoFar) { return answers(passesSoFar); });
    // An analysis ends in one of three ways, told apart in this order: a refusal of the rows,
    // neither refusal nor report when the iterations were given up, or a report. Only past both
    // checks may outcome.report be dereferenced.
    if (outcome.refusal) {
        reportRefusal(file, *outcome.refusal, err);
        return std::nullopt;
    }
    if (!outcome.report) {
        err << "titrex design: " << terminalText(file) << ": no convergence after "
            << answers.lastPassesAsked() << " iterations; the analysis was abandoned\n";
        return std::nullopt;
    }
    std::optional<PilotAssay> pilot = pilotFromAnalysis(outcome.checkedRows, outcome.report->result);
    if (!pilot) err << "titrex design: " << terminalText(file) << ": the pilot holds too many wells to plan from\n";
    return pilot;
}

// The doses keep the order of the vector, and an empty design gives "[]".
std::string dosesJson(const std::vector<PlannedDose>& doses) {
    std::string text = "[";
    for (std::size_t i = 0; i < doses.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += JsonMembers::compact().number("dose", doses[i].dose).integer("wells", doses[i].wells).object();
    }
    return text + "]";
}

// `indent` is that of the line holding the array's member: with 2, the entries start at 4 spaces
// and the closing bracket stands at 2. The opening bracket gets no padding, since it follows the
// member's name on the same line.
std::string expectedJson(const std::vector<ExpectedFigures>& expected, int indent) {
    std::string text = "[";
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExpectedFigures& figures = expected[i];
        // A design that tells nothing at a frequency gives it no interval.
        const bool bounded = std::isfinite(figures.seLogProportion);
        text += (i == 0 ? "\n" : ",\n") + pad + "  ";
        text += JsonMembers::compact()
                    .number("frequency", figures.frequency)
                    .number("proportion", figures.proportion)
                    .number("seLogProportion", figures.seLogProportion)
                    .object("interval95",
                            JsonMembers::compact()
                                .raw("lowerFrequency", bounded ? jsonNumber(1 / figures.lowerProportion95) : "null")
                                .raw("upperFrequency", bounded ? jsonNumber(1 / figures.upperProportion95) : "null"))
                    .number("probabilityNoResponse", figures.probabilityNoResponse)
                    .number("probabilityAllRespond", figures.probabilityAllRespond)
                    .raw("coverage95Report", jsonNumber(figures.coverage95Report))
                    .raw("coverage95Exact", jsonNumber(figures.coverage95Exact))
                    .object();
    }
    return text + "\n" + pad + "]";
}

// The nested arrays are built as text first and then set in with raw(), which is why their indents
// are fixed by hand: an alternative opens at 4 spaces, its members stand at 6, and expectedJson
// gets that same 6. twoGroups and wellsForSamePrecision are written as null when there is no
// value, so a reader finds the same names in every plan.
std::string planJson(const AssayPlan& plan) {
    std::string alternatives = "[";
    for (std::size_t i = 0; i < plan.alternatives.size(); ++i) {
        const PlanAlternative& alternative = plan.alternatives[i];
        alternatives += (i == 0 ? "\n    " : ",\n    ");
        alternatives += JsonMembers::lines(6)
                            .text("name", alternative.design.name)
                            .raw("doses", dosesJson(alternative.design.doses))
                            .raw("expected", expectedJson(alternative.design.expected, 6))
                            .raw("wellsForSamePrecision",
                                 alternative.wellsForSamePrecision
                                     ? std::to_string(*alternative.wellsForSamePrecision)
                                     : std::string("null"))
                            .object();
    }
    // The line break before the bracket belongs only after entries; an empty list closes as "[]".
    // The notes below follow the same rule.
    alternatives += plan.alternatives.empty() ? "]" : "\n  ]";
    std::string twoGroups = "null";
    if (plan.twoGroups)
        twoGroups = JsonMembers::compact()
                        .number("ratio", plan.twoGroups->ratio)
                        .number("power", plan.twoGroups->power)
                        .integer("wellsPerGroup", plan.twoGroups->wellsPerGroup)
                        .object();
    std::string notes = "[";
    for (std::size_t i = 0; i < plan.notes.size(); ++i)
        notes += (i == 0 ? "\n    " : ",\n    ") + jsonString(plan.notes[i]);
    notes += plan.notes.empty() ? "]" : "\n  ]";
    return JsonMembers::lines(2)
               .object("design", JsonMembers::compact()
                                     .raw("doses", dosesJson(plan.proposed.doses))
                                     .integer("wells", plan.proposed.wells()))
               .raw("expected", expectedJson(plan.proposed.expected, 2))
               .raw("alternatives", alternatives)
               .raw("twoGroups", twoGroups)
               .raw("notes", notes)
               .object() +
           "\n";
}

}  // namespace

int runDesignCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    bool help = false;
    std::optional<Options> options = parseOptions(args, err, help);
    // Tested before the options, because parseOptions returns a filled but unparsed Options for
    // help, which would otherwise go on to be planned.
    if (help) {
        StandardOutput output(out);
        output.write(kUsage);
        return output.finish(err, "titrex design") ? kExitOk : kExitSomeFailed;
    }
    if (!options) {
        err << "Run 'titrex design --help' for the options.\n";
        return kExitUsage;
    }
    // Runs only after all options have passed, so a mistyped option is reported before any file is
    // read. parseOptions has made sure that no frequency or range was given as well, so the pilot
    // is the one source of knowledge in the request.
    if (options->pilotFile) {
        options->request.pilot = analyzePilot(*options->pilotFile, in, err);
        if (!options->request.pilot) return kExitSomeFailed;
    }
    PlanOutcome outcome;
    try {
        outcome = planAssay(options->request);
    } catch (const RunTimeError& error) {
        // Arithmetic beyond a double: a fault to report, never a crash.
        err << "titrex design: the plan failed (error " << error.number() << ")\n";
        return kExitSomeFailed;
    }
    // planAssay reports input it cannot plan from here, as a usage error with status 2, while a
    // RunTimeError above gives status 1. The plan is dereferenced only after this check.
    if (outcome.error) {
        // For kWells the message starts "titrex design: --wells: "; for kKnowledge the text is
        // empty and the second colon is left out with it.
        const std::string option = optionOf(outcome.error->input);
        err << "titrex design: " << (option.empty() ? "" : option + ": ") << outcome.error->text << "\n"
            << "Run 'titrex design --help' for the options.\n";
        return kExitUsage;
    }
    AssayPlan& plan = *outcome.plan;
    // In the second branch the flag is set although nothing was computed: it then says that no
    // coverage is still to come, not that the plan holds any.
    if (options->coverage)
        addPlanCoverage(plan);
    else
        plan.coverageDone = true;
    std::string text;
    // Writing out the plan does arithmetic of its own, such as the reciprocals in planJson, so it
    // has its own guard. The text is complete before the output is touched.
    try {
        text = options->json ? planJson(plan) : planText(plan);
    } catch (const RunTimeError& error) {
        err << "titrex design: the plan failed (error " << error.number() << ")\n";
        return kExitSomeFailed;
    }
    StandardOutput output(out);
    output.write(text);
    // finish decides the status, so a plan that was computed but could not be written still ends
    // in failure.
    return output.finish(err, "titrex design") ? kExitOk : kExitSomeFailed;
}

}  // namespace titrex
