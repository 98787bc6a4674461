/*
 * Registers a callback that reads the primary screen's logical DPI at the time it is called,
 * rounded to whole numbers (95.6 gives 96), or reports nothing without a screen.
 */
#include "app/ui/screen_dpi.h"

#include "app/dpi_scaler.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

void InstallScreenDpiSource()
{
    SetScreenDpiSource([]() -> std::optional<ScreenDpi> {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return std::nullopt;
        // Logical DPI: Qt already maps device pixels to these units.
        return ScreenDpi{static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
                         static_cast<int>(std::lround(screen->logicalDotsPerInchY()))};
    });
}
