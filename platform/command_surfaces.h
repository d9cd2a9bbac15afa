/*
 * Gives the main window's commands typed names and translates them to the strings the program
 * knows them by. Menu items and toolbar buttons have an enumeration and a lookup each, usable at
 * compile time. The strings returned are views of literals, so they may be kept for as long as the
 * program runs.
 */
#pragma once

#include <string_view>

namespace titrex {

// The main window's menu items, named as the program names them. A menu
// item and its toolbar button are one command shown on two surfaces whose
// states are kept apart.
enum class MenuItem {
    FileNew,
    FileOpen,
    FileSave,
    FileCopy,
    FilePrint,
    FilePrintSetup,
    FileExit,
    EditUndo,
    EditRedo,
    EditInsert,
    EditDelete,
    AnalyzeAnalyze,
    AnalyzeCompare,
    AnalyzeChart,
    AnalyzePlan,
    HelpContents,
    HelpAbout,
    DropCut,
    DropCopy,
    DropPaste,
    DropDelete,
    DropFill,
};

// The values do not line up with MenuItem: Insert is 5 here, where FilePrintSetup is 5 there. A
// button therefore cannot be cast to its menu item.
enum class ToolButton { New, Open, Save, Copy, Print, Insert, Delete, Analyze, Compare, Chart, Help };

// There is no default case, so compilers that check switches over enumerations can warn when a new
// item has no name.
constexpr std::string_view menuItemName(MenuItem item) {
    switch (item) {
    case MenuItem::FileNew: return "menFileNew";
    case MenuItem::FileOpen: return "menFileOpen";
    case MenuItem::FileSave: return "menFileSave";
    case MenuItem::FileCopy: return "menFileCopy";
    case MenuItem::FilePrint: return "menFilePrint";
    case MenuItem::FilePrintSetup: return "menFilePrintSetup";
    case MenuItem::FileExit: return "menFileExit";
    case MenuItem::EditUndo: return "menEditUndo";
    case MenuItem::EditRedo: return "menEditRedo";
    case MenuItem::EditInsert: return "menEditInsert";
    case MenuItem::EditDelete: return "menEditDelete";
    case MenuItem::AnalyzeAnalyze: return "menAnalyzeAnalyze";
    case MenuItem::AnalyzeCompare: return "menAnalyzeCompare";
    case MenuItem::AnalyzeChart: return "menAnalyzeChart";
    case MenuItem::AnalyzePlan: return "menAnalyzePlan";
    case MenuItem::HelpContents: return "menHelpContents";
    case MenuItem::HelpAbout: return "menHelpAbout";
    // The pop-up menu's names start with "mnu" and run on in lower case, unlike the "men" names
    // above, so a name cannot be derived from its enumerator.
    case MenuItem::DropCut: return "mnuDropcut";
    case MenuItem::DropCopy: return "mnuDropcopy";
    case MenuItem::DropPaste: return "mnuDroppaste";
    case MenuItem::DropDelete: return "mnuDropdelete";
    case MenuItem::DropFill: return "mnuDropfill";
    }
    // Reached only with a value that is none of the enumerators; the name is then empty.
    return {};
}

// The button's key, as the toolbar's click handler compares it.
constexpr std::string_view toolButtonKey(ToolButton button) {
    switch (button) {
    case ToolButton::New: return "New";
    case ToolButton::Open: return "Open";
    case ToolButton::Save: return "Save";
    case ToolButton::Copy: return "Copy";
    case ToolButton::Print: return "Print";
    case ToolButton::Insert: return "Insert";
    case ToolButton::Delete: return "Delete";
    case ToolButton::Analyze: return "Analyze";
    case ToolButton::Compare: return "Compare";
    case ToolButton::Chart: return "Chart";
    case ToolButton::Help: return "Help";
    }
    return {};
}

}  // namespace titrex
