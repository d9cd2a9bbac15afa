#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace titrex {

// The analysis files last opened or saved, the latest first, as the File
// menu lists them.
inline constexpr std::size_t kRecentFileCount = 8;

// The list with `path` first, once, and at most kRecentFileCount long.
std::vector<std::string> withRecentFile(std::vector<std::string> list, const std::string& path);
std::vector<std::string> withoutRecentFile(std::vector<std::string> list, const std::string& path);
// `latest` first, then the others of `kept` (another run's list, say), in
// their order, as long as there is room.
std::vector<std::string> mergedRecentFiles(const std::vector<std::string>& latest,
                                           const std::vector<std::string>& kept);

// The list as the state folder keeps it: a first line that says what it
// is, then each full path ended by a NUL, which no path holds. A text of
// another form reads as no list; entries that are no full path are left out.
std::string recentFilesText(const std::vector<std::string>& list);
std::vector<std::string> readRecentFilesText(std::string_view text);

}  // namespace titrex
