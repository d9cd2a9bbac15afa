/*
 * Checks how the program's arguments are sorted into opening the desktop window, running a
 * command, showing help or the version, or reporting a usage error. Each case gives an argument
 * list and the full result expected from it, and one parameterized test compares the two. The
 * fields a kind does not use are expected to be empty, so text left in the wrong field fails too.
 */
#include "app/program_line.h"

#include <gtest/gtest.h>

#include <cctype>

namespace titrex {
namespace {

using Kind = ProgramLine::Kind;
using Args = std::vector<std::string>;

// One argument list with its expected result. The kind named beside a field is the one that fills
// it; for the other kinds the case holds an empty value.
struct LineCase {
    const char* what;
    Args args;
    Kind kind;
    std::string file;     // Desktop
    std::string command;  // Command
    Args commandArgs;
    std::string error;  // UsageError
};

class ProgramLineCases : public ::testing::TestWithParam<LineCase> {};

// Compares all five fields for each kind. For {"compare", "--", "-x"} the command is "compare" and
// its arguments are {"--", "-x"}: the "--" after a command is passed on, while a leading "--" is
// dropped.
TEST_P(ProgramLineCases, TheFirstArgumentDecides) {
    const LineCase& c = GetParam();
    const ProgramLine line = parseProgramLine(c.args);
    EXPECT_EQ(line.kind, c.kind);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.args, c.commandArgs);
    EXPECT_EQ(line.error, c.error);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ProgramLine, ProgramLineCases,
    ::testing::Values(
        LineCase{"nothing", {}, Kind::Desktop, "", "", {}, ""},
        LineCase{"a file", {"spleen.txa"}, Kind::Desktop, "spleen.txa", "", {}, ""},
        LineCase{"a file after --", {"--", "-odd.txa"}, Kind::Desktop, "-odd.txa", "", {}, ""},
        LineCase{"a command's name after --", {"--", "analyze"}, Kind::Desktop, "analyze", "", {}, ""},
        LineCase{"-- alone", {"--"}, Kind::Desktop, "", "", {}, ""},
        LineCase{"a file named - after --", {"--", "-"}, Kind::Desktop, "-", "", {}, ""},
        LineCase{"analyze", {"analyze", "--json", "a.txt"}, Kind::Command, "", "analyze", {"--json", "a.txt"}, ""},
        LineCase{"compare", {"compare", "--", "-x"}, Kind::Command, "", "compare", {"--", "-x"}, ""},
        LineCase{"--help", {"--help"}, Kind::Help, "", "", {}, ""},
        LineCase{"-h", {"-h", "spleen.txa"}, Kind::Help, "", "", {}, ""},
        LineCase{"--version", {"--version"}, Kind::Version, "", "", {}, ""},
        LineCase{"an unknown option", {"--bogus"}, Kind::UsageError, "", "", {}, "unknown option '--bogus'"},
        LineCase{"a file starting with -", {"-odd.txa"}, Kind::UsageError, "", "", {}, "unknown option '-odd.txa'"},
        LineCase{"standard input", {"-"}, Kind::UsageError, "", "", {},
                 "the desktop program does not read standard input ('-')"},
        LineCase{"two files", {"a.txa", "b.txa"}, Kind::UsageError, "", "", {},
                 "the desktop program opens one FILE: 'b.txa' is one too many"},
        LineCase{"two files after --", {"--", "a.txa", "b\x1b.txa"}, Kind::UsageError, "", "", {},
                 "the desktop program opens one FILE: 'b\\x1b.txa' is one too many"},
        LineCase{"a command's name not first", {"a.txa", "analyze"}, Kind::UsageError, "", "", {},
                 "the desktop program opens one FILE: 'analyze' is one too many"}),
    [](const ::testing::TestParamInfo<LineCase>& param) {
        // Test names may hold only letters, digits and underscores, so each other character
        // becomes '_': "a file after --" gives "a_file_after___". The descriptions must stay
        // distinct after this change. The cast is needed because std::isalnum is undefined for
        // negative values.
        std::string name;
        for (const char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });
// clang-format on

}  // namespace
}  // namespace titrex
