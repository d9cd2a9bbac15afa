#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace titrex {

// A command's standard output, watched: a write or flush that fails (a
// full disk, a closed pipe) is an error of the command, never a success.
// Written to a terminal, what it writes shows control characters escaped
// (terminalOutputText), so a name or a file name cannot drive the
// terminal; to a file or a pipe it goes byte for byte.
class StandardOutput {
public:
    explicit StandardOutput(std::ostream& out);

    void write(std::string_view text);
    // Flushes. False when anything failed, after saying why on `err` as
    // "<command>: cannot write the output: <reason>".
    bool finish(std::ostream& err, std::string_view command);

private:
    void check();

    std::ostream& m_out;
    bool m_terminal = false;
    bool m_failed = false;
    int m_error = 0;  // errno of the first failure, 0 when unknown
};

}  // namespace titrex
