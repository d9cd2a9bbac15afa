#pragma once

#include <string>
#include <vector>

namespace titrex {

// What the program's own arguments ask for, before any command reads its
// options.
struct ProgramLine {
    enum class Kind {
        Desktop,     // the desktop program, opening `file` when it is not empty
        Command,     // `command` ("analyze", "compare", "chart", "design") with `args`
        Help,        // --help or -h
        Version,     // --version
        UsageError,  // `error` says why
    };
    Kind kind = Kind::Desktop;
    std::string file;  // as given
    std::string command;
    std::vector<std::string> args;
    std::string error;
};

// Reads `titrex [--] [FILE]`, `titrex COMMAND ...`, `titrex --help` and
// `titrex --version` (args exclude the program's name). The first
// argument decides: a command's name, an option, or the one FILE; "--"
// makes the next argument a FILE whatever it looks like.
ProgramLine parseProgramLine(const std::vector<std::string>& args);

// The usage lines a usage error ends with, and the program's --help text,
// which begins with them.
extern const char* const kProgramUsage;
std::string programHelp();

}  // namespace titrex
