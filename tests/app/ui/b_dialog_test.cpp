/*
 * Exercises the dialog base class through small subclasses: closing and its lock, the background
 * by colour or bitmap, the new layout for other screen resolutions, and modal runs. Most tests
 * create a window from the sample template and query it directly. The modal ones queue commands
 * beforehand or run a script inside the dialog's event loop, because DoModal does not return until
 * the dialog ends. The last part paints the backgrounds into images and compares single pixels,
 * whose positions depend on the 40 x 30 sample bitmap.
 */
#include "app/ui/b_dialog.h"

#include "app/ui/dialog_background.h"
#include "app/ui/rtf_message_box.h"
#include "modal_script.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_edge.h"
#include "support/key_press.h"
#include "window_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using testsupport::PressKey;

constexpr unsigned kSample = 9101;
constexpr int kBackground = 9010; // 40 x 30, a yellow mark in its top-left corner
constexpr int kName = 1101;

// Sets the base's switches in the constructor, so they hold before Create or DoModal builds the
// window.
class SampleDialog : public CBDialog {
public:
    explicit SampleDialog(bool locked = false, bool rescale = false) : CBDialog(kSample)
    {
        m_closeLocked = locked;
        m_rescaleForDpi = rescale;
    }
};

// Ends its modal run with 5 on command 999, noting whether it was still open.
class ProbeDialog : public SampleDialog {
public:
    using SampleDialog::SampleDialog;
    bool wasOpen = false;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override
    {
        // Other commands take the normal way, so the close lock of the base still applies to them.
        if (id != 999)
            return SampleDialog::OnCommand(id, param);
        // Read before done, which hides the dialog.
        wasOpen = isVisible();
        // The qualified call goes directly to Qt's implementation, so the run can be ended even
        // when the dialog is locked.
        QDialog::done(5);
    }
};

class DialogBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText(); }

    windowtest::LanguageResources m_resources;
};

TEST_F(DialogBase, CloseLockKeepsEnterEscapeAndCloseFromClosing)
{
    // A new dialog for each pair of lock and key, because an unlocked one is closed by the first
    // key.
    for (const bool locked : {true, false}) {
        for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
            SampleDialog dialog(locked);
            ASSERT_TRUE(dialog.Create(kSample));
            dialog.show();
            QWidget* name = dialog.GetDlgItem(kName);
            ASSERT_NE(name, nullptr);
            name->setFocus();
            // The edit does not take Enter or Escape; they reach the dialog.
            PressKey(*name, key);
            EXPECT_EQ(dialog.isVisible(), locked) << "locked " << locked << " key " << key;
            if (!locked) {
                EXPECT_EQ(dialog.result(), key == Qt::Key_Return ? IDOK : IDCANCEL);
            }
        }
    }
    SampleDialog locked(true);
    ASSERT_TRUE(locked.Create(kSample));
    locked.show();
    // QWidget::close returns false when the widget refuses the close event.
    EXPECT_FALSE(locked.close());
    EXPECT_TRUE(locked.isVisible());
}

TEST_F(DialogBase, EscapeInALockedPanelReachesTheWindowAroundIt)
{
    SampleDialog window;
    ASSERT_TRUE(window.Create(kSample));
    SampleDialog panel(true);
    ASSERT_TRUE(panel.Create(kSample));
    // Changing the parent hides a widget, and the Widget flag turns the former window into a
    // child. The panel therefore needs its own show below.
    panel.setParent(&window, Qt::Widget); // embedded, as the side bar's lists are
    window.show();
    panel.show();
    QWidget* name = panel.GetDlgItem(kName);
    ASSERT_NE(name, nullptr);
    name->setFocus();
    PressKey(*name, Qt::Key_Escape);
    // The lock keeps the panel from acting on Escape but does not swallow the key: the unlocked
    // window around it closes as if the key had been its own.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), IDCANCEL);
}

