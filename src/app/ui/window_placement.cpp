/*
 * Places windows on screens, cuts a child out of a painter's clip and answers Windows-style metric
 * queries through Qt. The metrics come from the primary screen, the application style or fixed
 * values, and the padded variant adds frame padding to some of them. A process-wide flag records
 * the shadow dialog class; ApplyShadowDialogClass sets it and adjusts the window's flags.
 */
#include "app/ui/window_placement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QWidget>

void CenterWindowOnMonitor(QWidget& window, const QWidget* reference)
{
    QScreen* screen = reference ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    QRect frame = window.frameGeometry();
    // A work area of 1920 by 1040 at the origin has its centre at 959, 519, so a frame of 800 by
    // 600 starts at 560, 220.
    frame.moveCenter(work.center());
    window.move(frame.topLeft());
}

void EnsureWindowOnMonitor(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Any overlap is enough, even a single pixel; only a window wholly off every screen is
        // moved.
        if (screen->geometry().intersects(frame))
            return;
    }
    window.move(0, 0);
}

void ExcludeChildWindowClip(const QWidget& parent, const QWidget* child, QPainter& painter)
{
    if (!child)
        return;
    const QRect rect(child->mapTo(&parent, QPoint(0, 0)), child->size());
    // An unclipped painter has no region to subtract from, so the parent's rectangle is used. The
    // result stays set, so calls for several children add up.
    const QRegion current = painter.hasClipping() ? painter.clipRegion() : QRegion(parent.rect());
    painter.setClipRegion(current.subtracted(QRegion(rect)));
}

namespace {

QStyle* Style()
{
    return QApplication::style();
}

int Metric(QStyle::PixelMetric metric)
{
    QStyle* style = Style();
    return style ? style->pixelMetric(metric) : 0;
}

// The border of a window frame and the padding the system adds around it.
constexpr int kBorder = 1;
constexpr int kPaddedBorder = 4;

} // namespace

int GetSystemMetrics(int index)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return Metric(QStyle::PM_ScrollBarExtent);
    case SM_CYCAPTION:
        return Metric(QStyle::PM_TitleBarHeight);
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return Metric(QStyle::PM_DefaultFrameWidth) + 1;
    case SM_CXICON:
    case SM_CYICON:
        return Metric(QStyle::PM_LargeIconSize);
    case SM_CYMENU:
        return Metric(QStyle::PM_MenuBarItemSpacing) + QFontMetrics(QApplication::font()).height() + 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return Metric(QStyle::PM_SmallIconSize);
    case SM_CXPADDEDBORDER:
        return kPaddedBorder;
    default:
        return 0;
    }
}

int GetSystemMetricPadded(int index)
{
    switch (index) {
    case SM_CYCAPTION:
        // Adds 9 in all: a style caption of 22 becomes 31.
        return GetSystemMetrics(SM_CYCAPTION) + 2 * kPaddedBorder + kBorder;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        // Gives 5, whatever frame width the style reports.
        return kPaddedBorder + kBorder;
    case SM_CYMENU:
        return GetSystemMetrics(SM_CYMENU) + 2 * kPaddedBorder + kBorder;
    default:
        return GetSystemMetrics(index);
    }
}

namespace {
bool g_shadowClassRegistered = false;
}

bool RegisterShadowDialogClass()
{
    // True is returned only by the first call in the process.
    if (g_shadowClassRegistered)
        return false;
    g_shadowClassRegistered = true;
    return true;
}

bool IsShadowDialogClassRegistered()
{
    return g_shadowClassRegistered;
}

void ApplyShadowDialogClass(QWidget& window)
{
    RegisterShadowDialogClass();
    Qt::WindowFlags flags = window.windowFlags();
    flags &= ~Qt::NoDropShadowWindowHint;
    flags |= Qt::Dialog;
    // Qt hides a visible widget when its window flags change, so call this before the window is
    // shown, or show it again afterwards.
    window.setWindowFlags(flags);
}
