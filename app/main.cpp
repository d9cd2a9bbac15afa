#include <iostream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "gui/desktop_application.h"

namespace {

void printUsage(std::ostream& out) {
    out << "Usage: titrex analyze [options] FILE...\n"
           "       titrex compare [options] FILE|DIR...\n"
           "       titrex              (the desktop program)\n"
           "Run 'titrex analyze --help' or 'titrex compare --help' for their options.\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without a command, the desktop program; the commands never start a
    // window and need no display.
    if (args.empty()) return titrex::runDesktopProgram(argc, argv);
    if (args[0] == "--help" || args[0] == "-h") {
        printUsage(std::cout);
        return titrex::kExitOk;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    std::ios::sync_with_stdio(false);
    if (command == "analyze") return titrex::runAnalyzeCommand(args, std::cin, std::cout, std::cerr);
    if (command == "compare") return titrex::runCompareCommand(args, std::cin, std::cout, std::cerr);
    std::cerr << "titrex: unknown command '" << command << "'\n";
    printUsage(std::cerr);
    return titrex::kExitUsage;
}
