/*
 * Writes a finished or still growing plan as text for people and as comma-separated values, only
 * reading the plan. The text is built from the top down: planText writes the question, the wells
 * and the proposed doses, then appends planFiguresText, which can also be called alone. One table
 * routine serves the proposed design and each alternative, and small formatters shared by both
 * give doses, chances and intervals the same look throughout. The plan needs at least one figure
 * frequency and each design at least one dose, since the first of each is read without a check.
 */
#include "planning/plan_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/number_format.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

// Counted in characters, and applied to wrapped sentences only; tables are as wide as their
// columns make them.
constexpr std::size_t kLineWidth = 78;
constexpr const char* kPending = "...";
// Beyond these the figures say only that the design tells next to nothing.
constexpr double kLargestShownSe = 1000;
constexpr double kLargestShownFactor = 1e6;
// The multiplication sign in UTF-8: two bytes but one character, which is why widths here are
// measured with characterCount and not size().
const std::string kTimes = "\xC3\x97";

// Right-aligns the text. One that is already too long is returned uncut, and the test also keeps
// the unsigned subtraction from wrapping round.
std::string padLeft(const std::string& text, std::size_t width) {
    const std::size_t length = characterCount(text);
    return length >= width ? text : std::string(width - length, ' ') + text;
}

std::string padRight(const std::string& text, std::size_t width) {
    const std::size_t length = characterCount(text);
    return length >= width ? text : text + std::string(width - length, ' ');
}

// Words wrapped at the line width, each line after the first indented.
std::string wrapped(const std::string& text, const std::string& first, const std::string& indent) {
    std::string out, line = first;
    std::size_t start = 0;
    // Kept apart from whether the line is empty: a line may already hold its "- " or indent, after
    // which no space is added and no break is made. A word longer than the line therefore stands
    // on a line of its own instead of leaving an empty one before it.
    bool lineHasWord = false;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: after 70 characters a word of 7 still fits (78), one
        // of 8 starts the next line.
        if (lineHasWord && characterCount(line) + 1 + characterCount(word) > kLineWidth) {
            out += line + "\n";
            line = indent;
            lineHasWord = false;
        }
        line += (lineHasWord ? " " : "") + word;
        lineHasWord = true;
        start = end + 1;
    }
    return out + line + "\n";
}

// A missing coverage means two things: still to come while the enumeration runs ("..."), or not to
// be had once it is done ("-").
std::string coverageText(const std::optional<double>& coverage, bool done) {
    if (coverage) return chanceText(*coverage);
    return done ? "-" : kPending;
}

// A design's figures as a table: a row per figure, a column per frequency.
std::string figuresTable(const PlannedDesign& design, bool coverageDone, const std::string& indent) {
    // The cells are collected row by row before anything is written, because the column width
    // depends on the widest of them all.
    std::vector<std::string> header, se, interval, none, all, report, exact;
    for (const ExpectedFigures& figures : design.expected) {
        header.push_back("At " + oneIn(figures.frequency));
        se.push_back(seText(figures.seLogProportion));
        interval.push_back(intervalText(figures));
        none.push_back(chanceText(figures.probabilityNoResponse));
        all.push_back(chanceText(figures.probabilityAllRespond));
        report.push_back(coverageText(figures.coverage95Report, coverageDone));
        exact.push_back(coverageText(figures.coverage95Exact, coverageDone));
    }
    std::size_t width = 0;
    for (const auto* row : {&header, &se, &interval, &none, &all, &report, &exact})
        for (const std::string& cell : *row) width = std::max(width, characterCount(cell));
    // Two blanks at least between neighbouring columns.
    width += 2;
    // Exactly the length of the longest label, "Coverage, report's 95%"; a longer label needs a
    // larger width here, or its row shifts to the right.
    const std::size_t labelWidth = 22;
    std::string out;
    const auto line = [&](const std::string& label, const std::vector<std::string>& cells) {
        std::string text = indent + padRight(label, labelWidth);
        for (const std::string& cell : cells) text += padLeft(cell, width);
        out += text + "\n";
    };
    line("", header);
    line("S.E. of ln f", se);
    line("95% interval", interval);
    line("No well responds", none);
    line("Every well responds", all);
    line("Coverage, report's 95%", report);
    line("Coverage, exact 95%", exact);
    return out;
}