TEST_F(DialogBase, BackgroundColourAndModeSetters)
{
    SampleDialog dialog;
    // The default is reported as a colour but does not count as a solid background until one is
    // set.
    EXPECT_EQ(dialog.GetBackgroundColor(), platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE));
    EXPECT_FALSE(dialog.HasSolidBackground());

    EXPECT_TRUE(dialog.SetBackgroundColor(0x00336699, EDGE_SUNKEN, BF_RECT));
    // The same colour again answers false, although this call leaves out the edge; the next one
    // brings a new colour and answers true.
    EXPECT_FALSE(dialog.SetBackgroundColor(0x00336699));
    // Black has the value 0 and must still count as a colour that was set.
    EXPECT_TRUE(dialog.SetBackgroundColor(0x00000000));
    EXPECT_EQ(dialog.GetBackgroundColor(), 0x00000000u);
    EXPECT_TRUE(dialog.HasSolidBackground());

    EXPECT_EQ(dialog.GetBackgroundMode(), 0);
    dialog.SetBackgroundMode(3);
    EXPECT_EQ(dialog.GetBackgroundMode(), 3);
    // Out-of-range modes are ignored, not clamped: clamping would turn -1 into 0 instead of
    // leaving 3.
    for (const int ignored : {4, -1, 100}) {
        dialog.SetBackgroundMode(ignored);
        EXPECT_EQ(dialog.GetBackgroundMode(), 3) << ignored;
    }
}

TEST_F(DialogBase, BitmapAndColourTakeTurns)
{
    SampleDialog dialog;
    EXPECT_EQ(dialog.SetBackgroundBitmap(kBackground, false), 0);
    EXPECT_EQ(dialog.GetBackgroundBitmap().size(), QSize(40, 30));
    EXPECT_FALSE(dialog.HasSolidBackground());

    dialog.SetBackgroundColor(0x00FF0000);
    EXPECT_TRUE(dialog.HasSolidBackground()); // the colour wins over the loaded bitmap
    // Loading a bitmap again ends the solid colour: whichever was set last is the one in force.
    EXPECT_EQ(dialog.SetBackgroundBitmap(kBackground, false), 0);
    EXPECT_FALSE(dialog.HasSolidBackground());

    // A bitmap that cannot be found answers 1 and also drops the one loaded before.
    EXPECT_EQ(dialog.SetBackgroundBitmap(9999, false), 1);
    EXPECT_TRUE(dialog.GetBackgroundBitmap().isNull());
    EXPECT_EQ(dialog.SetBackgroundBitmap(kBackground, false), 0);
    // -1 asks for no bitmap, so removing it is a success and answers 0, unlike the unknown number
    // above.
    EXPECT_EQ(dialog.SetBackgroundBitmap(-1, false), 0);
    EXPECT_TRUE(dialog.GetBackgroundBitmap().isNull());
}

TEST_F(DialogBase, BitmapSizesFollowTheWindow)
{
    SampleDialog dialog;
    // Before the window exists the bitmap stays as loaded.
    EXPECT_EQ(dialog.SetBackgroundBitmapScaled(kBackground, 2.0f, 2.0f), 0);
    EXPECT_EQ(dialog.GetBackgroundBitmap().size(), QSize(40, 30));

    ASSERT_TRUE(dialog.Create(kSample));
    // With true the bitmap is stretched to the size of the window, so the window has to exist by
    // now.
    EXPECT_EQ(dialog.SetBackgroundBitmap(kBackground, true), 0);
    EXPECT_EQ(dialog.GetBackgroundBitmap().size(), dialog.size());

    // The factors apply to the loaded size, not to the stretched one: 40 x 2 is 80 and 30 x 0.5 is
    // 15.
    EXPECT_EQ(dialog.SetBackgroundBitmapScaled(kBackground, 2.0f, 0.5f), 0);
    EXPECT_EQ(dialog.GetBackgroundBitmap().size(), QSize(80, 15));

    // Factors that give no usable size keep the bitmap as loaded.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Zero, negative, not a number, infinite, and too large: 40 x 1e9 is beyond the range of an
    // int. NaN needs a test of its own in the code, since it compares false with everything.
    const std::pair<float, float> unusable[] = {
        {0.0f, 1.0f}, {1.0f, -2.0f}, {nan, 1.0f}, {1.0f, infinity}, {1e9f, 1.0f}};
    for (const auto& [x, y] : unusable) {
        // An unusable factor is not reported as an error; the result is still 0.
        EXPECT_EQ(dialog.SetBackgroundBitmapScaled(kBackground, x, y), 0) << x << " " << y;
        EXPECT_EQ(dialog.GetBackgroundBitmap().size(), QSize(40, 30)) << x << " " << y;
    }
}

