/*
 * Maintains the list of recent paths and turns it into text and back. Adding a path and reading a
 * text both go through mergedRecentFiles, so its rules, no path twice and at most kRecentFileCount
 * of them, hold for both.
 */
#include "shell/recent_files.h"

#include <algorithm>

namespace titrex {

namespace {

constexpr std::string_view kFirstLine = "Titrex recent files 1\n";

}  // namespace

std::vector<std::string> withRecentFile(std::vector<std::string> list, const std::string& path) {
    // A path already listed moves to the front: b added to a, b, c gives b, a, c.
    return mergedRecentFiles({path}, list);
}

std::vector<std::string> withoutRecentFile(std::vector<std::string> list, const std::string& path) {
    std::erase(list, path);
    return list;
}

std::vector<std::string> mergedRecentFiles(const std::vector<std::string>& latest,
                                           const std::vector<std::string>& kept) {
    std::vector<std::string> merged;
    for (const std::vector<std::string>* list : {&latest, &kept})
        for (const std::string& path : *list)
            if (merged.size() < kRecentFileCount && std::find(merged.begin(), merged.end(), path) == merged.end())
                merged.push_back(path);
    return merged;
}

std::string recentFilesText(const std::vector<std::string>& list) {
    std::string text(kFirstLine);
    for (const std::string& path : list) {
        text += path;
        text += '\0';
    }
    return text;
}

std::vector<std::string> readRecentFilesText(std::string_view text) {
    std::vector<std::string> list;
    if (!text.starts_with(kFirstLine)) return list;
    text.remove_prefix(kFirstLine.size());
    // Text after the last NUL is dropped, as an entry counts only when it is ended.
    for (std::size_t end; (end = text.find('\0')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        const std::string_view path = text.substr(0, end);
        // The list so far goes first, which keeps the text's order and the first of any
        // duplicates.
        if (path.starts_with('/')) list = mergedRecentFiles(list, {std::string(path)});
    }
    return list;
}

}  // namespace titrex
