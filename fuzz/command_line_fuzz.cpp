// The two commands as a user (or a script) drives them: any arguments,
// made mostly of their options and the names of a few files, any standard
// input, and files of any content, in a scratch folder that saves go to.
// Nothing may crash or hang (data that never converge included: the
// command line's pass limit ends them); the exit status is 0, 1 or 2;
// standard error carries no control character but its line ends; JSON
// output is UTF-8; and a save leaves no temporary file behind.
//
// The target works in its scratch folder, so the paths of its corpus and of
// its findings (-artifact_prefix) must be full paths.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/commands.h"
#include "engine/utf8.h"

namespace {

namespace fs = std::filesystem;

const char* const kFileNames[] = {"a.txt", "x.TXT", "sub/x.txt", "c.txa", "d.csv", "out/e.txa"};
// clang-format off
const char* const kWords[] = {
    "--name", "--more-iterations", "--json", "--save", "--against", "--table", "--help", "-h", "-", "--",
    "out", "out/", "sub", ".", "", "20", "-1", "0", "2", "1e19", "2147483647", "--save=", "--name=",
    "--more-iterations=100", "--against=2", "a.txt", "x.TXT", "sub/x.txt", "c.txa", "d.csv", "out/e.txa",
};
// clang-format on

fs::path g_scratch;

// The scratch folder, made once; every run starts in it, emptied.
void enterScratch() {
    if (g_scratch.empty()) {
        std::string pattern = (fs::temp_directory_path() / "titrex-command-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        g_scratch = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(g_scratch, ec);
        });
        fs::current_path(g_scratch);
    }
    for (const auto& entry : fs::directory_iterator(g_scratch)) fs::remove_all(entry.path());
    fs::create_directory(g_scratch / "sub");
    fs::create_directory(g_scratch / "out");
}

// Arguments stay inside the scratch folder: no absolute path, no "..".
std::string confined(std::string text) {
    while (text.starts_with('/')) text.erase(0, 1);
    for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find("..")) text.replace(at, 2, "x");
    return text;
}

void requireCleanErrors(const std::string& err) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < err.size(); ++i) {
        const auto c = static_cast<unsigned char>(err[i]);
        if (c == '\n') {
            // the usage texts are the longest lines
            if (i - lineStart > 1000) std::abort();
            lineStart = i + 1;
        } else if (c < 0x20 || c == 0x7F) {
            std::abort();
        }
    }
}

// A name of the form the saves give their temporary files:
// ".titrex-save-", a process id, "-" and six letters or digits.
bool isTemporaryName(std::string_view name) {
    constexpr std::string_view kPrefix = ".titrex-save-";
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto alnum = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dash), digit) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(), alnum);
}

// No save leaves its temporary file, named or not, in a folder it wrote to.
// A file the arguments name (as far as the system sees them, up to a NUL)
// is the user's, whatever its name.
void requireNoTemporaryFiles(const std::vector<std::string>& args) {
    for (const auto& entry : fs::recursive_directory_iterator(g_scratch)) {
        const std::string name = entry.path().filename().string();
        if (!isTemporaryName(name)) continue;
        const bool named = std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
            return std::string_view(arg.c_str()).find(name) != std::string_view::npos;
        });
        if (!named) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    enterScratch();

    const bool analyze = input.ConsumeBool();
    const int files = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < files; ++i) {
        const char* name = input.PickValueInArray(kFileNames);
        std::ofstream(g_scratch / name, std::ios::binary) << input.ConsumeRandomLengthString(4096);
    }
    std::vector<std::string> args;
    const int count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i)
        args.push_back(input.ConsumeBool() ? std::string(input.PickValueInArray(kWords))
                                           : confined(input.ConsumeRandomLengthString(24)));
    std::istringstream in(input.ConsumeRemainingBytesAsString());
    std::ostringstream out, err;

    const int status = analyze ? titrex::runAnalyzeCommand(args, in, out, err)
                               : titrex::runCompareCommand(args, in, out, err);
    if (status < 0 || status > 2) std::abort();
    requireCleanErrors(err.str());
    // JSON, whichever command printed it (a report or table starts otherwise)
    const std::string printed = out.str();
    const bool json = printed.starts_with("[\n") || printed.starts_with("{\"comparisonRow\":");
    if (json && !titrex::isValidUtf8(printed)) std::abort();
    requireNoTemporaryFiles(args);
    return 0;
}
