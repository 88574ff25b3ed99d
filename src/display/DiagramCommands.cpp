#include "display/DiagramCommands.h"

#include <array>

#include "display/DiagramViewState.h"

namespace {

constexpr unsigned kBoth = kMainMenu | kContextMenu;

// The right-click menu keeps its short list; the main menu carries them all.
constexpr std::array kTable = {
    DiagramCommandEntry{DiagramCommand::kPeriod, "&Timeperiod / Sensorselection", "Ctrl+T", false,
                        kBoth | kToolBar, "", 0},
    DiagramCommandEntry{DiagramCommand::kWholeBack, "Whole period of time back", "Alt+PgUp", false,
                        kMainMenu | kToolBar, "", 1},
    DiagramCommandEntry{DiagramCommand::kHalfBack, "half period of time back", "Alt+Left", false,
                        kMainMenu | kToolBar, "", 1},
    DiagramCommandEntry{DiagramCommand::kHalfForwards, "half period of time forwards", "Alt+Right",
                        false, kMainMenu | kToolBar, "", 1},
    DiagramCommandEntry{DiagramCommand::kWholeForwards, "Whole period of time forwards",
                        "Alt+PgDown", false, kMainMenu | kToolBar, "", 1},
    DiagramCommandEntry{DiagramCommand::kStartingTime, "Starting time", "Alt+Home", false,
                        kMainMenu | kToolBar, "", 1},
    DiagramCommandEntry{DiagramCommand::kAutoUpdate, "automatic update", "", true, kMainMenu, "",
                        1},
    DiagramCommandEntry{DiagramCommand::kShowSingleValues, "&Show single values", "", true, kBoth,
                        "", 2},
    DiagramCommandEntry{DiagramCommand::kBackground, "&Background", "", false, kBoth, "&Color", 2},
    DiagramCommandEntry{DiagramCommand::kGrid, "&Grid", "", false, kBoth, "&Color", 2},
    DiagramCommandEntry{DiagramCommand::kFullSize, "&Fullsize diagram", "", true, kBoth, "", 2},
    DiagramCommandEntry{DiagramCommand::kUnityScale, "Unity&scale", "", true, kBoth, "", 2},
    DiagramCommandEntry{DiagramCommand::kShowTable, "Show table", "", false, kBoth, "", 3},
    DiagramCommandEntry{DiagramCommand::kCsvConverter, "CSV-Converter", "", false, kMainMenu,
                        "Tools", 3},
    DiagramCommandEntry{DiagramCommand::kCsvStatistics, "CSV-Statistics", "", false, kMainMenu,
                        "Tools", 3},
    DiagramCommandEntry{DiagramCommand::kSavePicture, "Save picture...", "Ctrl+Shift+S", false,
                        kBoth, "", 4},
    DiagramCommandEntry{DiagramCommand::kPrint, "&Print...", "Ctrl+P", false, kBoth | kToolBar, "",
                        4},
    DiagramCommandEntry{DiagramCommand::kPrintDirect, "Print direct", "", false, kMainMenu, "", 4},
    DiagramCommandEntry{DiagramCommand::kPrintPreview, "Print pre&view", "", false, kMainMenu, "",
                        4},
};
static_assert(kTable.size() == static_cast<std::size_t>(DiagramCommand::kCount));

}  // namespace

std::span<const DiagramCommandEntry> DiagramCommandTable() { return kTable; }

const DiagramCommandEntry& DiagramCommandOf(DiagramCommand command) {
    for (const DiagramCommandEntry& entry : kTable)
        if (entry.command == command) return entry;
    return kTable.front();
}

DiagramCommandState CommandState(DiagramCommand command, const DiagramViewState& state) {
    const DiagramPeriod& period = state.Period();
    switch (command) {
        case DiagramCommand::kWholeForwards:
        case DiagramCommand::kWholeBack:
        case DiagramCommand::kHalfForwards:
        case DiagramCommand::kHalfBack:
            return {period.NavigationEnabled(), false};
        case DiagramCommand::kStartingTime:
            return {period.StartingTimeEnabled(), false};
        case DiagramCommand::kAutoUpdate:
            return {period.AutoUpdateEnabled(), period.AutoUpdateEnabled() && period.autoUpdate};
        case DiagramCommand::kShowSingleValues:
            return {true, state.showSingleValues};
        case DiagramCommand::kFullSize:
            return {true, state.fullSize};
        case DiagramCommand::kUnityScale:
            return {true, state.unityScale};
        default:
            return {};
    }
}
