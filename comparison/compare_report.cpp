#include "comparison/compare_report.h"

#include <string_view>

#include "comparison/character_text.h"
#include "comparison/table_number_format.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr std::string_view kHeading =
    "                                                        Difference"
    "                                        Test for the\r\n"
    "                                  Log        S.E. of    in Log     Ratio of   95% C.I. for the"
    "        Ratio of Prop.'s=1\r\n"
    "Titrex Filename  Analysis Name    Proportion Log Prop.  Prop.'s    Prop.'s    Ratio of Prop.'s"
    "        1-tailed  2-tailed\r\n"
    "---------------  ---------------  ---------  ---------  ---------  ---------  ----------------------"
    "  --------  --------\r\n"
    "Comparison Row:\r\n";

constexpr std::size_t kLineWidth = 120;
constexpr std::size_t kShortenAbove = 15;
constexpr std::size_t kNameWidth = 17;    // F1, F2
constexpr std::size_t kNumberWidth = 11;  // F3 to F6
constexpr std::size_t kIntervalWidth = 24;
constexpr std::size_t kOneTailedWidth = 10;

// A line break in a file name would break the table's line: it is shown as
// "\r" or "\n".
std::string lineBreaksShown(std::string_view path) {
    std::string shown;
    for (const char c : path) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown;
}

// A path keeps its end, the file name.
void appendPathField(std::string& line, std::string_view givenPath) {
    const std::string shown = lineBreaksShown(givenPath);
    const std::string_view path = shown;
    if (characterCountUpTo(path, kShortenAbove + 1) > kShortenAbove) {
        line += '~';
        line.append(lastCharacters(path, 14));
        line += "  ";
    } else {
        appendPadded(line, path, kNameWidth);
    }
}

// A name keeps its beginning and its last three characters.
void appendNameField(std::string& line, std::string_view name) {
    if (characterCountUpTo(name, kShortenAbove + 1) > kShortenAbove) {
        line.append(firstCharacters(name, 11));
        line += '~';
        line.append(lastCharacters(name, 3));
        line += "  ";
    } else {
        appendPadded(line, name, kNameWidth);
    }
}

void appendLeadingFields(std::string& line, const ComparisonEntry& entry) {
    appendPathField(line, entry.filename);
    appendNameField(line, entry.analysisName);
    appendPadded(line, fiveDecimalText(entry.logProportion), kNumberWidth);
}

void appendShortForm(std::string& report, const ComparisonEntry& entry) {
    appendLeadingFields(report, entry);
    report += fiveDecimalText(entry.seLog);
    report += "\r\n";
}

void appendLongForm(std::string& report, const ComparisonEntry& entry) {
    appendLeadingFields(report, entry);
    appendPadded(report, fiveDecimalText(entry.seLog), kNumberWidth);
    appendPadded(report, entry.difference, kNumberWidth);
    appendPadded(report, trimSpacesAndTabs(entry.ratio), kNumberWidth);
    // The width test is on the cell as it stands, the padding on the
    // trimmed text: a long cell with blanks around it gets no padding.
    if (characterCountUpTo(entry.interval, kIntervalWidth) < kIntervalWidth)
        appendPadded(report, trimSpacesAndTabs(entry.interval), kIntervalWidth);
    else
        report.append(trimSpacesAndTabs(entry.interval));
    appendPadded(report, trimSpacesAndTabs(entry.oneTailed), kOneTailedWidth);
    report.append(trimSpacesAndTabs(entry.twoTailed));
    report += "\r\n";
}

void appendRule(std::string& report, char c) {
    report.append(kLineWidth, c);
    report += "\r\n";
}

}  // namespace

std::string subCompareReport(const ComparisonTable& table, int currentRow) {
    const int last = lastRowWithText(table);
    std::string report;
    // A long-form line is about 120 characters; room for the rules as well.
    report.reserve(kHeading.size() + (static_cast<std::size_t>(last) + 1) * 2 * (kLineWidth + 2));
    report.append(kHeading);
    const ComparisonEntry* current = tableRow(table, currentRow);
    appendShortForm(report, current != nullptr ? *current : ComparisonEntry{});
    appendRule(report, '=');
    for (int i = 1; i <= last; ++i) {
        if (i == currentRow) continue;
        appendLongForm(report, table.rows[static_cast<std::size_t>(i - 1)]);
        appendRule(report, '-');
    }
    return report;
}

std::string comparisonFileText(const std::string& report) { return report + "\r\n"; }

}  // namespace titrex
