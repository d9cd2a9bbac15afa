#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/command_surfaces.h"

namespace titrex {

// One entry of a menu: a command or a separator.
struct MenuEntry {
    std::optional<MenuItem> item;             // none for a separator
    std::string_view name;                    // the control's name
    std::string_view caption;                 // "&" marks the access key
    std::string_view shortcut;                // as "Ctrl+N"; empty for none
    std::string_view alternateShortcut = {};  // a second one, as desktops have for Redo
};

struct Menu {
    std::string_view name;
    std::string_view caption;
    bool visible;  // the pop-up menu's root is never shown on the menu bar
    std::span<const MenuEntry> entries;
};

// The menu bar in order: File, Edit, Analyze, Help, then the hidden pop-up
// edit menu of the analysis grid.
std::span<const Menu> mainMenus();

// One position of the toolbar: a button, or a separator.
struct ToolbarPosition {
    std::optional<ToolButton> button;
    std::string_view tooltip;
    int picture = 0;  // 1-based index of the button's picture
};

// The toolbar's 15 positions, left to right.
std::span<const ToolbarPosition> toolbarLayout();

// The toolbar's pictures; one of them is not used by any button.
inline constexpr int kToolbarPictureCount = 12;

}  // namespace titrex
