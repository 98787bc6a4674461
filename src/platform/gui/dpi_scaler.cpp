/*
 * Converts lengths between 96 DPI and the screen's DPI, asking the screen at most once per scaler.
 * The scaling methods call Init first, so a default-built scaler reads its source on first use,
 * while ScreenDpiScaler returns one that has already read it. MulDiv does the arithmetic for both
 * directions, so they share its rounding and its -1 result.
 */
#include "platform/gui/dpi_scaler.h"

#include <climits>
#include <cstdint>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

std::optional<ScreenDpi> PrimaryScreenDpi()
{
    // primaryScreen needs a GUI application; a plain QCoreApplication fails this cast just as a
    // null instance does.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // Logical DPI: Qt already maps device pixels to these units.
    return ScreenDpi{static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
                     static_cast<int>(std::lround(screen->logicalDotsPerInchY()))};
}

CDpiScaler ScreenDpiScaler(const ScreenDpiSource& source)
{
    CDpiScaler dpi(source);
    dpi.Init();
    return dpi;
}

int MulDiv(int n, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(n) * numerator;
    const std::int64_t half = denominator / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product);
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    // Half the divisor is added to the magnitude before the truncating division, and the sign
    // comes back afterwards: 5 * 144 / 96 is (720 + 48) / 96 = 8, and -5 gives -8.
    const std::int64_t rounded = (magnitude + (half < 0 ? -half : half)) / divisor;
    const std::int64_t result = negative ? -rounded : rounded;
    if (result > INT_MAX || result < INT_MIN)
        return -1;
    return static_cast<int>(result);
}

void CDpiScaler::Init()
{
    if (m_initialised)
        return;
    if (const auto dpi = m_source ? m_source() : std::nullopt) {
        m_dpiX = dpi->x;
        m_dpiY = dpi->y;
    }
    m_initialised = true;
}

int CDpiScaler::ScaleX(int n)
{
    Init();
    return MulDiv(n, m_dpiX, 96);
}

int CDpiScaler::ScaleY(int n)
{
    Init();
    return MulDiv(n, m_dpiY, 96);
}

int CDpiScaler::UnscaleY(int n)
{
    Init();
    return MulDiv(n, 96, m_dpiY);
}
