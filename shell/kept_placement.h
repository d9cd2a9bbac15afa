#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace titrex {

// The main window as it was left, in twips: the state (0 normal, 2
// maximized) and the placement of the normal window, which a maximized
// one goes back to.
struct KeptPlacement {
    int state = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const KeptPlacement&) const = default;
};

// As the state folder keeps it: a first line that says what it is, then
// the five numbers. A text of another form, or numbers no setting could
// hold (outside 16 bits, a size that is not positive, a state but 0 or 2),
// read as nothing.
std::string keptPlacementText(const KeptPlacement& placement);
std::optional<KeptPlacement> readKeptPlacement(std::string_view text);

}  // namespace titrex
