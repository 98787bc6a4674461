/*
 * Stores the window's corner as two registry integers and hands it back only if a present screen
 * still holds it.
 */
#include "ui/operator/main_window_position.h"

#include "platform/registry.h"
#include "ui/operator/main_window_rules.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

constexpr const char* kSection = "GUI";
// Stands for an absent value, since 0 and small negative numbers are real coordinates.
constexpr int kMissing = INT_MIN;

} // namespace

bool SaveMainWindowPosition(platform::Registry& registry, QPoint at)
{
    if (!StoresWindowPosition(at.x(), at.y()))
        return false;
    return registry.WriteInt(kSection, "X", at.x()) && registry.WriteInt(kSection, "Y", at.y());
}

std::optional<QPoint> StoredMainWindowPosition(const platform::Registry& registry)
{
    const QPoint at(registry.GetInt(kSection, "X", kMissing), registry.GetInt(kSection, "Y", kMissing));
    if (at.x() == kMissing || at.y() == kMissing)
        return std::nullopt;
    // Left and top edges are moved out by 9: on a screen starting at 0, x = -9 is accepted and -10
    // is not.
    for (const QScreen* screen : QGuiApplication::screens()) {
        // A position a little off the screen's edge is kept, as it was stored.
        if (screen->availableGeometry().adjusted(-9, -9, 0, 0).contains(at))
            return at;
    }
    return std::nullopt;
}
