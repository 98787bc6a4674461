#include "ui/operator/relayout_plan.h"

#include "app/profile_storage.h"

LayoutValues ReadLayoutValues(const CProfileStorage& settings)
{
    const LayoutValues defaults;
    return {settings.GetInt("GUI", "Resolution", defaults.resolution),
            settings.GetInt("GUI", "CustomWidth", defaults.customWidth),
            settings.GetInt("GUI", "CustomHeight", defaults.customHeight),
            settings.GetInt("GUI", "ColumnCount", defaults.columnCount),
            settings.GetInt("GUI", "LineCount", defaults.lineCount),
            settings.GetInt("GUI", "HideUnusedUnits", defaults.hideUnusedUnits)};
}

bool LayoutChanged(const LayoutValues& stored, const LayoutValues& chosen)
{
    if (stored.resolution != chosen.resolution)
        return true;
    if (chosen.resolution == 0 &&
        (stored.customWidth != chosen.customWidth || stored.customHeight != chosen.customHeight))
        return true;
    return stored.columnCount != chosen.columnCount || stored.lineCount != chosen.lineCount ||
           stored.hideUnusedUnits != chosen.hideUnusedUnits;
}

std::vector<RelayoutStep> AfterControlInterface(bool ok)
{
    // The main window places its panels after the command whatever the list's end.
    if (!ok)
        return {RelayoutStep::PlacePanels};
    // The tiles of the changed slots close their links as they go.
    return {RelayoutStep::RelayoutChangedSlots, RelayoutStep::NotifySelection, RelayoutStep::PlacePanels};
}

std::vector<RelayoutStep> AfterLocalSettings(bool accepted, bool layoutChanged)
{
    if (!accepted || !layoutChanged)
        return {RelayoutStep::RelabelTabs};
    // LayoutTiles closes the links itself (its teardown).
    return {RelayoutStep::CloseLinks, RelayoutStep::LayOutTiles, RelayoutStep::NotifySelection,
            RelayoutStep::PlacePanels};
}
