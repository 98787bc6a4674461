#pragma once
// What a line's level panel shows, without the panel: the two levels of the
// line from the unit's level sets, the symbol of the line's level control, and
// where the scale labels go.
#include "unit/audio_level_telegram.h"

#include <cstdint>
#include <vector>

class CQx4;

struct LineMeterLevels {
    int meterA = kNoMeterLevel; // level set B of the unit
    int meterB = kNoMeterLevel; // level set A of the unit
};
LineMeterLevels GetLineMeterLevels(const CQx4& unit, int line);

// Symbols of the meters' strip.
inline constexpr int kSymbolNone = 0;
inline constexpr int kSymbolLevelControl = 2;
inline constexpr int kSymbolInput = 4;
// Meter B's symbol: the level-control symbol while the unit reports the line's
// value of section 2 index 30 non-zero; none for a line above 5 or without an
// information base.
int GetLineStateSymbol(const CQx4& unit, int line);

// One scale label: its left edge from the scale row's left and its image.
struct ScaleLabel {
    int x = 0;
    int image = 0;
};
inline constexpr int kScaleImagesPerSet = 5;
// The labels for a panel of that width: five at the spacing s = (width -
// imageWidth) / 4 when s is at least 0.75 imageWidth, else the outer two and
// the middle one. Set 1 uses images 0..4, set 0 images 5..9.
std::vector<ScaleLabel> PlaceScaleLabels(int panelWidth, int imageWidth, int scaleSet);

// The meters' width: 4 x max(1, (width - imageWidth) / 4) plus dpi / 96, at
// most the panel's width.
int LevelMeterWidth(int panelWidth, int imageWidth, int dpi);