TEST_F(DialogBase, RightToLeftWindowsMirrorTheBitmap)
{
    SampleDialog dialog;
    ASSERT_TRUE(dialog.Create(kSample));
    // Both images are brought to the same format, so their pixel values can be compared directly.
    const QImage original = m_resources.Library().Bitmap(kBackground).convertToFormat(QImage::Format_RGB32);
    // Set before the bitmap is loaded, so the direction is already known when the bitmap is
    // prepared.
    dialog.setLayoutDirection(Qt::RightToLeft);
    ASSERT_EQ(dialog.SetBackgroundBitmap(kBackground, false), 0);
    const QImage mirrored = dialog.GetBackgroundBitmap().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(mirrored.size(), original.size());
    // In a bitmap 40 pixels wide, column x moves to 39 - x, so column 4 is found at 35 while the
    // row stays.
    EXPECT_EQ(mirrored.pixel(39 - 4, 4), original.pixel(4, 4));
    EXPECT_EQ(mirrored.pixel(0, 15), original.pixel(39, 15));
}

TEST_F(DialogBase, TemplateRelayoutAtTheDesignResolution)
{
    // The template says 8 points; on a 120 DPI screen the dialog is made with 13
    // pixels and re-laid out with the 11 of 96 DPI.
    const auto at = [](int dpi) {
        // The inner lambda takes dpi by value, because the source is called after at has returned.
        return [dpi] {
            return std::optional<ScreenDpi>(ScreenDpi{dpi, dpi});
        };
    };
    SampleDialog scaled(false, true);
    scaled.SetScreenDpiSource(at(120));
    ASSERT_TRUE(scaled.Create(kSample));
    EXPECT_TRUE(scaled.Rescaler().IsActive());
    // A negative height means the character height in pixels. 8 points at 96 DPI are 8 x 96 / 72 =
    // 10.67, rounded to 11; at 120 DPI they are 13.33, hence the 13 of the plain dialog below.
    EXPECT_EQ(scaled.Rescaler().FontRecord().lfHeight, -11);
    EXPECT_EQ(scaled.font().pixelSize(), 11);
    // The template measures 200 x 96 dialog units, converted here with the base units of the
    // smaller font.
    EXPECT_EQ(scaled.size(), scaled.Rescaler().BaseUnits().ToPixels(200, 96));

    SampleDialog near(false, true);
    // One dot away from 96 is tolerated; 98 is the first value above it that starts the new
    // layout.
    near.SetScreenDpiSource(at(97));
    ASSERT_TRUE(near.Create(kSample));
    EXPECT_FALSE(near.Rescaler().IsActive());

    SampleDialog off(false, true);
    off.SetScreenDpiSource(at(98));
    ASSERT_TRUE(off.Create(kSample));
    EXPECT_TRUE(off.Rescaler().IsActive());

    // Without the flag nothing is re-laid out.
    SampleDialog plain;
    plain.SetScreenDpiSource(at(120));
    ASSERT_TRUE(plain.Create(kSample));
    EXPECT_FALSE(plain.Rescaler().IsActive());
    EXPECT_EQ(plain.font().pixelSize(), 13);
}

