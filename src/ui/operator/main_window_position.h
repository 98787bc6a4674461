#pragma once
// Where the main window stands on the screen, kept in the program's registry
// ("GUI" / "X" and "Y") from one run to the next: written when the window
// closes, taken again when it opens.
#include <QPoint>

#include <optional>

namespace platform {
class Registry;
}

// Writes the position unless the window is minimised or pushed further than
// -9 off the screen; false when nothing was written.
bool SaveMainWindowPosition(platform::Registry& registry, QPoint at);
// The stored position when both values are there and the point lies on one of
// the screens (a screen since taken away leaves the window where the desktop puts it).
std::optional<QPoint> StoredMainWindowPosition(const platform::Registry& registry);
