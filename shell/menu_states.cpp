#include "shell/menu_states.h"

#include "shell/menu_layout.h"

namespace titrex {

MenuStates menuStates(const MenuContext& context) {
    MenuStates states;
    states.itemEnabled.fill(true);
    states.itemVisible.fill(true);
    states.buttonEnabled.fill(true);
    states.buttonPressed.fill(false);
    for (const Menu& menu : mainMenus())
        for (const MenuEntry& entry : menu.entries)
            if (entry.item) states.itemCaption[static_cast<std::size_t>(*entry.item)] = entry.caption;
    const auto item = [&](MenuItem menuItem, bool enabled) {
        states.itemEnabled[static_cast<std::size_t>(menuItem)] = enabled;
    };
    const auto button = [&](ToolButton toolButton, bool enabled) {
        states.buttonEnabled[static_cast<std::size_t>(toolButton)] = enabled;
    };

    // The row commands work on the grid the keyboard is in, and Delete on
    // the comparison table's rows while that window is active. Their buttons
    // start enabled, the menu items not: both follow the grid's focus once
    // it has had it, and never act on the grid behind another window.
    const bool comparing = context.activeChild == ChildWindow::Comparison;
    const bool gridHidden = comparing || context.activeChild == ChildWindow::Chart;
    const GridFocus focus = context.analysis.gridFocus;
    item(MenuItem::EditInsert, focus == GridFocus::In && !gridHidden);
    button(ToolButton::Insert, focus != GridFocus::Out && !gridHidden);
    item(MenuItem::EditDelete, (focus == GridFocus::In && !gridHidden) || comparing);
    button(ToolButton::Delete, (focus != GridFocus::Out && !gridHidden) || comparing);

    // The comparison window takes away the analysis's own commands while it
    // is active; Compare Analyses comes back with the others, as it is how
    // the menu brings that window back to the front. Chart stays: there it
    // charts the compared analyses.
    for (const MenuItem analysisItem : {MenuItem::FileNew, MenuItem::AnalyzeAnalyze, MenuItem::AnalyzeCompare})
        item(analysisItem, !comparing);
    for (const ToolButton analysisButton : {ToolButton::New, ToolButton::Analyze}) button(analysisButton, !comparing);
    states.buttonPressed[static_cast<std::size_t>(ToolButton::Compare)] = comparing;

    // Save, Copy and Print go to the chart window while it is active, and
    // need a chart there; its button shows it pressed, as Compare's does.
    const bool charting = context.activeChild == ChildWindow::Chart;
    for (const MenuItem pictureItem : {MenuItem::FileSave, MenuItem::FileCopy, MenuItem::FilePrint})
        item(pictureItem, !charting || context.chartShown);
    for (const ToolButton pictureButton : {ToolButton::Save, ToolButton::Copy, ToolButton::Print})
        button(pictureButton, !charting || context.chartShown);
    states.buttonPressed[static_cast<std::size_t>(ToolButton::Chart)] = charting;
    // There they act on the picture, and say so.
    if (charting) {
        states.itemCaption[static_cast<std::size_t>(MenuItem::FileSave)] = "&Save Chart...";
        states.itemCaption[static_cast<std::size_t>(MenuItem::FileCopy)] = "&Copy Chart to Clipboard";
        states.itemCaption[static_cast<std::size_t>(MenuItem::FilePrint)] = "&Print Chart...";
    }

    item(MenuItem::DropFill, context.analysis.fillPossible);
    item(MenuItem::DropPaste, context.analysis.pastePossible);
    return states;
}

}  // namespace titrex
