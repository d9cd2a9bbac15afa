#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace titrex {

// Exit statuses of the command-line runs.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// `titrex analyze [options] FILE...`; args exclude the program and subcommand names.
int runAnalyzeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// `titrex compare [options] FILE|DIR...`
int runCompareCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// `titrex chart [options] FILE...`: the Chart window's picture, drawn
// without a display, or its plotted values.
int runChartCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

// `titrex design [options]`: the plan of the next assay.
int runDesignCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace titrex
