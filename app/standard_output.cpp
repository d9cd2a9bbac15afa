#include "app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <ostream>

#include "app/terminal_text.h"

namespace titrex {

// Only the process's own standard output can be a terminal; a stream of
// the tests' is not.
StandardOutput::StandardOutput(std::ostream& out)
    : m_out(out), m_terminal(&out == &std::cout && ::isatty(STDOUT_FILENO) == 1) {}

void StandardOutput::check() {
    if (m_failed || m_out) return;
    m_failed = true;
    m_error = errno;
}

void StandardOutput::write(std::string_view text) {
    errno = 0;
    if (m_terminal)
        m_out << terminalOutputText(text);
    else
        m_out << text;
    check();
}

bool StandardOutput::finish(std::ostream& err, std::string_view command) {
    errno = 0;
    m_out.flush();
    check();
    if (!m_failed) return true;
    err << command << ": cannot write the output: " << (m_error != 0 ? std::strerror(m_error) : "write error") << "\n";
    return false;
}

}  // namespace titrex
