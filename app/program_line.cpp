/*
 * Sorts the program's arguments into one ProgramLine by looking at the first of them. Options and
 * command names are matched exactly, and whatever is left is taken as a file for the desktop
 * program. Nothing is printed or opened here: a refusal comes back as a result of kind UsageError
 * with its message.
 */
#include "app/program_line.h"

#include "app/terminal_text.h"

namespace titrex {

const char* const kProgramUsage =
    "Usage: titrex [--] [FILE]\n"
    "       titrex analyze [options] FILE...\n"
    "       titrex compare [options] FILE|DIR...\n"
    "       titrex chart [options] FILE...\n"
    "       titrex design [options]\n"
    "       titrex --version\n"
    "       titrex --help\n";

std::string programHelp() {
    return std::string(kProgramUsage) +
           "\n"
           "Without a command, titrex starts the desktop program. Given a FILE (an\n"
           "analysis file, or a text file of TAB- or comma-separated data), it opens\n"
           "FILE into the analysis window as File > Open does. Put -- before a FILE\n"
           "whose name begins with '-' or is the name of a command.\n"
           "\n"
           "Commands, which open no window and need no display:\n"
           "  analyze   analyse each FILE and print its report (or --json)\n"
           "  compare   compare saved analyses and print the comparison report\n"
           "  chart     draw the Chart window's picture of the files (or --values)\n"
           "  design    plan the next assay: its doses and wells, and what they promise\n"
           "Run 'titrex analyze --help', 'titrex compare --help', 'titrex chart --help'\n"
           "or 'titrex design --help' for their options.\n"
           "\n"
           "Options:\n"
           "  --version  print the version\n"
           "  --help     print this help\n";
}

namespace {

ProgramLine usageError(std::string error) {
    ProgramLine line;
    line.kind = ProgramLine::Kind::UsageError;
    line.error = std::move(error);
    return line;
}

// The desktop program opens one file: the first of `files`, if any.
ProgramLine desktop(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator end) {
    // The message names the second argument, passed through terminalText because it is echoed to
    // the terminal.
    if (end - first > 1)
        return usageError("the desktop program opens one FILE: '" + terminalText(*(first + 1)) + "' is one too many");
    ProgramLine line;
    // An empty range, as from "titrex --" alone, leaves file empty and the kind at its default,
    // Desktop.
    if (first != end) line.file = *first;
    return line;
}

}  // namespace

ProgramLine parseProgramLine(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    const std::string& first = args.front();
    ProgramLine line;
    if (first == "--help" || first == "-h") {
        line.kind = ProgramLine::Kind::Help;
        return line;
    }
    if (first == "--version") {
        line.kind = ProgramLine::Kind::Version;
        return line;
    }
    // The command's arguments are copied unread, so "titrex analyze --help" reaches the command as
    // --help and does not print the program's help.
    if (first == "analyze" || first == "compare" || first == "chart" || first == "design") {
        line.kind = ProgramLine::Kind::Command;
        line.command = first;
        line.args.assign(args.begin() + 1, args.end());
        return line;
    }
    // This skips the tests on names and dashes: "titrex -- chart" opens a file called chart, and
    // "titrex -- -" gives the file "-".
    if (first == "--") return desktop(args.begin() + 1, args.end());
    // Must come before the next test, which would also match a lone "-" and call it an unknown
    // option.
    if (first == "-") return usageError("the desktop program does not read standard input ('-')");
    if (first.starts_with("-")) return usageError("unknown option '" + terminalText(first) + "'");
    // The whole list is passed, so "titrex a.txt --help" is refused with --help as the one too
    // many.
    return desktop(args.begin(), args.end());
}

}  // namespace titrex
