#include "app/command_line_platform.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "engine/number_reading.h"

namespace titrex {

int CommandLinePlatform::messageBox(const MessageRequest& request) {
    m_messages.push_back({request.text, request.title, request.style, std::nullopt});
    // Questions get No: the append question so that each file replaces the
    // grid; no other question comes up in the commands' runs.
    const int buttons = request.buttons();
    return buttons == kButtonsYesNoCancel || buttons == kButtonsYesNo ? kAnswerNo : kAnswerOk;
}

std::string CommandLinePlatform::inputBox(const std::string& prompt, const std::string&, const std::string&) {
    // The prompt names the passes made: "After N iterations ...".
    const double passes = leadingNumber(std::string_view(prompt).substr(prompt.find(' ') + 1));
    m_lastPassesAsked = static_cast<int>(std::clamp(passes, 0.0, static_cast<double>(kMaximumPasses)));
    if (m_moreIterations <= 0) return std::to_string(m_moreIterations);
    // Data that never converge would take the granted passes for ever.
    if (m_lastPassesAsked >= kMaximumPasses) {
        m_passLimitReached = true;
        return "0";
    }
    return std::to_string(std::min(m_moreIterations, kMaximumPasses - m_lastPassesAsked));
}

void CommandLinePlatform::positionChanged() {
    if (m_grid == nullptr || m_messages.empty() || m_messages.back().cell) return;
    m_messages.back().cell = std::pair{m_grid->currentRow(), m_grid->currentColumn()};
}

CalendarDate CommandLinePlatform::today() {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string CommandLinePlatform::currentFolder() {
    if (m_folder) return *m_folder;
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr) return {};
    folder.resize(folder.find('\0'));
    return folder;
}

}  // namespace titrex
