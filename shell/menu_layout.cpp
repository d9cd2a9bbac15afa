/*
 * Describes the menus and the toolbar in constant tables, which the two accessors hand out as
 * spans without copying. The order in a table is the order on screen, while the MenuItem or
 * ToolButton ties an entry to its command. menuStates takes its captions from here, so a caption
 * changed in a table reaches the menu states as well.
 */
#include "shell/menu_layout.h"

#include <array>

namespace titrex {

namespace {

// The missing item is what marks a separator: menuStates skips such entries when it collects
// captions.
constexpr MenuEntry separator(std::string_view name) { return {std::nullopt, name, "-", {}}; }

// The letters after "&" differ within a menu: Print Setup has t, since P and S belong to Print and
// Save. The chart captions in menuStates keep S, C and P.
constexpr std::array kFileMenu = {
    MenuEntry{MenuItem::FileNew, "menFileNew", "&New Analysis", "Ctrl+N"},
    MenuEntry{MenuItem::FileOpen, "menFileOpen", "&Open/Append Analysis", "Ctrl+O"},
    separator("mend11"),
    MenuEntry{MenuItem::FileSave, "menFileSave", "&Save Analysis", "Ctrl+S"},
    MenuEntry{MenuItem::FileCopy, "menFileCopy", "&Copy Analysis to Clipboard", ""},
    MenuEntry{MenuItem::FilePrint, "menFilePrint", "&Print Analysis", "Ctrl+P"},
    separator("mend12"),
    MenuEntry{MenuItem::FilePrintSetup, "menFilePrintSetup", "Print Se&tup", ""},
    separator("mend13"),
    MenuEntry{MenuItem::FileExit, "menFileExit", "E&xit", "Ctrl+Q"},
};

// Redo alone fills the fifth field, the second shortcut; elsewhere it stays empty by default.
constexpr std::array kEditMenu = {
    MenuEntry{MenuItem::EditUndo, "menEditUndo", "&Undo", "Ctrl+Z"},
    MenuEntry{MenuItem::EditRedo, "menEditRedo", "&Redo", "Ctrl+Y", "Ctrl+Shift+Z"},
    separator("mend21"),
    MenuEntry{MenuItem::EditInsert, "menEditInsert", "&Insert Row(s)", ""},
    MenuEntry{MenuItem::EditDelete, "menEditDelete", "&Delete Row(s)", ""},
};

constexpr std::array kAnalyzeMenu = {
    MenuEntry{MenuItem::AnalyzeAnalyze, "menAnalyzeAnalyze", "&Analyze Data", "Ctrl+A"},
    MenuEntry{MenuItem::AnalyzeCompare, "menAnalyzeCompare", "&Compare Analyses", ""},
    MenuEntry{MenuItem::AnalyzeChart, "menAnalyzeChart", "C&hart Analysis Results", ""},
    MenuEntry{MenuItem::AnalyzePlan, "menAnalyzePlan", "&Plan Next Assay...", ""},
};

constexpr std::array kHelpMenu = {
    MenuEntry{MenuItem::HelpContents, "menHelpContents", "&Help Contents", "F1"},
    separator("mend5"),
    MenuEntry{MenuItem::HelpAbout, "menHelpAbout", "&About Titrex...", ""},
};

constexpr std::array kPopupMenu = {
    MenuEntry{MenuItem::DropCut, "mnuDropcut", "Cut", ""},
    MenuEntry{MenuItem::DropCopy, "mnuDropcopy", "Copy", ""},
    MenuEntry{MenuItem::DropPaste, "mnuDroppaste", "Paste", ""},
    separator("mnud6"),
    MenuEntry{MenuItem::DropDelete, "mnuDropdelete", "Delete", ""},
    separator("mnud7"),
    MenuEntry{MenuItem::DropFill, "mnuDropfill", "Fill", ""},
};

// Each Menu holds a span, so tables of different lengths fit in one array. The spans point at the
// tables above, which must stay static.
constexpr std::array kMenus = {
    Menu{"menFile", "&File", true, kFileMenu},          Menu{"menEdit", "&Edit", true, kEditMenu},
    Menu{"menAnalyze", "&Analyze", true, kAnalyzeMenu}, Menu{"menHelp", "&Help", true, kHelpMenu},
    Menu{"mnuDropedit", "dropedit", false, kPopupMenu},
};

// Picture 0 lies outside the 1-based numbers, so it stands for none.
constexpr ToolbarPosition kSeparator{std::nullopt, {}, 0};

// Picture numbers do not follow the positions: Copy is fifth from the left but has picture 8. A
// button that is moved keeps its number; 7 is the unused one.
constexpr std::array kToolbar = {
    ToolbarPosition{ToolButton::New, "New", 1},
    ToolbarPosition{ToolButton::Open, "Open/Append", 2},
    kSeparator,
    ToolbarPosition{ToolButton::Save, "Save", 3},
    ToolbarPosition{ToolButton::Copy, "Copy to Clipboard", 8},
    ToolbarPosition{ToolButton::Print, "Print", 9},
    kSeparator,
    ToolbarPosition{ToolButton::Insert, "Insert Row(s)", 4},
    ToolbarPosition{ToolButton::Delete, "Delete Row(s)", 5},
    kSeparator,
    ToolbarPosition{ToolButton::Analyze, "Analyze", 6},
    ToolbarPosition{ToolButton::Compare, "Compare Analyses", 10},
    ToolbarPosition{ToolButton::Chart, "Chart Analysis", 11},
    kSeparator,
    ToolbarPosition{ToolButton::Help, "Help", 12},
};

}  // namespace

std::span<const Menu> mainMenus() { return kMenus; }

std::span<const ToolbarPosition> toolbarLayout() { return kToolbar; }

}  // namespace titrex
