#pragma once

// DiagramCommands: the diagram view's commands, one table for every menu.

#include <span>

class DiagramViewState;

enum class DiagramCommand {
    kPeriod,
    kWholeForwards,
    kWholeBack,
    kHalfForwards,
    kHalfBack,
    kStartingTime,
    kAutoUpdate,
    kShowSingleValues,
    kFullSize,
    kUnityScale,
    kBackground,
    kGrid,
    kShowTable,
    kCsvConverter,
    kCsvStatistics,
    kSavePicture,
    kPrint,
    kPrintDirect,
    kPrintPreview,
    kCount,
};

// Where an entry appears.
enum DiagramMenus : unsigned {
    kMainMenu = 1,     // the main window's Diagram menu
    kContextMenu = 2,  // the diagram's right-click menu
    kToolBar = 4,      // the main window's diagram tool bar
};

struct DiagramCommandEntry {
    DiagramCommand command;
    const char* text;
    const char* shortcut;  // a key sequence text, "" for none
    bool checkable;
    unsigned menus;       // DiagramMenus
    const char* submenu;  // "" for the menu itself
    int group;            // entries of another group are set apart by a separator
};

// In menu order.
std::span<const DiagramCommandEntry> DiagramCommandTable();
const DiagramCommandEntry& DiagramCommandOf(DiagramCommand command);

struct DiagramCommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const DiagramCommandState&) const = default;
};

DiagramCommandState CommandState(DiagramCommand command, const DiagramViewState& state);
