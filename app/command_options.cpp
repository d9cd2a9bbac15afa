/*
 * Sorts a command's arguments into options, operands, a help flag and an error text in one pass
 * from left to right. A help request or a usage error ends the pass at once, leaving whatever was
 * gathered before it in the result, so help and error have to be looked at before the rest is
 * used. The check on file operands is separate and works on the finished operand list.
 */
#include "app/command_options.h"

#include <algorithm>
#include <optional>

namespace titrex {

CommandLine parseCommandLine(const std::vector<std::string>& args, std::span<const CommandOption> known) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--" even an argument such as "--json" lands here as an operand.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            line.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            return line;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--save=a=b" gives the name "--save" and the value "a=b".
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        const auto option =
            std::find_if(known.begin(), known.end(), [&](const CommandOption& o) { return o.name == name; });
        if (option == known.end()) {
            line.error = "unknown option '" + arg + "'";
            return line;
        }
        std::string value;
        if (option->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is the value whatever it looks like: "--save --json" yields
                // the value "--json". The increment keeps the loop from reading it again as an
                // option.
                value = args[++i];
            } else {
                line.error = name + " needs a value";
                return line;
            }
        } else if (inlineValue) {
            line.error = name + " takes no value";
            return line;
        }
        line.options.emplace_back(std::move(name), std::move(value));
    }
    return line;
}

std::string fileOperandsError(const std::vector<std::string>& operands) {
    if (operands.empty()) return "no FILE given";
    if (std::count(operands.begin(), operands.end(), "-") > 1) return "standard input ('-') can be read only once";
    return "";
}

}  // namespace titrex
