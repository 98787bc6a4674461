#pragma once
// What a unit tile tells the operator about a line that cannot be worked with:
// why its greyed call or drop button cannot be used (the buttons' tool tips),
// in the operator's words. Nothing while the unit is not online: its status
// window says why.
#include "unit/tile_view.h"

#include <string>

// The free line's partner text when no audio interface carries its audio line.
inline constexpr const char* kTileNoAudioLineText = "No audio line";

struct TileHints {
    std::string connect;
    std::string drop;
    bool operator==(const TileHints&) const = default;
};

// For line `line` (0..5) read as `input` and shown as `view`.
TileHints MakeTileHints(const TileLineInput& input, const TileLineView& view, int line);

// The tool tip of a greyed ALARMS button.
inline constexpr const char* kTileNoAlarmsText =
    "No alarm is active and there is nothing else to report about the unit.";
