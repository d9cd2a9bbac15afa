/*
 * Turns the figures of the compared groups into a table of texts, and that table into
 * tab-separated or CSV text. groupsTable merges the analysed and the left-out rows by row number,
 * then adds the pairs and the overall test. Rows start as a full set of blank cells from emptyRow,
 * and the row builders fill just those that have a figure or a note. A cell carries a rounded and
 * an exact text; joinedLines takes one kind for the whole output, passes it through exportedText
 * and last through the format's own field function.
 */
#include "comparison/groups_table.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/number_format.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "plot/chart.h"

namespace titrex {

namespace {

// The order must match GroupsColumn, since headings and cells are paired by index alone.
constexpr std::array<std::string_view, kGroupsColumnCount> kHeadings = {
    "Analyses", "Name",           "Frequency",    "Frequency 95% from", "Frequency 95% to",
    "Ratio",    "Ratio 95% from", "Ratio 95% to", "Chi-square",         "df",
    "p",        "Holm p",         "Note",
};

// Used in the shown texts; the exact ones spell infinity "Inf".
const char* const kInfinity = "\u221e";

// The shortest decimal that reads back as the same double.
std::string exactNumber(double value) {
    // Infinity gets a fixed spelling here instead of the one to_chars gives, and NaN becomes an
    // empty cell.
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    if (std::isnan(value)) return {};
    std::array<char, 32> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc()) return {};
    return std::string(buffer.data(), end);
}

// Four significant digits, in powers of ten far from 1.
std::string ratioText(double value) {
    if (std::isinf(value)) return kInfinity;
    // Zero must leave before the logarithm: log10(0) is minus infinity, which no int can hold.
    if (value == 0) return "0";
    // The exponent sets the decimals: 12.345 has exponent 1 and gets 2 decimals, 0.05 has exponent
    // -2 and gets 5. From 1000 up to 1000000 no decimals are left, so 123456 keeps all six digits.
    // The value must not be negative, as it has no logarithm.
    const int exponent = static_cast<int>(std::floor(std::log10(value)));
    if (exponent >= -4 && exponent < 6) return formatFixed(value, std::max(0, 3 - exponent));
    std::array<char, 32> buffer;
    // A precision of 3 counts the digits after the point, which makes four significant ones:
    // 1234567 gives 1.235e+06, and the loop below turns the e into E.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 3);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// A reason that already ends in a full stop does not get a second one.
std::string sentence(std::string text) {
    if (!text.ends_with('.')) text += '.';
    return text;
}

GroupsCell number(double value, std::string shown) { return {std::move(shown), exactNumber(value)}; }
GroupsCell words(std::string text) { return {text, text}; }

GroupsCell frequencyCell(double proportion) {
    // A proportion of 0 divides to infinity, so the exact text is "Inf"; the shown text is then
    // written here instead of by frequencyText.
    return number(1 / proportion, proportion > 0 ? frequencyText(proportion) : "1 in " + std::string(kInfinity));
}

GroupsCell ratioCell(double ratio) { return number(ratio, ratioText(ratio)); }

GroupsCell pCell(double p) { return number(p, groupsPText(p)); }

// A name of nothing but spaces counts as missing, and the file name steps in without its folders:
// "/data/run1.txa" gives "run1.txa". A row that tableRow does not find has an empty label.
std::string labelOf(const ComparisonTable& table, int row) {
    const ComparisonEntry* entry = tableRow(table, row);
    if (entry == nullptr) return {};
    const std::string_view name = trimSpaces(entry->analysisName);
    if (!name.empty()) return std::string(name);
    const std::size_t slash = entry->filename.find_last_of('/');
    return slash == std::string::npos ? entry->filename : entry->filename.substr(slash + 1);
}

GroupsRow emptyRow(GroupsRowKind kind, std::string analyses, std::string name) {
    GroupsRow row{kind, std::vector<GroupsCell>(kGroupsColumnCount)};
    row.cells[kGroupsAnalyses] = words(std::move(analyses));
    row.cells[kGroupsName] = words(std::move(name));
    return row;
}

GroupsRow analysisRow(const ComparisonTable& table, int row, const GroupFigures& figures) {
    GroupsRow cells = emptyRow(GroupsRowKind::kAnalysis, std::to_string(row), labelOf(table, row));
    switch (figures.maximum.outcomes) {
    case WellOutcomes::kNoResponses:
        // With no response there is a bound on one side only. It is the largest plausible
        // proportion, so it fills the "to" column, and the frequency itself and "from" stay blank.
        cells.cells[kGroupsFrequencyTo] = frequencyCell(figures.oneSidedBound95);
        cells.cells[kGroupsNote] = words("No well responded: at most " + frequencyText(figures.oneSidedBound95) +
                                         " (the one-sided 95% bound).");
        break;
    case WellOutcomes::kAllResponding:
        // The mirror case: the bound is the smallest plausible proportion and belongs under
        // "from".
        cells.cells[kGroupsFrequencyFrom] = frequencyCell(figures.oneSidedBound95);
        cells.cells[kGroupsNote] = words("Every well responded: at least " + frequencyText(figures.oneSidedBound95) +
                                         " (the one-sided 95% bound).");
        break;
    case WellOutcomes::kMixed:
        cells.cells[kGroupsFrequency] = frequencyCell(figures.proportion);
        cells.cells[kGroupsFrequencyFrom] = frequencyCell(figures.profileLikelihood95.lowerProportion);
        cells.cells[kGroupsFrequencyTo] = frequencyCell(figures.profileLikelihood95.upperProportion);
        // maximum.a is the logarithm of a proportion, so above 0 it means a proportion above 1:
        // 0.1 gives about 1.105. The note tells the reader why the ratios may not match the
        // frequencies shown.
        if (figures.maximum.a > 0)
            cells.cells[kGroupsNote] =
                words("The likelihood's maximum lies beyond a proportion of 1 (" +
                      frequencyText(std::exp(figures.maximum.a)) + "): the tests and ratios take it there.");
        break;
    }
    return cells;
}

GroupsRow pairRow(const ComparisonTable& table, const ComparedGroups& groups, const PairFigures& pair) {
    // pair.first and pair.second are positions in groups.rows, not table rows: with rows {2, 5},
    // the pair 0 and 1 is labelled "2 vs 5".
    const int first = groups.rows[pair.first], second = groups.rows[pair.second];
    GroupsRow cells = emptyRow(GroupsRowKind::kPair, std::to_string(first) + " vs " + std::to_string(second),
                               labelOf(table, first) + " vs " + labelOf(table, second));
    // An untested pair keeps its number cells blank, so its zero or unset figures cannot pass for
    // results.
    if (!pair.tested()) {
        cells.cells[kGroupsNote] = words(sentence("Not testable: " + std::string(pairStatusReason(pair.status))));
        return cells;
    }
    cells.cells[kGroupsRatio] = ratioCell(pair.ratio);
    cells.cells[kGroupsRatioFrom] = ratioCell(pair.lowerRatio95);
    cells.cells[kGroupsRatioTo] = ratioCell(pair.upperRatio95);
    cells.cells[kGroupsChiSquare] = number(pair.chiSquare, formatFixed(pair.chiSquare, 3));
    cells.cells[kGroupsDegreesOfFreedom] = words("1");
    cells.cells[kGroupsP] = pCell(pair.p);
    cells.cells[kGroupsHolmP] = pCell(pair.holmP);
    return cells;
}

GroupsRow allRow(const ComparedGroups& groups) {
    GroupsRow cells = emptyRow(GroupsRowKind::kAll, "All", "All share one frequency");
    const CommonProportionTest& test = groups.figures.overall;
    if (!test.testable) {
        // groups.rows does not hold the left-out analyses, so a table of three with two left out
        // gets the first reason.
        cells.cells[kGroupsNote] = words(groups.rows.size() < 2
                                             ? "Not testable: it takes two analyses or more."
                                             : "Not testable: no analysis has both responding and "
                                               "non-responding wells, so their data say nothing of a difference.");
        return cells;
    }
    cells.cells[kGroupsChiSquare] = number(test.chiSquare, formatFixed(test.chiSquare, 3));
    cells.cells[kGroupsDegreesOfFreedom] = words(std::to_string(test.degreesOfFreedom));
    cells.cells[kGroupsP] = pCell(test.p);
    return cells;
}

// A spreadsheet takes a text starting so for a formula and runs it.
bool looksLikeFormula(std::string_view text) {
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

bool isTextColumn(int column) { return column == kGroupsAnalyses || column == kGroupsName || column == kGroupsNote; }

std::string exportedText(std::string_view text, int column) {
    std::string out;
    // Number columns are exempt, so "-Inf" or a negative number stays a number for the
    // spreadsheet.
    if (isTextColumn(column) && looksLikeFormula(text)) out += '\'';
    out += validUtf8(text);
    return out;
}

// A quote inside a quoted field is doubled, so 5" tube, old becomes "5"" tube, old". A text
// without special characters is returned as it is.
std::string csvField(std::string text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Cells in a line: TABs and line breaks inside a text would break the
// table's shape, so they become blanks.
std::string tabField(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

template <typename Field>
std::string joinedLines(const GroupsTable& table, char separator, bool exact, Field field) {
    std::string text;
    for (std::size_t c = 0; c < kHeadings.size(); ++c) {
        if (c > 0) text += separator;
        text += field(std::string(kHeadings[c]));
    }
    text += "\r\n";
    for (const GroupsRow& row : table.rows) {
        for (int c = 0; c < kGroupsColumnCount; ++c) {
            if (c > 0) text += separator;
            const GroupsCell& cell = row.cells[static_cast<std::size_t>(c)];
            // The field function must come last: the apostrophe put before a formula then lies
            // inside the CSV quotes, not in front of them.
            text += field(exportedText(exact ? cell.exact : cell.shown, c));
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace

std::span<const std::string_view> groupsHeadings() { return kHeadings; }

std::string groupsPText(double p) {
    // Exactly 0.0001 is still written as a number.
    if (p < 1e-4) return "< 0.0001";
    return formatNumber(p, kPatternP);
}

GroupsTable groupsTable(const ComparisonTable& table, const ComparedGroups& groups) {
    GroupsTable result;
    // The analyses in table order, the left-out ones in their places.
    std::size_t taken = 0, left = 0;
    // A merge of two lists, each of which must already be in ascending row order: analysed rows 1
    // and 4 with row 2 left out come out as 1, 2, 4.
    while (taken < groups.rows.size() || left < groups.leftOut.size()) {
        // The first test keeps leftOut[left] from being read past its end; the loop condition then
        // guarantees that an analysed row remains.
        const bool takeNext = left == groups.leftOut.size() ||
                              (taken < groups.rows.size() && groups.rows[taken] < groups.leftOut[left].row);
        if (takeNext) {
            // figures.analyses runs parallel to groups.rows, so one index serves both.
            result.rows.push_back(analysisRow(table, groups.rows[taken], groups.figures.analyses[taken]));
            ++taken;
        } else {
            const LeftOutGroup& out = groups.leftOut[left++];
            GroupsRow row = emptyRow(GroupsRowKind::kAnalysis, std::to_string(out.row), labelOf(table, out.row));
            row.cells[kGroupsNote] = words(sentence("Left out: " + out.reason));
            result.rows.push_back(std::move(row));
        }
    }
    for (const PairFigures& pair : groups.figures.pairs) result.rows.push_back(pairRow(table, groups, pair));
    result.rows.push_back(allRow(groups));
    return result;
}

std::string groupsTabText(const GroupsTable& table) { return joinedLines(table, '\t', false, tabField); }

std::string groupsCsvText(const GroupsTable& table) { return joinedLines(table, ',', true, csvField); }

}  // namespace titrex