TEST_F(DialogBase, ModalRunsEndByCommandsAndFailWithoutTemplate)
{
    SampleDialog missing;
    EXPECT_FALSE(missing.Create(9999));
    CBDialog noTemplate(9999);
    // -1 tells a run that never started from one that ended with a command.
    EXPECT_EQ(noTemplate.DoModal(), -1);
    EXPECT_EQ(noTemplate.DoModalAnimated(10, AW_BLEND, 10, AW_BLEND), -1);

    SampleDialog dialog;
    // Queued before the run, because DoModal blocks; the command is delivered once the dialog's
    // event loop is running.
    dialog.Handle().PostCommand(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    SampleDialog animated;
    animated.Handle().PostCommand(IDCANCEL);
    EXPECT_EQ(animated.DoModalAnimated(10, AW_BLEND | AW_HIDE, 10, AW_BLEND | AW_ACTIVATE), IDCANCEL);
    EXPECT_TRUE(animated.IsAnimated());
    EXPECT_FALSE(animated.isVisible());

    // Locked, neither command ends the run, nor hides the dialog on the way.
    ProbeDialog lockedAnimated(true);
    // Delivered in the order posted. If one of the first two ended the run, the result would be
    // its own number and not the 5 of command 999.
    lockedAnimated.Handle().PostCommand(IDCANCEL);
    lockedAnimated.Handle().PostCommand(IDOK);
    lockedAnimated.Handle().PostCommand(999);
    EXPECT_EQ(lockedAnimated.DoModalAnimated(10, AW_BLEND, 10, AW_BLEND), 5);
    EXPECT_TRUE(lockedAnimated.wasOpen);
}

TEST_F(DialogBase, ANestedDialogClosedGivesTheActivationBackSoEscapeReachesItsOpener)
{
    // The dialog that opened another one (a dialog or a message box) gets the
    // keyboard again when that one ends, however it ended, and Escape then
    // closes it without a click first.
    struct Inner {
        const char* name;
        std::function<void(QWidget& outer)> run;
    };
    // Builds a script that runs a dialog inside outer and ends it with the given command. The id
    // is copied, since the returned function outlives this call.
    const auto endWith = [](int id) {
        return [id](QWidget& outer) {
            SampleDialog inner;
            // Passing the window flags along keeps the inner dialog a window of its own; setParent
            // with the parent alone would embed it.
            inner.setParent(&outer, inner.windowFlags());
            windowtest::RunModalScript(
                inner, [&] { return inner.DoModal(); },
                [&] { inner.Handle().PostCommand(static_cast<std::uint32_t>(id)); });
        };
    };
    const Inner inners[] = {
        {"dialog cancelled", endWith(IDCANCEL)},
        {"dialog confirmed", endWith(IDOK)},
        {"message box",
         [](QWidget& outer) {
             // The message box blocks its caller, so its closing is queued first and runs in the
             // box's event loop. It waits until the active modal widget is no longer outer, and
             // the comparison keeps it from closing outer if no box ever came.
             QTimer::singleShot(0, &outer, [&outer] {
                 (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() != &outer; }, 10000);
                 if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()); box != &outer)
                     box->done(IDOK);
             });
             RtfMessageBox("Saved.", "Sample", MB_OK);
         }},
    };
    for (const Inner& inner : inners) {
        SampleDialog outer;
        QWidget* activeAfterInner = nullptr;
        bool escapeClosedOuter = false;
        const int outerResult = windowtest::RunModalScript(
            outer, [&] { return outer.DoModal(); },
            [&] {
                // As the operator has it: the opener is the active window.
                outer.activateWindow();
                // A failed ASSERT leaves just this lambda. activeAfterInner then stays null, so
                // the checks after the run fail as well.
                ASSERT_TRUE(QTest::qWaitFor([&] { return outer.isActiveWindow(); }, 10000));
                inner.run(outer);
                // Activation arrives as a window-system event; the bound is for a loaded machine.
                (void)QTest::qWaitFor([&] { return QApplication::activeWindow() != nullptr; }, 2000);
                activeAfterInner = QApplication::activeWindow();
                if (QWidget* const keys = QApplication::activeWindow()) {
                    // The key goes to whichever window is active, not to outer by name. Otherwise
                    // the test would pass even if the activation had been lost.
                    PressKey(*keys, Qt::Key_Escape);
                    escapeClosedOuter = !outer.isVisible();
                }
            });
        EXPECT_EQ(activeAfterInner, &outer) << inner.name;
        EXPECT_TRUE(escapeClosedOuter) << inner.name;
        EXPECT_EQ(outerResult, IDCANCEL) << inner.name;
    }
}

