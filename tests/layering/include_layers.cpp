/*
 * Walks a source tree, picks the include lines out of its source files with a regular expression
 * and lists those that break the layer order. The walk in includeViolations chooses the files;
 * checkFile then tests each include for Qt, for browser headers, for a crossing between the two
 * skins and last by rank. A rank is a position in kLayers, taken from folder names, and an include
 * is reported when its rank is greater than that of the file it stands in. Nothing is compiled, so
 * a header that does not exist is still judged by the folder in its name.
 */
#include "include_layers.h"

#include <array>
#include <fstream>
#include <optional>
#include <regex>
#include <string_view>

namespace titrex {

namespace {

namespace fs = std::filesystem;

// The order is the rule itself: an index here is a rank, from engine at 0 to app at 10. A name put
// in the middle raises the rank of those after it.
constexpr std::array<std::string_view, 11> kLayers = {"engine",   "statistics", "files", "platform",
                                                      "analysis", "plot",       "planning", "comparison",
                                                      "shell",    "gui",        "app"};
// This is 11, one more than app, so no layer's header outranks a file that has it.
constexpr int kAboveAllLayers = static_cast<int>(kLayers.size());
// Lies below engine's 0, so the plain comparison in checkFile catches even an engine header.
constexpr int kNoLayer = -1;  // may include no layer's header
// The browser's skin stands where the desktop's does, beside it: neither
// includes the other.
constexpr std::string_view kWebLayer = "web";
constexpr std::string_view kSkinBesideWeb = "gui";

// "web" takes the rank of gui, 9. An unknown folder gives nothing, and the callers choose what
// that means.
std::optional<int> layerRank(std::string_view folder) {
    if (folder == kWebLayer) folder = kSkinBesideWeb;
    for (std::size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == folder) return static_cast<int>(i);
    return std::nullopt;
}

// "engine/a.cpp" gives {"engine", "a.cpp"}, so fewer than two parts means a file directly in the
// root.
std::vector<std::string> components(const fs::path& relative) {
    std::vector<std::string> parts;
    for (const fs::path& part : relative) parts.push_back(part.string());
    return parts;
}

// The rank of a file of the tree, from its path relative to the root.
int fileRank(const fs::path& relative) {
    const std::vector<std::string> parts = components(relative);
    if (parts.size() < 2) return kAboveAllLayers;
    if (parts[0] == "tests") {
        if (parts.size() < 3) return kNoLayer;
        // An unknown folder under tests/ falls to the bottom, while one outside tests/ goes to the
        // top below: tests/support gets -1, bench gets 11.
        return layerRank(parts[1]).value_or(kNoLayer);
    }
    return layerRank(parts[0]).value_or(kAboveAllLayers);
}

bool mayIncludeQt(const fs::path& relative) {
    const std::vector<std::string> parts = components(relative);
    return (parts.size() >= 2 && parts[0] == "gui") || (parts.size() >= 3 && parts[0] == "tests" && parts[1] == "gui");
}

// The layer folder of a file (its first folder, or the one under tests/).
std::string layerFolder(const std::vector<std::string>& parts) {
    // The folder under tests/ counts only when a file name follows it; for tests/a.cpp the result
    // is "tests", which matches neither skin.
    if (parts.size() >= 3 && parts[0] == "tests") return parts[1];
    return parts.size() >= 2 ? parts[0] : std::string();
}

bool mayIncludeBrowserHeaders(const fs::path& relative) { return layerFolder(components(relative)) == kWebLayer; }

// Emscripten's headers: emscripten.h and emscripten/... (Embind among them).
bool isBrowserHeader(const std::string& name) { return name == "emscripten.h" || name.starts_with("emscripten/"); }

// One skin including the other's header.
bool crossesSkins(const fs::path& relative, const std::string& name) {
    const std::string from = layerFolder(components(relative));
    // Normalizing first makes "./gui/b.h" start with gui.
    const std::vector<std::string> parts = components(fs::path(name).lexically_normal());
    const std::string to = parts.size() >= 2 ? parts[0] : std::string();
    return (from == kWebLayer && to == kSkinBesideWeb) || (from == kSkinBesideWeb && to == kWebLayer);
}

// Matches both "QString" and "QtCore/QString". The cast is needed because isalpha is undefined for
// negative char values.
bool isQtHeader(const std::string& name) {
    return name.size() >= 2 && name[0] == 'Q' && std::isalpha(static_cast<unsigned char>(name[1])) != 0;
}

bool isSourceFile(const fs::path& file) {
    static const std::array<std::string_view, 9> kExtensions = {".h",   ".hh",  ".hpp", ".cpp", ".cc",
                                                                ".cxx", ".ipp", ".inl", ".tpp"};
    const std::string extension = file.extension().string();
    for (std::string_view known : kExtensions)
        if (extension == known) return true;
    return false;
}

// The two prefixes apply at any depth, so build and build-test are both skipped; tests/data is
// skipped at that one path.
bool isSkippedFolder(const fs::path& relative) {
    const std::string name = relative.filename().string();
    return name.starts_with(".") || name.starts_with("build") || relative == fs::path("tests") / "data";
}

// The rank of the header an include names, or nothing for a header outside
// the layers (the standard library, GoogleTest, a helper of tests/). A
// quoted name is looked for next to the including file first, as the
// compiler does.
std::optional<int> includedRank(const fs::path& root, const fs::path& relativeFile, char delimiter,
                                const std::string& name) {
    if (delimiter == '"') {
        std::error_code ec;
        const fs::path beside = (root / relativeFile).parent_path() / name;
        if (fs::is_regular_file(beside, ec)) {
            // Both paths are made canonical so that ".." and links are resolved before they are
            // compared: "../shell/routing.h" in engine/a.cpp becomes shell/routing.h, rank 8.
            const fs::path resolved =
                fs::weakly_canonical(beside, ec).lexically_relative(fs::weakly_canonical(root, ec));
            // A header found outside the root is judged by its name below. Inside the root
            // fileRank is used, so that headers under tests/ get their rank too.
            if (!resolved.empty() && *resolved.begin() != "..") return fileRank(resolved);
        }
    }
    const std::vector<std::string> parts = components(fs::path(name).lexically_normal());
    // A bare name such as "vector" has no folder and so no rank.
    if (parts.size() < 2) return std::nullopt;
    return layerRank(parts[0]);
}

void checkFile(const fs::path& root, const fs::path& relative, std::vector<IncludeViolation>& violations) {
    // Anchored at the start of the line, so a commented-out include or one inside a string literal
    // does not match. Group 1 is the delimiter, group 2 the name.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    const int rank = fileRank(relative);
    std::ifstream in(root / relative);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const char delimiter = match[1].str()[0];
        const std::string name = match[2].str();
        const auto report = [&](std::string reason) {
            violations.push_back({relative.generic_string(), number, name, std::move(reason)});
        };
        // Must come before the ranks: "QtCore/QString" has no layer folder and would pass there.
        if (isQtHeader(name)) {
            if (!mayIncludeQt(relative)) report("Qt outside gui/ and tests/gui/");
            continue;
        }
        if (isBrowserHeader(name)) {
            if (!mayIncludeBrowserHeaders(relative)) report("the browser's headers outside web/ and tests/web/");
            continue;
        }
        // gui and web share rank 9, so the comparison of ranks below would let this through.
        if (crossesSkins(relative, name)) {
            report("one skin includes the other's header");
            continue;
        }
        const std::optional<int> included = includedRank(root, relative, delimiter, name);
        // Equal ranks pass. Engine (0) including analysis (4) is reported, the reverse is not.
        if (!included || *included <= rank) continue;
        if (rank == kNoLayer)
            report("a shared test helper includes a layer's header");
        else
            report("includes a header of a higher layer");
    }
}

}  // namespace

std::vector<IncludeViolation> includeViolations(const fs::path& root) {
    std::vector<IncludeViolation> violations;
    std::error_code ec;
    // Errors land in ec instead of being thrown; one in opening or advancing ends the walk with
    // what was found so far.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = it->path().lexically_relative(root);
        if (it->is_directory(ec)) {
            // Has to happen before the increment, which would otherwise step into the folder.
            if (isSkippedFolder(relative)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && isSourceFile(relative)) checkFile(root, relative, violations);
    }
    return violations;
}

}  // namespace titrex
