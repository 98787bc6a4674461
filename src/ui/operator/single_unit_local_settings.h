#pragma once
// The single-unit window's "Local Settings" (40112): the sheet without the
// overview's values, page labels, quick dials or caller database, and without
// the streaming page (the program has no streaming client). On OK the window's
// nine values of section "GUI" are stored, the caller places itself, and the
// settings location is handled as the tile overview's window handles it.
#include "app/ui/gui_services.h"

#include <functional>

class CProfileStorage;
class QWidget;

// Section "GUI" as this window reads it: its size, where it goes and whether
// a ringing line brings it up (the switches are 0 or 1).
struct SingleUnitWindowSettings {
    int rtlLayout = 0;
    int resolution = 3;
    int customWidth = 1024;
    int customHeight = 768;
    int rememberLastPosition = 0;
    int fixedPosition = 0;
    int fixedX = 0;
    int fixedY = 0;
    int maximizeOnIncomingCall = 0;
};
SingleUnitWindowSettings ReadSingleUnitWindowSettings(const CProfileStorage& settings);
void StoreSingleUnitWindowSettings(CProfileStorage& settings, const SingleUnitWindowSettings& values);

// Runs the sheet; on OK stores the values, then calls placeStored (the window
// records its position) before the store is saved at its location. True after OK.
bool RunSingleUnitLocalSettings(QWidget* parent, const GuiServices& services,
                                const std::function<void(const SingleUnitWindowSettings&)>& placeStored);