// "N wells at each of d1, d2, ... cells a well", or with unequal wells
// "d1 (n1), d2 (n2), ... cells a well (wells)".
std::string dosesInline(const std::vector<PlannedDose>& doses) {
    // With 8 wells at each of the doses 10 and 100 this gives "8 wells at each of 10.0, 100 cells
    // a well"; with 8 and 16 wells, "10.0 (8), 100 (16) cells a well (wells)".
    bool equal = true;
    for (const PlannedDose& dose : doses) equal = equal && dose.wells == doses.front().wells;
    std::string text = equal ? formatGrouped(doses.front().wells) + (doses.size() > 1 ? " wells at each of " : " wells at ")
                             : std::string();
    for (std::size_t i = 0; i < doses.size(); ++i) {
        text += i == 0 ? "" : ", ";
        text += doseText(doses[i].dose);
        if (!equal) text += " (" + formatGrouped(doses[i].wells) + ")";
    }
    text += equal ? " cells a well" : " cells a well (wells)";
    return text;
}

// An earlier stage takes precedence over the frequencies' own form; without one, a single
// frequency is an estimate and several are a range. The first and last frequency are shown as the
// ends, so their order in the plan matters.
std::string knowledgeText(const AssayPlan& plan) {
    const DesignPrior& prior = plan.prior;
    if (!prior.earlierStage.empty()) {
        int wells = 0;
        for (const PlannedDose& dose : prior.earlierStage) wells += dose.wells;
        return oneIn(plan.figureFrequencies.front()) + " to " + oneIn(plan.figureFrequencies.back()) +
               ", the 95% interval of the pilot (" + formatGrouped(wells) + " wells)";
    }
    if (plan.figureFrequencies.size() == 1) return oneIn(plan.figureFrequencies.front()) + ", a first estimate";
    return oneIn(plan.figureFrequencies.front()) + " to " + oneIn(plan.figureFrequencies.back()) + ", uniform in ln f";
}

// Names just the limits that were set; without any the text is empty and planText leaves out the
// whole line. Rows of a single well restrict nothing and are not mentioned.
std::string limitsText(const DesignLimits& limits) {
    std::vector<std::string> parts;
    if (limits.dilutionFactor) parts.push_back("doses in " + formatGeneral(*limits.dilutionFactor) + "-fold steps");
    if (limits.mostDoses) parts.push_back("at most " + std::to_string(*limits.mostDoses) + " doses");
    if (limits.highestDose) parts.push_back("at most " + doseText(*limits.highestDose) + " cells a well");
    if (limits.rowWells > 1) parts.push_back("whole rows of " + std::to_string(limits.rowWells) + " wells");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : "; ") + parts[i];
    return text;
}

// A figure without a finite value (an S.E. where the design tells nothing
// at all) leaves its cell empty.
std::string csvNumber(double value) { return std::isfinite(value) ? formatGeneral(value) : ""; }

// A coverage still being made and one that cannot be had both give an empty cell here, unlike in
// the text.
std::string csvOptional(const std::optional<double>& value) { return value ? csvNumber(*value) : ""; }

}  // namespace

std::string doseText(double dose) {
    // Rounding comes before the choice of decimals, so 99.96 becomes 100 and is shown without any.
    const double rounded = roundToSignificant(dose, 3);
    if (rounded >= 100) return formatGrouped(rounded);
    // Decimals that make up three significant digits: 12.34 has a logarithm of 1.09, so 2 - 1 = 1
    // decimal, "12.3"; 0.05 has one of -1.3, so 2 + 2 = 4, "0.0500". The dose must be above 0 for
    // the logarithm to be finite.
    const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(rounded))), 0, 20);
    return formatFixed(rounded, decimals);
}

std::string chanceText(double chance) { return formatFixed(chance, 4); }

// Infinity and NaN take the second form as well. The number in that text is written out, so it has
// to change together with kLargestShownSe.
std::string seText(double se) { return std::isfinite(se) && se < kLargestShownSe ? formatFixed(se, 4) : "> 1000"; }

std::string intervalText(const ExpectedFigures& figures) {
    // The interval is symmetric in ln f, so it runs from the frequency divided by this factor to
    // the frequency times it. With a z of 1.96, an S.E. of 0.2 gives exp(0.392), shown as 1.48;
    // from an S.E. of about 7.05 the factor passes a million and only the bound is shown.
    const double factor = std::exp(kReportZ * figures.seLogProportion);
    std::string text = oneIn(figures.frequency);
    text += " (";
    text += kTimes;
    if (std::isfinite(factor) && factor < kLargestShownFactor) {
        text += formatFixed(factor, 2);
    } else {
        text += ">";
        text += formatGrouped(kLargestShownFactor);
    }
    return text + ")";
}

