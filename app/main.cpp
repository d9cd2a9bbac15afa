#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/absolute_path.h"
#include "app/commands.h"
#include "app/program_line.h"
#include "app/standard_output.h"
#include "engine/error_numbers.h"
#include "gui/desktop_application.h"
#include "gui/program_version.h"

namespace {

int printed(const std::string& text) {
    titrex::StandardOutput output(std::cout);
    output.write(text);
    return output.finish(std::cerr, "titrex") ? titrex::kExitOk : titrex::kExitSomeFailed;
}

int runCommand(const std::string& command, const std::vector<std::string>& args) {
    if (command == "analyze") return titrex::runAnalyzeCommand(args, std::cin, std::cout, std::cerr);
    if (command == "chart") return titrex::runChartCommand(args, std::cin, std::cout, std::cerr);
    if (command == "design") return titrex::runDesignCommand(args, std::cin, std::cout, std::cerr);
    return titrex::runCompareCommand(args, std::cin, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    using Kind = titrex::ProgramLine::Kind;
    const titrex::ProgramLine line = titrex::parseProgramLine(std::vector<std::string>(argv + 1, argv + argc));
    // The desktop program, with a file or without; the commands never start
    // a window and need no display.
    if (line.kind == Kind::Desktop) {
        // A file named "-" is a file here: the window reads no standard input.
        const std::string file = line.file == "-" ? "./-" : line.file;
        return titrex::runDesktopProgram(argv[0], titrex::absolutePath(file));
    }
    // A closed pipe is a failed write the commands report, after their
    // saves, rather than a signal that ends them half-way.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    if (line.kind == Kind::Help) return printed(titrex::programHelp());
    if (line.kind == Kind::Version) return printed(std::string("titrex ") + titrex::kProgramVersion + "\n");
    if (line.kind == Kind::UsageError) {
        std::cerr << "titrex: " << line.error << "\n" << titrex::kProgramUsage;
        return titrex::kExitUsage;
    }
    try {
        return runCommand(line.command, line.args);
    } catch (const std::bad_alloc&) {
        std::cerr << "titrex: out of memory (error " << titrex::kErrOutOfMemory << ")\n";
        return titrex::kExitSomeFailed;
    }
}
