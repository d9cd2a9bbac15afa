#include "analysis/analysis_file.h"

#include <algorithm>
#include <cstring>

#include "analysis/leading_number.h"
#include "engine/error_numbers.h"
#include "engine/number_reading.h"
#include "engine/run_time_error.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr std::string_view kNameLabel = "Analysis Name: ";
constexpr std::string_view kFileLabel = "Titrex Analysis File: [";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kParagraphBreak = "\r\n\r\n";

// Commas of a comma-separated text become TABs, as many per line as there
// are separators; later commas (inside Comments) become blanks.
void commasToTabs(std::string& text, int fieldCount) {
    int turned = 0;
    for (char& c : text) {
        if (c == '\r') {
            turned = 0;
        } else if (c == ',') {
            if (turned < fieldCount - 1) {
                c = '\t';
                ++turned;
            } else {
                c = ' ';
            }
        }
    }
}

// Where the last CR LF CR LF begins, as rfind gives it, looking only at
// the line feeds: rfind compares at every position.
std::size_t lastParagraphBreak(std::string_view text) {
    for (std::size_t lf = text.size(); lf >= 4;) {
        const void* found = memrchr(text.data() + 3, '\n', lf - 3);
        if (found == nullptr) break;
        lf = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        if (text[lf - 1] == '\r' && text[lf - 2] == '\n' && text[lf - 3] == '\r') return lf - 3;
    }
    return std::string_view::npos;
}

constexpr bool isCellSeparator(char c) { return c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// The text with every pair of TABs made one TAB, left to right, as
// fnReplaceAll(text, "\t\t", "\t") makes them: a run of k TABs keeps (k + 1) / 2.
std::string tabPairsHalved(std::string_view text) {
    std::string out(text.size(), '\0');
    char* to = out.data();
    const char* from = text.data();
    const char* const end = from + text.size();
    while (from != end) {
        // A TAB is kept, and the one after it, if any, goes.
        const char* tab = static_cast<const char*>(std::memchr(from, '\t', static_cast<std::size_t>(end - from)));
        if (tab == nullptr) tab = end;
        const std::size_t run = static_cast<std::size_t>(tab - from);
        std::memcpy(to, from, run);
        to += run;
        from = tab;
        if (from == end) break;
        *to++ = '\t';
        from += (from + 1 != end && from[1] == '\t') ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

// Data lines: three fields or more (two TABs or two commas) and a leading
// number that is not zero, which caption lines, the name and file lines and
// a report's own lines do not have.
int dataLikeLines(std::string_view text) {
    int count = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(kCrLf, start), text.size());
        const std::string_view line = text.substr(start, end - start);
        const bool fields = std::count(line.begin(), line.end(), '\t') >= 2 ||
                            std::count(line.begin(), line.end(), ',') >= 2;
        if (fields && !startsWithZero(line)) ++count;
        start = end + kCrLf.size();
    }
    return count;
}

// A field reads as data when, blanks trimmed, it is a number, however large.
bool isNumberField(std::string_view field) {
    field = trimSpaces(field);
    if (field.empty()) return false;
    try {
        return parseDecimal(field).has_value();
    } catch (const RunTimeError&) {
        return true;  // a number beyond the double range is still a number
    }
}

bool hasDataLine(std::string_view text) {
    std::size_t fieldStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\r';
        if (c != '\t' && c != ',' && c != '\r' && c != '\n') continue;
        if (isNumberField(text.substr(fieldStart, i - fieldStart))) return true;
        fieldStart = i + 1;
    }
    return false;
}

}  // namespace

