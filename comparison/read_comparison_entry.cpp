/*
 * Turns analysis files into rows for the comparison table. The directory listing picks files by
 * name and type without opening them; reading a file loads its text, finds the log proportion line
 * by its marker and cuts the two numbers out by position. Both must parse, and they are then
 * formatted anew as display texts. Each failure comes back as a status with a reason instead of an
 * exception of its own.
 */
#include "comparison/read_comparison_entry.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "comparison/display_number.h"
#include "engine/number_format.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "files/text_file.h"

namespace titrex {

namespace {

constexpr std::string_view kLogMarker = "    Log Proportion:  ";
// The first of the two blanks that end the marker: four blanks and the 15 characters of the label
// come before it. The two offsets below count from here.
constexpr std::size_t kBlankAfterColon = 19;  // offset of c within the marker
// The log proportion is looked for in characters 0 to 22 and the S.E. from character 44 on; what
// stands between is not read.
constexpr std::size_t kLogWindow = 23;
constexpr std::size_t kSeOffset = 44;
constexpr std::string_view kNameMarker = "Analysis Name: ";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view restOfLine(std::string_view text, std::size_t from) {
    // Only CR LF ends a line; without one, the rest of the text is taken.
    const std::size_t end = text.find(kLineEnd, from);
    return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

EntryReading refused(EntryStatus status, std::string reason) {
    EntryReading reading;
    reading.status = status;
    reading.reason = std::move(reason);
    return reading;
}

bool endsWithTxa(std::string_view name) {
    constexpr std::string_view kExtension = ".txa";
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        // Folds ASCII capitals only, so "A.TXA" matches whatever the locale.
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != kExtension[i]) return false;
    }
    return true;
}

}  // namespace

EntryReading readComparisonEntry(std::string_view path, std::string_view text) {
    const std::size_t marker = text.find(kLogMarker);
    if (marker == std::string_view::npos) return refused(EntryStatus::kNoMarker, "no log proportion line");

    const std::string_view line = restOfLine(text, marker + kBlankAfterColon);
    const std::size_t seStart = advanceCharacters(line, 0, kSeOffset);
    // Catches a line with nothing at character 44, so that a short line gets its own reason
    // instead of an empty S.E.
    if (seStart >= line.size()) return refused(EntryStatus::kMalformed, "the log proportion line ends before its S.E.");
    const std::string_view logText = trimSpacesAndTabs(line.substr(0, advanceCharacters(line, 0, kLogWindow)));
    const std::string_view seText = trimSpacesAndTabs(line.substr(seStart));
    const std::optional<double> logProportion = readDisplayNumber(logText);
    if (!logProportion)
        return refused(EntryStatus::kMalformed, "the log proportion \"" + std::string(logText) + "\" is not a number");
    const std::optional<double> seLog = readDisplayNumber(seText);
    if (!seLog) return refused(EntryStatus::kMalformed, "the S.E. \"" + std::string(seText) + "\" is not a number");

    EntryReading reading;
    reading.status = EntryStatus::kRead;
    reading.entry.filename = lowerCaseText(path);
    // Searched from the start of the text, so the name may stand before or after the numbers.
    // Without one the name stays empty and the row still counts.
    const std::size_t name = text.find(kNameMarker);
    if (name != std::string_view::npos) reading.entry.analysisName = restOfLine(text, name + kNameMarker.size());
    // The row keeps the rounded text, not the file's digits: -0.693147 becomes -0.69315, and later
    // tests use that.
    reading.entry.logProportion = formatNumber(*logProportion, kPattern5);
    reading.entry.seLog = formatNumber(*seLog, kPattern4Wide);
    return reading;
}

EntryReading readComparisonEntryFile(const std::string& path, FileKinds kinds) {
    std::string text;
    const FileResult result = readTextFile(path, text, kinds);
    if (!result.ok()) return refused(EntryStatus::kUnreadable, "cannot read the file: " + result.reason);
    EntryReading reading = readComparisonEntry(path, text);
    // Moved only after the parsing, which works on views into this string. It is handed over for a
    // refused entry as well.
    reading.text = std::move(text);
    return reading;
}

DirectoryListing listAnalysisFiles(const std::string& directory) {
    namespace fs = std::filesystem;
    DirectoryListing listing;
    std::error_code ec;
    // With an error code a directory that cannot be opened does not throw; the loop is skipped and
    // the error reported below. If a later step fails, the paths found so far are kept.
    fs::directory_iterator it(directory, ec);
    // "data" and "data/" both give "data/x.txa".
    const std::string prefix = directory.ends_with('/') ? directory : directory + '/';
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, so that an entry whose type cannot be read is passed over without
        // ending the listing.
        std::error_code typeError;
        if (endsWithTxa(name) && it->is_regular_file(typeError)) listing.paths.push_back(prefix + name);
    }
    if (ec) listing.error = ec.message();
    return listing;
}

}  // namespace titrex
