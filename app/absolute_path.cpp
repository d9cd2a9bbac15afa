/*
 * Makes a path absolute by text alone, without asking whether the file exists: with the current
 * folder /home/u, "./a//b" becomes "/home/u/a/b".
 */
#include "app/absolute_path.h"

#include <unistd.h>

#include <string_view>
#include <vector>

namespace titrex {

namespace {

// Empty when getcwd fails, which includes a folder name too long for the 4096 bytes.
std::string currentFolder() {
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr) return {};
    folder.resize(folder.find('\0'));
    return folder;
}

}  // namespace

std::string absolutePath(const std::string& path) {
    if (path.empty() || path == "-") return path;
    std::string joined = path;
    if (!path.starts_with('/')) {
        const std::string folder = currentFolder();
        if (folder.empty()) return path;
        joined = folder + "/" + path;
    }
    std::string clean;
    for (std::size_t start = 0; start < joined.size();) {
        // The last part has no slash after it, so npos is cut back to the length.
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string_view part = std::string_view(joined).substr(start, end - start);
        if (!part.empty() && part != ".") {
            clean += '/';
            clean += part;
        }
        start = end + 1;
    }
    // The loop drops a closing slash; it is put back here, and "/" alone stays "/".
    if (clean.empty() || joined.ends_with('/')) clean.push_back('/');
    return clean;
}

}  // namespace titrex