TextCheck checkAnalysisText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return {TextRefusal::NotADataFile};
    const std::size_t name = text.find(kNameLabel);
    // The cells are the runs between TABs, commas and line ends; the label
    // of the name line is no part of one. Only a run of more bytes than the
    // limit can hold more characters, and every such run holds one of the
    // bytes a run's longest length apart: the runs around those, in order,
    // are all there is to look at.
    const auto longCellIn = [&](std::size_t from, std::size_t to) -> std::optional<std::size_t> {
        constexpr std::size_t kStride = kMaximumCellLength + 1;
        for (std::size_t at = from; at < to; at += kStride) {
            if (isCellSeparator(text[at])) continue;
            std::size_t run = at, end = at;
            while (run > from && !isCellSeparator(text[run - 1])) --run;
            while (end < to && !isCellSeparator(text[end])) ++end;
            if (end - run > kMaximumCellLength && characterCount(text.substr(run, end - run)) > kMaximumCellLength)
                return run;
            at = std::max(at, end - std::min(end, kStride - 1));  // a long run is looked at once
        }
        return std::nullopt;
    };
    const std::size_t labelEnd = name == std::string_view::npos ? text.size() : name + kNameLabel.size();
    std::optional<std::size_t> longCell = longCellIn(0, std::min(name, text.size()));
    if (!longCell) longCell = longCellIn(labelEnd, text.size());
    if (longCell) {
        const std::string_view before = text.substr(0, *longCell);
        return {TextRefusal::LineTooLong, 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'))};
    }
    if (name == std::string_view::npos) return hasDataLine(text) ? TextCheck{} : TextCheck{TextRefusal::NotADataFile};
    // The name runs to its line's end, TABs and commas included.
    const std::size_t nameStart = name + kNameLabel.size();
    const std::size_t lineEnd = std::min(text.find('\r', nameStart), text.size());
    if (characterCountUpTo(trimSpaces(text.substr(nameStart, lineEnd - nameStart)), kMaximumCellLength + 1) >
        kMaximumCellLength) {
        const auto before = text.substr(0, name);
        return {TextRefusal::LineTooLong, 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'))};
    }
    return {};
}

AnalysisFileRead parseAnalysisText(std::string_view text, bool appending) {
    AnalysisFileRead read;
    AnalysisFileContent& content = read.content;

    if (const std::size_t name = text.find(kNameLabel); name != std::string_view::npos) {
        const std::size_t lineEnd = text.find('\r', name);
        if (lineEnd == std::string_view::npos) {
            read.status = {kErrInvalidArgument, "the \"Analysis Name: \" line has no line end"};
            return read;
        }
        content.hasName = true;
        const std::size_t nameStart = name + kNameLabel.size();
        content.name = std::string(trimSpaces(text.substr(nameStart, lineEnd - nameStart)));
        content.resultsText = std::string(text.substr(name));
    }

    // Paragraph breaks hold no TAB, and halving the TAB pairs never empties
    // a run of TABs: the paragraphs are found before the pairs are halved,
    // and only the last one, the data, is copied.
    std::string_view data = text;
    while (data.ends_with(kParagraphBreak)) data.remove_suffix(2);
    // The data are the file's last paragraph; a report or name comes before it.
    if (const std::size_t last = lastParagraphBreak(data); last != std::string_view::npos) {
        content.skippedDataLines = dataLikeLines(tabPairsHalved(data.substr(0, last)));
        data.remove_prefix(last + kParagraphBreak.size());
    }
    std::string table = tabPairsHalved(data);

    if (appending && startsWithZero(table)) {
        const std::size_t firstBreak = table.find(kCrLf);
        table.erase(0, firstBreak == std::string::npos ? table.size() : firstBreak + kCrLf.size());
    }

    const std::size_t firstBreak = table.find(kCrLf);
    const std::string_view firstLine = firstBreak == std::string::npos ? std::string_view()
                                                                       : std::string_view(table).substr(0, firstBreak);
    const auto commas = std::count(firstLine.begin(), firstLine.end(), ',');
    const bool commaSeparated = commas >= 2;
    const auto separators = commaSeparated ? commas : std::count(firstLine.begin(), firstLine.end(), '\t');
    content.fieldCount = separators >= 4 ? 5 : separators >= 3 ? 4 : 3;

    if (commaSeparated)
        commasToTabs(table, content.fieldCount);
    else if (table.find(',') != std::string::npos)
        std::replace(table.begin(), table.end(), ',', ' ');

    content.lineCount = 1 + static_cast<int>(table.empty() ? 0 : std::count(table.begin() + 1, table.end(), '\r'));
    content.firstLineIsHeader = !appending && startsWithZero(table);
    content.table = std::move(table);
    return read;
}

AnalysisFileRead readAnalysisFile(const std::string& path, bool appending, FileKinds kinds) {
    std::string text;
    if (FileResult status = readTextFile(path, text, kinds); !status.ok()) {
        AnalysisFileRead read;
        read.status = std::move(status);
        return read;
    }
    return parseAnalysisText(text, appending);
}

std::string composeDataText(std::string_view currentPath, std::string_view analysisName,
                            std::string_view writtenTable) {
    std::string text;
    if (!currentPath.empty()) {
        text += kFileLabel;
        text += lowerCaseText(currentPath);
        text += "]\r\n\r\n";
    }
    if (!analysisName.empty()) {
        text += kNameLabel;
        text += analysisName;
        text += kParagraphBreak;
    }
    text += writtenTable;
    return text;
}

FileResult writeAnalysisFile(const std::string& path, std::string_view text) {
    return writeTextFile(path, text, kCrLf);
}

}  // namespace titrex
