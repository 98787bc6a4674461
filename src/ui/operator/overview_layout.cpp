/*
 * Works out the overview's geometry and texts as plain values. The settings read from the store go
 * into LayOutSlots, which gives the used slots running positions and cuts these into pages.
 * IsOnPage and PageHealthImage divide by the same rule, so they need positions and page size from
 * one and the same layout. TargetWindowSize and TileArea lead from the resolution setting and the
 * work area to the space left for tiles.
 */
#include "ui/operator/overview_layout.h"

#include "app/local_settings.h"
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "platform/gui/dpi_scaler.h"

#include <algorithm>

namespace {

std::string SlotSection(int slot)
{
    return platform::Format("Interfaces\\%d", slot);
}

struct ResolutionSize {
    int resolution;
    PixelSize size;
};

constexpr ResolutionSize kResolutions[] = {
    {1, {800, 600}},  {2, {1024, 600}},  {3, {1024, 768}},  {4, {1280, 768}},  {5, {1280, 1024}},
    {6, {1600, 900}}, {7, {1600, 1200}}, {8, {1680, 1050}}, {9, {1920, 1080}},
};
constexpr PixelSize kDefaultWindowSize{1024, 768};

} // namespace

OverviewSettings ReadOverviewSettings(CProfileStorage& settings)
{
    OverviewSettings result;
    bool anyUsed = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        result.used[static_cast<std::size_t>(slot)] = settings.GetInt(SlotSection(slot), "Used", 0) != 0;
        anyUsed = anyUsed || result.used[static_cast<std::size_t>(slot)];
    }
    if (!anyUsed) {
        // Defaults, no change of the operator's: never put over a data file
        // that is read only later.
        settings.FillDefault(SlotSection(0), "Used", 1);
        settings.FillDefault(SlotSection(0), "InterfaceType", 1);
        // A data file kept unread is no place for a default: the operator has
        // changed nothing, so nothing is asked nor counted as unsaved. Nor is
        // it looked at again here: a file readable by now would be read whole
        // and rewritten whole for this one default; the next save merges it.
        if (!settings.KeptUnreadSinceLoad())
            settings.Save(true);
        // The array was filled before the default was set, so slot 0 is marked here as well;
        // otherwise this first layout would have no tile.
        result.used[0] = true;
    }
    result.hideUnusedUnits = settings.GetInt("GUI", "HideUnusedUnits", 1) != 0;
    result.columnCount = settings.GetInt("GUI", "ColumnCount", kTileColumnsDefault);
    result.lineCount = settings.GetInt("GUI", "LineCount", 3);
    // The keys count from 1, the array from 0: "LabelPage1" is the label of page 0.
    for (int page = 0; page < kSlotCount; ++page)
        result.pageLabels[static_cast<std::size_t>(page)] =
            settings.GetString("GUI", platform::Format("LabelPage%d", page + 1), "");
    return result;
}

std::string PageTabText(const OverviewSettings& settings, int page)
{
    if (page >= 0 && page < kSlotCount && !settings.pageLabels[static_cast<std::size_t>(page)].empty())
        return settings.pageLabels[static_cast<std::size_t>(page)];
    return platform::Format("Page %d", page + 1);
}

OverviewLayout LayOutSlots(const OverviewSettings& settings)
{
    OverviewLayout layout;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (settings.used[static_cast<std::size_t>(slot)]) {
            ++layout.usedCount;
            layout.lastUsed = slot;
        }
    }
    layout.columns = std::max(1, settings.columnCount);
    layout.lines = std::max(1, settings.lineCount);
    layout.pageSize = layout.columns * layout.lines;
    // With slots 0, 2 and 5 used this is 3 when unused units are hidden, else 6, because slots 1,
    // 3 and 4 then keep their gaps.
    layout.totalPlaces = settings.hideUnusedUnits ? layout.usedCount : layout.lastUsed + 1;
    // Both forms ask whether the places exceed one page. With three places a page and unused units
    // shown, a last used slot 2 needs no tabs, while slot 3 does.
    layout.tabsShown =
        settings.hideUnusedUnits ? layout.pageSize < layout.usedCount : layout.pageSize <= layout.lastUsed;

    int position = 0;
    int column = 0;
    int row = 0;
    bool checker = false;
    int countOnPage = 0;
    int page = 0;
    const auto addTab = [&](int p) {
        if (layout.tabsShown)
            layout.tabs.push_back({p, PageTabText(settings, p)});
    };
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const bool used = settings.used[static_cast<std::size_t>(slot)];
        if (used) {
            layout.tiles.push_back({slot, position, checker, position <= layout.pageSize - 1});
            if (layout.selected < 0)
                layout.selected = slot;
        } else if (settings.hideUnusedUnits) {
            // Skipping the rest of the loop keeps position, checker and page count as they are, so
            // the next used slot closes up. A shown unused slot moves them on although it gets no
            // tile.
            continue; // takes no place
        }
        ++position;
        checker = !checker;
        if (++column == layout.columns) {
            ++row;
            column = 0;
            // Each row starts with the opposite of the row before. In two columns the rows read
            // false, true and then true, false; toggling alone would start every row with false
            // and give vertical stripes.
            checker = row % 2 == 1;
        }
        // A page's tab is added when the first place after it is counted. With three places a
        // page, the fourth place adds the tab of page 0 and is itself number 1 on page 1.
        if (++countOnPage > layout.pageSize) {
            addTab(page);
            ++page;
            countOnPage = 1;
        }
    }
    // The last page has no following place to close it, so its tab is added here.
    addTab(page);
    return layout;
}

