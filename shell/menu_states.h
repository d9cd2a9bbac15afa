#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/command_surfaces.h"
#include "platform/document_commands.h"
#include "shell/main_view.h"

namespace titrex {

// What the menus and toolbar follow: the document window the user works
// in, and its state.
struct MenuContext {
    ChildWindow activeChild = ChildWindow::None;
    AnalysisMenuState analysis;
    bool chartShown = false;  // the chart window has a chart, not only what to do
};

inline constexpr std::size_t kMenuItemCount = static_cast<std::size_t>(MenuItem::DropFill) + 1;
inline constexpr std::size_t kToolButtonCount = static_cast<std::size_t>(ToolButton::Help) + 1;

// Every enabled, hidden and pressed state of the menus and the toolbar,
// and the items' captions. A menu item and its toolbar button are kept
// apart. Hidden items stay hidden in every context; the menus take them
// when they are built.
struct MenuStates {
    std::array<bool, kMenuItemCount> itemEnabled{}, itemVisible{};
    std::array<std::string_view, kMenuItemCount> itemCaption{};
    std::array<bool, kToolButtonCount> buttonEnabled{}, buttonPressed{};

    bool enabled(MenuItem item) const { return itemEnabled[static_cast<std::size_t>(item)]; }
    std::string_view caption(MenuItem item) const { return itemCaption[static_cast<std::size_t>(item)]; }
    bool visible(MenuItem item) const { return itemVisible[static_cast<std::size_t>(item)]; }
    bool enabled(ToolButton button) const { return buttonEnabled[static_cast<std::size_t>(button)]; }
    bool pressed(ToolButton button) const { return buttonPressed[static_cast<std::size_t>(button)]; }
    bool operator==(const MenuStates&) const = default;
};

// The states in a context; a default context gives those at start.
MenuStates menuStates(const MenuContext& context);

}  // namespace titrex
