#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace titrex {

// A command's standard output, watched: a write or flush that fails (a
// full disk, a closed pipe) is an error of the command, never a success.
class StandardOutput {
public:
    explicit StandardOutput(std::ostream& out) : m_out(out) {}

    void write(std::string_view text);
    // Flushes. False when anything failed, after saying why on `err` as
    // "<command>: cannot write the output: <reason>".
    bool finish(std::ostream& err, std::string_view command);

private:
    void check();

    std::ostream& m_out;
    bool m_failed = false;
    int m_error = 0;  // errno of the first failure, 0 when unknown
};

}  // namespace titrex