std::string planText(const AssayPlan& plan) {
    std::string out = "Plan for the next assay\n\n";
    out += "Frequency:  " + knowledgeText(plan) + "\n";
    const int wells = plan.proposed.wells();
    std::string wellsLine = formatGrouped(wells);
    if (plan.precision)
        wellsLine += ", the fewest for the 95% interval within " + kTimes + formatFixed(*plan.precision, 2) +
                     " over the range";
    out += "Wells:      " + wellsLine + "\n";
    if (const std::string limits = limitsText(plan.limits); !limits.empty()) out += "Limits:     " + limits + "\n";
    out += "\n";
    out += plan.prior.earlierStage.empty() ? "Proposed doses\n" : "Proposed doses of the second stage\n";
    out += "  " + padLeft("Dose (cells a well)", 20) + padLeft("Wells", 10) + "\n";
    for (const PlannedDose& dose : plan.proposed.doses)
        out += "  " + padLeft(doseText(dose.dose), 20) + padLeft(formatGrouped(dose.wells), 10) + "\n";
    out += "  " + padLeft("Total", 20) + padLeft(formatGrouped(wells), 10) + "\n\n";
    return out + planFiguresText(plan);
}

std::string planFiguresText(const AssayPlan& plan) {
    std::string out = "What it promises\n";
    out += figuresTable(plan.proposed, plan.coverageDone, "  ");
    for (const PlanAlternative& alternative : plan.alternatives) {
        const PlannedDesign& design = alternative.design;
        std::string text = "Beside it, the " + designTitle(design.name) + ": " + dosesInline(design.doses) +
                           "; the same precision needs ";
        // No value here stands for a search that ended without an answer up to 10^9 wells.
        text += alternative.wellsForSamePrecision
                    ? formatGrouped(static_cast<double>(*alternative.wellsForSamePrecision)) + " wells."
                    : std::string("more than 10^9 wells.");
        out += "\n";
        out += wrapped(text, "", "  ");
        out += figuresTable(design, plan.coverageDone, "  ");
    }
    if (plan.twoGroups) {
        const TwoGroupPlan& groups = *plan.twoGroups;
        out += "\nTwo groups\n";
        out += wrapped("To detect a ratio of " + formatGeneral(roundToSignificant(groups.ratio, 4)) +
                           " between two frequencies with a power of " + formatGeneral(groups.power) +
                           " (two-sided 5%): " + formatGrouped(groups.wellsPerGroup) + " wells a group.",
                       "  ", "  ");
    }
    if (!plan.notes.empty()) {
        out += "\nNotes\n";
        for (const std::string& note : plan.notes) out += wrapped(note, "- ", "  ");
    }
    return out;
}

std::string planCsv(const AssayPlan& plan) {
    // The proposed design comes first, then the alternatives; both tables follow this order. The
    // pointers lead into the plan, which outlives them.
    std::vector<const PlannedDesign*> designs = {&plan.proposed};
    for (const PlanAlternative& alternative : plan.alternatives) designs.push_back(&alternative.design);
    std::string out = "Design,Dose,Wells\r\n";
    // Fields are written without quotes, so a design's name must not hold a comma or a line break.
    for (const PlannedDesign* design : designs)
        for (const PlannedDose& dose : design->doses)
            out += design->name + "," + csvNumber(dose.dose) + "," + std::to_string(dose.wells) + "\r\n";
    out += "\r\nDesign,Frequency (1 in),Proportion,S.E. of ln f,Lower frequency (1 in),Upper frequency (1 in),"
           "No well responds,Every well responds,Coverage of the report's 95% interval,Coverage of the exact 95% "
           "interval\r\n";
    // The ten values follow the order of the heading above. The lower frequency comes from the
    // lower proportion and so has the larger number: proportions of 0.0005 and 0.002 give 2000 and
    // 500. A proportion of 0 gives infinity, which csvNumber leaves empty.
    for (const PlannedDesign* design : designs)
        for (const ExpectedFigures& figures : design->expected)
            out += design->name + "," + csvNumber(figures.frequency) + "," + csvNumber(figures.proportion) +
                   "," + csvNumber(figures.seLogProportion) + "," + csvNumber(1 / figures.lowerProportion95) + "," +
                   csvNumber(1 / figures.upperProportion95) + "," + csvNumber(figures.probabilityNoResponse) + "," +
                   csvNumber(figures.probabilityAllRespond) + "," + csvOptional(figures.coverage95Report) + "," +
                   csvOptional(figures.coverage95Exact) + "\r\n";
    return out;
}

}  // namespace titrex
