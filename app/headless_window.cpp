#include "app/headless_window.h"

#include "engine/number_reading.h"

namespace titrex {

std::string HeadlessWindow::inputBox(const std::string& prompt, const std::string&, const std::string&) {
    // The prompt names the passes made: "After N iterations ...".
    m_lastPassesAsked = static_cast<int>(leadingNumber(std::string_view(prompt).substr(prompt.find(' ') + 1)));
    return m_iterationAnswer;
}

}  // namespace titrex
