/*
 * Checks which menu items and toolbar buttons are enabled or pressed, and how the items are
 * worded, for a given context: the active child window, the analysis window's state and whether
 * there is a chart. What to check is collected from the menu and toolbar layouts, so an item added
 * there is covered without a change here. Each case lists just its exceptions to the normal state,
 * and one parameterized test compares every item and button with them. A change to something the
 * case does not list therefore fails as well.
 */
#include "shell/menu_states.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "shell/menu_layout.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// Every menu item of the menus, in their order.
std::vector<MenuItem> allItems() {
    std::vector<MenuItem> items;
    // Entries whose optional item is empty have no state to check and are skipped; reading the
    // item of such an entry would be undefined.
    for (const Menu& menu : mainMenus())
        for (const MenuEntry& entry : menu.entries)
            if (entry.item) items.push_back(*entry.item);
    return items;
}

// Walks the toolbar in the same way and leaves out the positions that hold no button.
std::vector<ToolButton> allButtons() {
    std::vector<ToolButton> buttons;
    for (const ToolbarPosition& position : toolbarLayout())
        if (position.button) buttons.push_back(*position.button);
    return buttons;
}

// The buttons of the row commands start enabled, their menu items not.
TEST(MenuStates, AtStartEverythingIsEnabledButTheRowCommandsItemsAndNothingPressed) {
    // The empty braces give the default context, in which no window has reported a state yet.
    const MenuStates start = menuStates({});
    for (const MenuItem item : allItems()) {
        // Insert and Delete expect false here and every other item true. The buttons below have no
        // such exception.
        const bool rows = item == MenuItem::EditInsert || item == MenuItem::EditDelete;
        EXPECT_EQ(start.enabled(item), !rows) << menuItemName(item);
        EXPECT_TRUE(start.visible(item)) << menuItemName(item);
    }
    for (const ToolButton button : allButtons()) {
        EXPECT_TRUE(start.enabled(button)) << toolButtonKey(button);
        EXPECT_FALSE(start.pressed(button)) << toolButtonKey(button);
    }
}

// Holds one context and the result it should give, written as differences from the normal state.
// The text in what also becomes the test's name, so it must differ from case to case.
struct StatesCase {
    const char* what;
    MenuContext context;
    std::map<MenuItem, bool> items;      // every other item enabled
    std::map<ToolButton, bool> buttons;  // every other button enabled
    std::optional<ToolButton> pressed;   // every other button not pressed
    // The empty initializer lets cases that change no caption leave this member out.
    std::map<MenuItem, std::string_view> captions = {};  // every other item's caption that of the menus
};

// The captions the menus are built with.
std::map<MenuItem, std::string_view> menuCaptions() {
    // The views own no text, so the captions in the menus must outlive this map. As they are read
    // from the layout, rewording a menu there needs no second change here.
    std::map<MenuItem, std::string_view> captions;
    for (const Menu& menu : mainMenus())
        for (const MenuEntry& entry : menu.entries)
            if (entry.item) captions[*entry.item] = entry.caption;
    return captions;
}

// While the chart window is in front, File's items that act on its picture say so.
const std::map<MenuItem, std::string_view> kChartCaptions = {{MenuItem::FileSave, "&Save Chart..."},
                                                             {MenuItem::FileCopy, "&Copy Chart to Clipboard"},
                                                             {MenuItem::FilePrint, "&Print Chart..."}};

// Holds nothing itself; TEST_P needs a fixture that carries the parameter type.
class StatesInAContext : public ::testing::TestWithParam<StatesCase> {};

TEST_P(StatesInAContext, AreThoseOfEveryItemAndButton) {
    const StatesCase& c = GetParam();
    const MenuStates states = menuStates(c.context);
    for (const MenuItem item : allItems()) {
        const auto listed = c.items.find(item);
        // An item that is not listed must be enabled, a listed one must have its listed value.
        // With the name box focused, EditInsert is listed as false, while FileNew is not listed
        // and must be enabled.
        EXPECT_EQ(states.enabled(item), listed == c.items.end() || listed->second) << menuItemName(item);
        // A command that cannot be used is disabled but stays in its menu: none of the cases
        // expects a hidden item.
        EXPECT_TRUE(states.visible(item)) << menuItemName(item);
        const auto caption = c.captions.find(item);
        EXPECT_EQ(states.caption(item), caption == c.captions.end() ? menuCaptions().at(item) : caption->second)
            << menuItemName(item);
    }
    for (const ToolButton button : allButtons()) {
        const auto listed = c.buttons.find(button);
        EXPECT_EQ(states.enabled(button), listed == c.buttons.end() || listed->second) << toolButtonKey(button);
        // An empty optional equals no button, so a case with std::nullopt expects every button to
        // be released.
        EXPECT_EQ(states.pressed(button), c.pressed == button) << toolButtonKey(button);
    }
}

// The two flags after the focus concern the pop-up menu. With the first false, for several
// columns, DropFill goes off; with the second false, for no text to paste, DropPaste goes off.
// Both are true here, so these constants differ in the focus alone.
constexpr AnalysisMenuState kGridFocused{GridFocus::In, true, true};
// Out is not the same as a grid that has not yet had the focus. After Out the Insert and Delete
// buttons are disabled along with their menu items; before the first focus the buttons stay
// enabled.
constexpr AnalysisMenuState kGridNotFocused{GridFocus::Out, true, true};

