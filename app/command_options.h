#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace titrex {

// An option a command takes, as "--name"; one that takes a value is given
// as "--name VALUE" or "--name=VALUE".
struct CommandOption {
    std::string_view name;
    bool takesValue = false;
};

// A command's arguments, taken apart.
struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;  // name and value ("" for a flag), as given
    std::vector<std::string> operands;                         // the files and folders; "-" is standard input
    bool help = false;                                         // --help or -h: nothing else was read
    std::string error;                                         // a usage error; empty when there is none
};

// Reads options of `known`, --help and -h, and operands, in any order;
// "--" ends the options. Stops at the first usage error: an unknown option,
// an option without its value, a value given to an option that takes none.
CommandLine parseCommandLine(const std::vector<std::string>& args, std::span<const CommandOption> known);

// Why the FILEs of a command that reads them cannot be read, or "": none
// given, or standard input named more than once.
std::string fileOperandsError(const std::vector<std::string>& operands);

}  // namespace titrex
