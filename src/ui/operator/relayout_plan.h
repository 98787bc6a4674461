#pragma once
// What happens after the control-interface list or the local settings changed:
// whether the tiles are laid out again, and in which order the links, the
// tiles, the main window's unit and the panels follow.
//
// A re-layout destroys tile windows (after the control-interface list only
// those of the changed slots) and may select another slot.
// The main window must then take the selected slot's unit (the overview's
// selection notice, WM_NOTIFY 40089), in both paths: otherwise its panels and
// title go on showing the unit of a slot that may no longer be used.
#include <vector>

class CProfileStorage;

// The "GUI" values whose change lays the tiles out again.
struct LayoutValues {
    int resolution = 3;
    int customWidth = 1024;
    int customHeight = 768;
    int columnCount = 3; // the local settings' default; the layout itself defaults to 1
    int lineCount = 3;
    int hideUnusedUnits = 1;
};
// As the local settings read them, with their defaults.
LayoutValues ReadLayoutValues(const CProfileStorage& settings);
// Resolution, ColumnCount, LineCount or HideUnusedUnits changed, or the custom
// size while Resolution is 0 (the custom size counts for nothing otherwise).
bool LayoutChanged(const LayoutValues& stored, const LayoutValues& chosen);

enum class RelayoutStep {
    CloseLinks,           // every unit's link state reset and its link closed
    LayOutTiles,          // the overview's LayoutTiles (the tiles reconnect their units)
    RelayoutChangedSlots, // only the changed slots' tiles are made anew; the other units stay online
    NotifySelection,      // WM_NOTIFY 40089 with the selected slot to the main window
    PlacePanels,          // the main window's PlacePanels
    RelabelTabs,          // only the tab texts are read again
};

// After "Control Interface" closed; ok: it ended with OK.
std::vector<RelayoutStep> AfterControlInterface(bool ok);
// After "Local Settings" closed; accepted: OK or Apply Now.
std::vector<RelayoutStep> AfterLocalSettings(bool accepted, bool layoutChanged);