// While the comparison window is active, whatever the grid's focus: the
// analysis's own commands off, Compare pressed; Chart stays, for the chart
// of the compared analyses.
const std::map<MenuItem, bool> kComparingItems = {{MenuItem::FileNew, false},
                                                  {MenuItem::EditInsert, false},
                                                  {MenuItem::AnalyzeAnalyze, false},
                                                  {MenuItem::AnalyzeCompare, false}};
// Compare is not listed although its menu item is off, since the pressed button must stay usable
// to hide the window again. Delete is in neither list because it acts on the comparison window.
const std::map<ToolButton, bool> kComparingButtons = {{ToolButton::New, false},
                                                      {ToolButton::Insert, false},
                                                      {ToolButton::Analyze, false}};

// A context gives the active window, the analysis state and, third, whether the chart window has a
// chart; left out, the third keeps its default. The chart cases separate two effects: the captions
// change as soon as the chart window is active, while Save, Copy and Print go off when it has no
// chart. With the analysis window active, a missing chart disables nothing. The lambda turns each
// description into a test name, because GoogleTest accepts no spaces there.
INSTANTIATE_TEST_SUITE_P(
    Contexts, StatesInAContext,
    ::testing::Values(StatesCase{"the grid has the focus", {ChildWindow::Analysis, kGridFocused}, {}, {}, std::nullopt},
                      StatesCase{"the name box has the focus",
                                 {ChildWindow::Analysis, kGridNotFocused},
                                 {{MenuItem::EditInsert, false}, {MenuItem::EditDelete, false}},
                                 {{ToolButton::Insert, false}, {ToolButton::Delete, false}},
                                 std::nullopt},
                      // Compare Analyses goes with the others and comes back with them.
                      StatesCase{"the comparison window is active",
                                 {ChildWindow::Comparison, kGridNotFocused},
                                 kComparingItems,
                                 kComparingButtons,
                                 ToolButton::Compare},
                      // The analysis grid is then out of sight, whatever its focus was.
                      StatesCase{"the comparison window is active with the grid focused behind it",
                                 {ChildWindow::Comparison, kGridFocused},
                                 kComparingItems,
                                 kComparingButtons,
                                 ToolButton::Compare},
                      StatesCase{"the comparison window is active before the grid ever had the focus",
                                 {ChildWindow::Comparison, {}},
                                 kComparingItems,
                                 kComparingButtons,
                                 ToolButton::Compare},
                      // Save, Copy and Print go to the chart, which needs a picture for them.
                      StatesCase{"the chart window is active with a chart",
                                 {ChildWindow::Chart, kGridNotFocused, true},
                                 {{MenuItem::EditInsert, false}, {MenuItem::EditDelete, false}},
                                 {{ToolButton::Insert, false}, {ToolButton::Delete, false}},
                                 ToolButton::Chart,
                                 kChartCaptions},
                      StatesCase{"the chart window is active with the grid focused behind it",
                                 {ChildWindow::Chart, kGridFocused, true},
                                 {{MenuItem::EditInsert, false}, {MenuItem::EditDelete, false}},
                                 {{ToolButton::Insert, false}, {ToolButton::Delete, false}},
                                 ToolButton::Chart,
                                 kChartCaptions},
                      StatesCase{"the chart window is active saying what to do",
                                 {ChildWindow::Chart, kGridNotFocused, false},
                                 {{MenuItem::EditInsert, false},
                                  {MenuItem::EditDelete, false},
                                  {MenuItem::FileSave, false},
                                  {MenuItem::FileCopy, false},
                                  {MenuItem::FilePrint, false}},
                                 {{ToolButton::Insert, false},
                                  {ToolButton::Delete, false},
                                  {ToolButton::Save, false},
                                  {ToolButton::Copy, false},
                                  {ToolButton::Print, false}},
                                 ToolButton::Chart,
                                 kChartCaptions},
                      StatesCase{"the analysis window is active while the chart has none",
                                 {ChildWindow::Analysis, kGridFocused, false},
                                 {},
                                 {},
                                 std::nullopt},
                      StatesCase{"the grid has not yet had the focus",
                                 {ChildWindow::Analysis, {}},
                                 {{MenuItem::EditInsert, false}, {MenuItem::EditDelete, false}},
                                 {},
                                 std::nullopt},
                      StatesCase{"no window is active",
                                 {ChildWindow::None, kGridNotFocused},
                                 {{MenuItem::EditInsert, false}, {MenuItem::EditDelete, false}},
                                 {{ToolButton::Insert, false}, {ToolButton::Delete, false}},
                                 std::nullopt},
                      StatesCase{"the pop-up menu over several columns without text to paste",
                                 {ChildWindow::Analysis, {GridFocus::In, false, false}},
                                 {{MenuItem::DropFill, false}, {MenuItem::DropPaste, false}},
                                 {},
                                 std::nullopt},
                      StatesCase{"the pop-up menu over one column",
                                 {ChildWindow::Analysis, {GridFocus::In, true, false}},
                                 {{MenuItem::DropPaste, false}},
                                 {},
                                 std::nullopt}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

}  // namespace
}  // namespace titrex