// ---- what a person sees ----

QColor PixelAt(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST_F(DialogBase, ScreenshotsOfEveryBackground)
{
    // The colours of the sample bitmap's mark and frame, which the pixel checks look for.
    const QColor mark(250, 210, 40);
    const QColor border(20, 30, 60);
    struct Shot {
        int mode;
        const char* name;
    };
    const Shot shots[] = {{kBackgroundTiled, "dialog_background_tiled.png"},
                          {kBackgroundCentred, "dialog_background_centred.png"},
                          {kBackgroundStretched, "dialog_background_stretched.png"},
                          {kBackgroundTopLeft, "dialog_background_top_left.png"}};
    for (const Shot& shot : shots) {
        SampleDialog dialog;
        ASSERT_TRUE(dialog.Create(kSample));
        // The single copies are shown three times larger, so they stand out.
        const bool single = shot.mode == kBackgroundCentred || shot.mode == kBackgroundTopLeft;
        // At three times the size the 40 x 30 bitmap covers 120 x 90 pixels, the numbers used for
        // the centred origin below.
        ASSERT_EQ(dialog.SetBackgroundBitmapScaled(kBackground, single ? 3.0f : 1.0f, single ? 3.0f : 1.0f), 0);
        dialog.SetBackgroundMode(shot.mode);
        const QImage image = dialog.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString(windowtest::ScreenshotPath(shot.name))));

        // The mark of the second tile, the first, the stretched frame, the plain
        // window colour right of a single copy.
        switch (shot.mode) {
        case kBackgroundTiled:
            // Tiles repeat every 40 pixels across and 30 down, so (44, 4) and (4, 34) both show
            // pixel (4, 4) of a neighbouring tile.
            EXPECT_EQ(PixelAt(image, 44, 4), mark);
            EXPECT_EQ(PixelAt(image, 4, 34), mark);
            break;
        case kBackgroundCentred: {
            const QPoint origin((image.width() - 120) / 2, (image.height() - 90) / 2);
            EXPECT_EQ(PixelAt(image, origin.x(), origin.y()), border);
            // Ten pixels into the enlarged copy is pixel 3 of the original, inside the mark.
            EXPECT_EQ(PixelAt(image, origin.x() + 10, origin.y() + 10), mark);
            EXPECT_NE(PixelAt(image, 4, 4), mark);
            break;
        }
        case kBackgroundStretched:
            EXPECT_EQ(PixelAt(image, 0, 0), border);
            // The frame in the far corner shows that the bitmap reaches the last pixel of the
            // window.
            EXPECT_EQ(PixelAt(image, image.width() - 1, image.height() - 1), border);
            EXPECT_EQ(PixelAt(image, 20, 12), mark); // the mark, 7.5 times wider
            break;
        case kBackgroundTopLeft:
            EXPECT_EQ(PixelAt(image, 0, 0), border);
            EXPECT_EQ(PixelAt(image, 10, 10), mark);
            // x = 130 lies beyond the 120 pixels of the single copy.
            EXPECT_NE(PixelAt(image, 130, 4), border);
            break;
        }
    }

    SampleDialog solid;
    ASSERT_TRUE(solid.Create(kSample));
    solid.SetBackgroundColor(0x00F0D8B0, EDGE_SUNKEN, BF_RECT); // a light blue
    const QImage image = solid.grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(windowtest::ScreenshotPath("dialog_background_solid.png"))));
    // The colour value holds blue, green and red from high to low, so 0x00F0D8B0 has red B0, green
    // D8 and blue F0.
    EXPECT_EQ(PixelAt(image, 4, 4), QColor(0xB0, 0xD8, 0xF0));
    EXPECT_NE(PixelAt(image, 0, 0), QColor(0xB0, 0xD8, 0xF0)); // the edge
}

} // namespace
