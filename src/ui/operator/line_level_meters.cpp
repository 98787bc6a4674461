/*
 * Reads one line's levels and state out of the unit and works out the scale's geometry in whole
 * pixels. Labels and meters share the quotient (panel width - image width) / 4, so the fifth label
 * starts at four spacings and the meter ends dpi / 96 beyond that point.
 */
#include "ui/operator/line_level_meters.h"

#include "registers/qx4_info_base.h"
#include "unit/qx4.h"

#include <algorithm>

LineMeterLevels GetLineMeterLevels(const CQx4& unit, int line)
{
    // The braces fill the struct in declaration order, so set B must stay first to reach meterA.
    return {GetMeterLevel(unit.GetLevelSetB(), line), GetMeterLevel(unit.GetLevelSetA(), line)};
}

int GetLineStateSymbol(const CQx4& unit, int line)
{
    const CQx4InfoBase* const info = unit.GetQx4InfoBase();
    if (info == nullptr || line < 0 || line >= static_cast<int>(kUnitLineCount))
        return kSymbolNone;
    return info->lineOnOff.GetValue()[static_cast<std::size_t>(line)] != 0 ? kSymbolLevelControl : kSymbolNone;
}

std::vector<ScaleLabel> PlaceScaleLabels(int panelWidth, int imageWidth, int scaleSet)
{
    const int first = scaleSet != 0 ? 0 : kScaleImagesPerSet;
    // Panel 240 and image 20 give spacing 55 and labels at 0, 55, 110, 165 and 220. Panel 60 gives
    // 10, and 4 x 10 is below 3 x 20, so only 0, 20 and 40 remain.
    const int spacing = (panelWidth - imageWidth) / 4;
    std::vector<ScaleLabel> labels;
    if (4 * spacing >= 3 * imageWidth) {
        for (int k = 0; k < kScaleImagesPerSet; ++k)
            labels.push_back({k * spacing, first + k});
        return labels;
    }
    // Too narrow for five: each of the three keeps the label of its own position.
    for (int k : {0, 2, 4})
        labels.push_back({k * spacing, first + k});
    return labels;
}

int LevelMeterWidth(int panelWidth, int imageWidth, int dpi)
{
    // The floor of 1 keeps a width of at least 4 before the cap when the image is nearly as wide
    // as the panel.
    const int width = 4 * std::max(1, (panelWidth - imageWidth) / 4) + dpi / 96;
    return std::min(width, panelWidth);
}
