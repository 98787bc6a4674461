/*
 * Moves and centres Qt widgets without calling show, then compares their geometry with a fixed
 * point or the primary screen's work area. Clipping is checked on pixels instead: the paint goes
 * into an image, where the child's area must stay black. The last test compares padded system
 * metrics with sums of the plain ones and registers a window class that can be registered once.
 */
#include "app/ui/window_placement.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, WindowsOffEveryScreenComeBack)
{
    QWidget window;
    window.resize(200, 100);
    window.move(40, 30);
    EnsureWindowOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(40, 30));

    // At (-5000, -5000) the 200 by 100 window ends near -4800 across and -4900 down, far from a
    // screen that starts at the origin.
    window.move(-5000, -5000);
    EnsureWindowOnMonitor(window);
    EXPECT_EQ(window.pos(), QPoint(0, 0));
}

TEST(WindowPlacement, CentresInTheWorkArea)
{
    QWidget window;
    window.resize(200, 100);
    CenterWindowOnMonitor(window, nullptr);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::center() rounds to whole pixels, so two matching centres may still differ by one.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - work.center().x()), 1);
    EXPECT_LE(std::abs(window.frameGeometry().center().y() - work.center().y()), 1);
    EXPECT_EQ(window.size(), QSize(200, 100));
}

TEST(WindowPlacement, ChildClipLeavesTheChildUnpainted)
{
    QWidget parent;
    parent.resize(50, 50);
    QWidget child(&parent);
    child.setGeometry(10, 10, 20, 20);
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ExcludeChildWindowClip(parent, &child, painter);
    // A null child must leave the clip alone: the area excluded just before has to stay excluded.
    ExcludeChildWindowClip(parent, nullptr, painter);
    painter.fillRect(image.rect(), Qt::white);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::black));
}

TEST(WindowPlacement, PaddedMetricsAndTheShadowClass)
{
    EXPECT_EQ(GetSystemMetricPadded(SM_CXFIXEDFRAME),
              GetSystemMetrics(SM_CXPADDEDBORDER) + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(GetSystemMetricPadded(SM_CYCAPTION),
              GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CXPADDEDBORDER) + GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(GetSystemMetricPadded(SM_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

    // This is false if the class was registered earlier in the process, so the result is not
    // asserted by itself.
    const bool first = RegisterShadowDialogClass();
    EXPECT_FALSE(RegisterShadowDialogClass()); // once only
    EXPECT_TRUE(first || IsShadowDialogClassRegistered());
    EXPECT_TRUE(IsShadowDialogClassRegistered());
}

} // namespace
