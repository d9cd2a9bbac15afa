/*
 * Checks how a list of arguments is split into options, operands, a help flag and an error text,
 * given a table of known options. Options keep their order and their repeats, and the table says
 * which of them take a value.
 */
#include "app/command_options.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

constexpr CommandOption kKnown[] = {{"--name", true}, {"--json", false}};

using Options = std::vector<std::pair<std::string, std::string>>;
using Args = std::vector<std::string>;

TEST(ParseCommandLine, TakesOptionsValuesAndOperandsInAnyOrder) {
    // An option with a value takes the next argument even if it starts with a dash, so "-x" is no
    // unknown option here. "--name=b=c" splits at the first "=", and a lone "-" is an operand.
    const CommandLine line = parseCommandLine({"a.txt", "--name", "-x", "--json", "-", "--name=b=c", "d"}, kKnown);
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.help);
    EXPECT_EQ(line.options, (Options{{"--name", "-x"}, {"--json", ""}, {"--name", "b=c"}}));
    EXPECT_EQ(line.operands, (Args{"a.txt", "-", "d"}));
}

TEST(ParseCommandLine, DoubleDashEndsTheOptions) {
    const CommandLine line = parseCommandLine({"--json", "--", "--name", "-h", "--"}, kKnown);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options, (Options{{"--json", ""}}));
    EXPECT_EQ(line.operands, (Args{"--name", "-h", "--"}));
}

TEST(ParseCommandLine, HelpStopsTheReading) {
    for (const char* help : {"--help", "-h"}) {
        // "--bogus" would be an error if it were read.
        const CommandLine line = parseCommandLine({"--json", help, "--bogus"}, kKnown);
        EXPECT_TRUE(line.help) << help;
        EXPECT_EQ(line.error, "") << help;
    }
}

TEST(ParseCommandLine, UsageErrors) {
    // A known name must match in full, so "--jsonx" is not "--json".
    const std::pair<Args, const char*> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},     {{"-x", "a.txt"}, "unknown option '-x'"},
        {{"--jsonx"}, "unknown option '--jsonx'"},     {{"--bogus=1"}, "unknown option '--bogus=1'"},
        {{"a.txt", "--name"}, "--name needs a value"}, {{"--json=yes"}, "--json takes no value"},
    };
    for (const auto& [args, error] : cases) EXPECT_EQ(parseCommandLine(args, kKnown).error, error) << args[0];
}

}  // namespace
}  // namespace titrex
