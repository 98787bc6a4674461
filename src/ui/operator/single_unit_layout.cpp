// The single-unit main window's placement rules.
#include "ui/operator/single_unit_layout.h"

#include "app/profile_storage.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "ui/operator/overview_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLineCount = 6;
constexpr int kCentreThreshold = 50;
constexpr int kOffScreen = -2000;
constexpr int kNarrowCustomWidth = 969;

} // namespace

QRect SingleUnitClientRect(int mode, QSize custom, const QRect& workArea, const QRect& primaryScreen,
                           const SingleUnitFrame& frame)
{
    // With a border of 4 and a padding of 4 the sides take 16. A work area of 1920 x 1040 and a
    // caption of 23 then leave 1904 x 1001.
    const int sides = 2 * (frame.border + frame.paddedBorder);
    const QSize usable(std::max(0, workArea.width() - sides), std::max(0, workArea.height() - sides - frame.caption));
    if (mode == kLayoutWorkArea)
        return {workArea.topLeft(), usable};
    if (mode == kLayoutCustom) {
        const PixelSize size = CustomWindowSize({custom.width(), custom.height()});
        return {QPoint(), QSize(size.width, size.height)};
    }
    if (mode >= 1 && mode <= 9) {
        // The live window's table of screen sizes, limited to what the work area holds.
        const PixelSize size =
            TargetWindowSize(mode, {custom.width(), custom.height()}, {usable.width(), usable.height()});
        return {QPoint(), QSize(size.width, size.height)};
    }
    return {QPoint(), primaryScreen.size()};
}

unsigned CommandBarTemplate(bool windowHasMenu, int mode, int clientWidth)
{
    if (mode == kLayoutCustom && clientWidth <= kNarrowCustomWidth)
        return 918;
    return windowHasMenu ? 907 : 917;
}

StudioRange SingleUnitLineRange(bool synchronised, const StationFacts& facts)
{
    const StudioRange all{0, kLineCount};
    if (!synchronised || IsStationInStudio2(facts, kOwnClient))
        return all;
    const StudioRange range = IsOwnClientInStudio2(facts) ? facts.studio2 : facts.studio1;
    // Checked before the subtraction below, which therefore leaves at least one line.
    if (range.firstLine >= kLineCount || range.lineCount == 0)
        return all;
    return {range.firstLine, static_cast<std::uint8_t>(std::min<int>(range.lineCount, kLineCount - range.firstLine))};
}

std::vector<QRect> StackLinePanels(int x, int top, int width, int freeHeight, int count, int maxHeight)
{
    std::vector<QRect> panels;
    if (count <= 0)
        return panels;
    // Whole pixels only: 500 for 6 panels gives 83 each and leaves 2 unused at the bottom. The
    // count was checked above, so this never divides by zero.
    int height = std::max(0, freeHeight) / count;
    if (maxHeight > 0)
        height = std::min(height, maxHeight);
    for (int k = 0; k < count; ++k)
        panels.emplace_back(x, top + k * height, width, height);
    return panels;
}

bool CentresAfterResize(QSize oldSize, QSize newSize, bool initialising, bool fixedPosition, int mode)
{
    if (initialising || fixedPosition || mode == kLayoutWorkArea)
        return false;
    // A change in one direction is enough, and exactly 50 does not count: 800 to 850 stays, 800 to
    // 851 centres.
    return std::abs(oldSize.width() - newSize.width()) > kCentreThreshold ||
           std::abs(oldSize.height() - newSize.height()) > kCentreThreshold;
}

PositionKeys RememberedPositionKeys(int instance)
{
    // Instances below 2 share the plain keys; instance 3 uses "PosX-3" and "PosY-3".
    if (instance >= 2)
        return {platform::Format("PosX-%d", instance), platform::Format("PosY-%d", instance)};
    return {"PosX", "PosY"};
}

PositionKeys FixedPositionKeys()
{
    return {"FixedWndPosX", "FixedWndPosY"};
}

std::optional<QPoint> StoredWindowPosition(const CProfileStorage& settings, const platform::Registry& registry)
{
    QPoint at;
    // The remembered position wins when both options are on. A coordinate that is not stored reads
    // as 0.
    if (settings.GetInt("GUI", "RememberLastWndPos", 0) != 0) {
        // The last position is this PC's own: it lives in the program's registry file.
        const PositionKeys keys = RememberedPositionKeys(settings.instance);
        at = QPoint(registry.GetInt("GUI", keys.x, 0), registry.GetInt("GUI", keys.y, 0));
    } else if (settings.GetInt("GUI", "FixedWndPos", 0) != 0) {
        const PositionKeys keys = FixedPositionKeys();
        at = QPoint(settings.GetInt("GUI", keys.x, 0), settings.GetInt("GUI", keys.y, 0));
    } else {
        return std::nullopt;
    }
    // Both coordinates must be that low: (-2500, 100) can be a real place on a screen to the left
    // and is kept.
    if (at.x() < kOffScreen && at.y() < kOffScreen)
        at = QPoint(0, 0);
    return at;
}

// Turns "800;450" into (800, 450). Text after either number is ignored.
std::optional<QPoint> ParseCentrePoint(const std::string& text)
{
    const std::size_t split = text.find(';');
    if (split == std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const long x = std::strtol(text.c_str(), &end, 10);
    // strtol returns 0 both for "0" and for text without a number; only an end pointer that has
    // not moved tells them apart. So ";450" and "800;" give no point.
    if (end == text.c_str())
        return std::nullopt;
    const char* yStart = text.c_str() + split + 1;
    const long y = std::strtol(yStart, &end, 10);
    if (end == yStart)
        return std::nullopt;
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}