bool IsOnPage(int position, int page, int pageSize)
{
    // Both ends belong to the page: with pageSize 3, page 1 holds positions 3 to 5.
    return position >= pageSize * page && position <= pageSize * page + pageSize - 1;
}

namespace {

// A DPI the screen did not tell (0) leaves the side as it is: scaled by 0 the
// main window would have no size at all.
int ScaledSide(int pixels, int dpi)
{
    // Only a DPI below 96 makes a difference: 1920 pixels at 72 DPI give 1440, while at 120 DPI
    // the scaled 2400 loses against the 1920.
    return dpi > 0 ? std::min(pixels, MulDiv(pixels, dpi, 96)) : pixels;
}

} // namespace

PixelSize LayoutWorkArea(PixelSize pixels, int dpiX, int dpiY)
{
    return {ScaledSide(pixels.width, dpiX), ScaledSide(pixels.height, dpiY)};
}

PixelSize CustomWindowSize(PixelSize stored)
{
    return {std::clamp(stored.width, kCustomWidthMin, kCustomWidthMax),
            std::clamp(stored.height, kCustomHeightMin, kCustomHeightMax)};
}

PixelSize TargetWindowSize(int resolution, PixelSize custom, PixelSize workArea)
{
    // The custom size is returned before the limit below, so it may be larger than the work area.
    if (resolution == 0)
        return CustomWindowSize(custom);
    // Stays in force when the loop finds no entry for the resolution number.
    PixelSize size = kDefaultWindowSize;
    for (const ResolutionSize& entry : kResolutions) {
        if (entry.resolution == resolution)
            size = entry.size;
    }
    // Each side is limited on its own, so the proportions may change: 1600 x 1200 in a work area
    // of 1920 x 1040 becomes 1600 x 1040.
    return {std::min(size.width, workArea.width), std::min(size.height, workArea.height)};
}

PixelSize TileArea(PixelSize target, const WindowFrame& frame, int reservedWidth, bool tabsShown, int tabHeight)
{
    // The frame counts on both sides, caption and menu once. A target width of 1024 with a frame
    // of 8 and 200 reserved leaves 808.
    PixelSize area{target.width - 2 * frame.frameWidth - reservedWidth,
                   target.height - 2 * frame.frameHeight - frame.captionHeight - frame.menuHeight};
    if (tabsShown)
        area.height -= tabHeight;
    return area;
}

int PageHealthImage(const std::vector<SlotHealth>& slots, int page, int pageSize)
{
    bool warning = false;
    for (const SlotHealth& slot : slots) {
        if (!IsOnPage(slot.position, page, pageSize))
            continue;
        // Nothing outranks image 1, so the search ends here. A milder alarm is only remembered,
        // since a later slot of the page may still be worse.
        if (!slot.connectedAndSynchronised || slot.alarmBesidesAudioAndClock)
            return 1;
        warning = warning || slot.anyAlarm;
    }
    return warning ? 2 : 0;
}

std::string SlotCaption(int slot, bool usedWithWindow, const std::string& sipAccount, const std::string& systemName)
{
    if (usedWithWindow && slot >= 0 && slot < kSlotCount) {
        // A unit without a SIP account shows no empty field between the colons.
        if (sipAccount.empty())
            return platform::Format("%02d : %s", slot + 1, systemName);
        return platform::Format("%02d : %s : %s", slot + 1, sipAccount, systemName);
    }
    // Also counted from 1 but without the leading zero: slot 4 reads "System 5" here and "05" in
    // the captions above.
    return platform::Format("System %d", slot + 1);
}

bool ConfigurationAllowsHdCalls(int lineInterfaceType, unsigned configurationFlags)
{
    constexpr unsigned kHdCallFlag = 0x40;
    // Type 1 lies between the accepted numbers but is left out, hence the separate test for 0.
    const bool isdn = lineInterfaceType == 0 || (lineInterfaceType >= 2 && lineInterfaceType <= 5);
    return isdn && (configurationFlags & kHdCallFlag) != 0;
}

bool OpensWithoutWaiting(int interfaceType)
{
    return interfaceType == CCommInterface::kUdp || interfaceType == CCommInterface::kTcp;
}
