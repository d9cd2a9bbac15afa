/*
 * Writes the window's placement as a short text and reads it back, refusing anything that departs
 * from the written form.
 */
#include "shell/kept_placement.h"

#include <charconv>

namespace titrex {

namespace {

constexpr std::string_view kFirstLine = "Titrex window 1\n";

}  // namespace

std::string keptPlacementText(const KeptPlacement& placement) {
    return std::string(kFirstLine) + std::to_string(placement.state) + " " + std::to_string(placement.left) + " " +
           std::to_string(placement.top) + " " + std::to_string(placement.width) + " " +
           std::to_string(placement.height) + "\n";
}

std::optional<KeptPlacement> readKeptPlacement(std::string_view text) {
    if (!text.starts_with(kFirstLine)) return std::nullopt;
    text.remove_prefix(kFirstLine.size());
    int values[5];
    for (int& value : values) {
        // from_chars skips no blanks and takes no plus sign, so exactly one separator may stand
        // between numbers. A number too big for an int comes back as an error in ec.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || value < -32768 || value > 32767) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        // The fifth number needs a separator after it as well, so a text cut off before its final
        // newline is refused.
        if (text.empty() || (text[0] != ' ' && text[0] != '\n')) return std::nullopt;
        text.remove_prefix(1);
    }
    if (!text.empty()) return std::nullopt;
    const KeptPlacement placement{values[0], values[1], values[2], values[3], values[4]};
    if ((placement.state != 0 && placement.state != 2) || placement.width <= 0 || placement.height <= 0)
        return std::nullopt;
    return placement;
}

}  // namespace titrex
