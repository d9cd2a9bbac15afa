#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/standard_output.h"
#include "app/terminal_text.h"
#include "engine/error_numbers.h"
#include "gui/desktop_application.h"

namespace {

const char* const kUsage =
    "Usage: titrex analyze [options] FILE...\n"
    "       titrex compare [options] FILE|DIR...\n"
    "       titrex chart [options] FILE...\n"
    "       titrex              (the desktop program)\n"
    "Run 'titrex analyze --help', 'titrex compare --help' or 'titrex chart --help'\n"
    "for their options.\n";

int runCommand(const std::string& command, const std::vector<std::string>& args) {
    if (command == "analyze") return titrex::runAnalyzeCommand(args, std::cin, std::cout, std::cerr);
    if (command == "compare") return titrex::runCompareCommand(args, std::cin, std::cout, std::cerr);
    if (command == "chart") return titrex::runChartCommand(args, std::cin, std::cout, std::cerr);
    std::cerr << "titrex: unknown command '" << titrex::terminalText(command) << "'\n" << kUsage;
    return titrex::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without a command, the desktop program; the commands never start a
    // window and need no display.
    if (args.empty()) return titrex::runDesktopProgram(argc, argv);
    // A closed pipe is a failed write the commands report, after their
    // saves, rather than a signal that ends them half-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    if (args[0] == "--help" || args[0] == "-h") {
        titrex::StandardOutput output(std::cout);
        output.write(kUsage);
        return output.finish(std::cerr, "titrex") ? titrex::kExitOk : titrex::kExitSomeFailed;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        return runCommand(command, args);
    } catch (const std::bad_alloc&) {
        std::cerr << "titrex: out of memory (error " << titrex::kErrOutOfMemory << ")\n";
        return titrex::kExitSomeFailed;
    }
}
