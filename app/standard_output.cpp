#include "app/standard_output.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace titrex {

void StandardOutput::check() {
    if (m_failed || m_out) return;
    m_failed = true;
    m_error = errno;
}

void StandardOutput::write(std::string_view text) {
    errno = 0;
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
