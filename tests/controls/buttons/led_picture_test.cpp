// The LED picture control: which state it accepts, blinking and flashing on a
// stepped clock, what its masks let show, and its caption and region.
#include "manual_clock.h"

#include "controls/buttons/led_picture.h"
#include "platform/gui/dialog_controls.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pictures and masks share this size, so their pixels line up. The shapes leave the corner (0, 0)
// white and cover the centre (10, 10), the two points the mask test samples.
constexpr int kSize = 20;

// A disc of the colour on white, as LED pictures are drawn for their masks.
QImage Disc(const QColor& colour)
{
    // This format has no alpha, so the white around the disc is opaque and only a mask can let the
    // background through.
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRect(2, 2, kSize - 4, kSize - 4));
    return image;
}

// Black where the picture shows (the disc, or a square in the middle).
QImage Mask(bool square = false)
{
    QImage mask(kSize, kSize, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    if (square)
        painter.drawRect(QRect(8, 8, 4, 4));
    else
        painter.drawEllipse(QRect(2, 2, kSize - 4, kSize - 4));
    return mask;
}

// The position in the list is the state number: 0 dark green, 1 green, 2 orange, 3 red.
std::vector<QImage> FourStates()
{
    return {Disc(Qt::darkGreen), Disc(Qt::green), Disc(QColor(255, 170, 0)), Disc(Qt::red)};
}

TEST(LedPicture, AcceptsOnlyStatesItHasPicturesFor)
{
    CLed led;
    led.SetPictures({Disc(Qt::darkGreen), Disc(Qt::green), Disc(Qt::red)});
    struct Case {
        int requested, shown;
    };
    // A negative state would index before the pictures: it is refused like one past them.
    const Case cases[] = {{2, 2}, {-1, 2}, {3, 2}, {-100, 2}, {0, 0}, {1, 1}, {1, 1}};
    // The cases run in order on one LED, so a refused request must leave the state of the case
    // before it: -1, 3 and -100 all keep the 2 set first.
    for (const Case& c : cases) {
        led.SetState(c.requested);
        EXPECT_EQ(led.GetState(), c.shown) << c.requested;
    }
}

TEST(LedPicture, OnOffRemembersAnLedThatWasOn)
{
    struct Case {
        int pictures, start;
        bool on;
        int result;
    };
    // Switching on gives 1 from either 0 or 2. Switching off turns 1 into 2, while 0, 2 and 3 stay
    // as they are.
    const Case cases[] = {
        {4, 0, true, 1},  {4, 1, false, 2}, {4, 2, false, 2}, {4, 2, true, 1},
        {4, 0, false, 0}, {4, 3, false, 0}, {2, 1, false, 1}, // no picture for "was on": stays on
    };
    for (const Case& c : cases) {
        CLed led;
        std::vector<QImage> pictures = FourStates();
        // Keeps the first pictures only. With two, the valid states are 0 and 1, so switching off
        // from 1 asks for a state 2 that is refused.
        pictures.resize(static_cast<std::size_t>(c.pictures));
        led.SetPictures(pictures);
        led.SetState(c.start);
        led.SetOnOff(c.on);
        EXPECT_EQ(led.GetState(), c.result) << c.start << " " << c.on;
    }
    CLed led;
    led.SetPictures(FourStates());
    led.SetState(2);
    // Only state 2 goes back to 0; the red state 3 below is left alone.
    led.ResetFromState2();
    EXPECT_EQ(led.GetState(), 0);
    led.SetState(3);
    led.ResetFromState2();
    EXPECT_EQ(led.GetState(), 3);
}

TEST(LedPicture, BlinksBetweenItsPairAndFlashesItsCaption)
{
    testsupport::ManualClock clock;
    CLed led;
    led.SetTimerFactory(clock.TimerFactory());
    led.SetPictures(FourStates());
    led.SetBlinkStates(-1, 3); // refused: a state before the pictures
    led.SetBlinkStates(1, 3);
    led.StartBlink();
    const int expected[] = {1, 3, 1, 3};
    for (int shown : expected) {
        // Stopping 1 ms short of the 500 ms period pins down the moment of the change. The first
        // state of the pair appears at the first tick, not when blinking starts.
        clock.Advance(499);
        const int before = led.GetState();
        clock.Advance(1);
        EXPECT_NE(led.GetState(), before);
        EXPECT_EQ(led.GetState(), shown);
    }
    // The argument is the state to rest in. The 2000 ms that follow would be four more changes if
    // the timer still ran.
    led.StopBlink(0);
    clock.Advance(2000);
    EXPECT_EQ(led.GetState(), 0);
    EXPECT_FALSE(led.IsBlinking());

    led.StartFlash();
    // Flashing begins in its true phase at once, whereas blinking waits a full period before its
    // first change.
    EXPECT_TRUE(led.FlashPhase());
    clock.Advance(500);
    EXPECT_FALSE(led.FlashPhase());
    clock.Advance(500);
    EXPECT_TRUE(led.FlashPhase());
    // Stopped while the phase is true, so the false below comes from stopping and not from a tick.
    led.StopFlash();
    EXPECT_FALSE(led.FlashPhase());
    clock.Advance(1000);
    EXPECT_FALSE(led.FlashPhase());
}

TEST(LedPicture, MasksLetTheBackgroundShowAroundThePicture)
{
    struct Case {
        const char* name;
        bool mask, secondMask, lit, perState;
        int state;
        QRgb corner, centre;
    };
    // A blue found in no picture, so a pixel the mask lets through cannot be taken for the
    // picture's own white.
    const QRgb background = qRgb(0, 0, 160);
    const QRgb white = qRgb(255, 255, 255);
    // In the unlit case the centre turns white because it lies in the black square of the second
    // mask; the corner is white in both masks and keeps the background.
    const Case cases[] = {
        {"no mask: the picture as it is", false, false, true, false, 3, white, qRgb(255, 0, 0)},
        {"mask", true, false, true, false, 3, background, qRgb(255, 0, 0)},
        {"unlit: the second mask merged over", true, true, false, false, 1, background, white},
        {"lit: the second mask unused", true, true, true, false, 1, background, qRgb(0, 255, 0)},
        {"per-state masks: the second for state 1", true, true, true, true, 1, background, qRgb(0, 255, 0)},
    };
    for (const Case& c : cases) {
        QWidget parent;
        CLed led(&parent);
        led.setGeometry(0, 0, kSize, kSize);
        if (c.perState)
            led.SubclassTwoStates(0, Disc(Qt::darkGreen), Disc(Qt::green), Mask(true), Mask(), nullptr);
        else
            led.SetPictures(FourStates(), c.mask ? Mask() : QImage(), c.secondMask ? Mask(true) : QImage());
        // A COLORREF holds blue in its high byte, so 0xA0 gives the 160 of the expected
        // background.
        led.SetBackground(0xA00000); // COLORREF: blue
        led.SetLit(c.lit);
        led.SetState(c.state);
        const QImage picture = led.grab().toImage();
        EXPECT_EQ(picture.pixel(0, 0), c.corner) << c.name;
        EXPECT_EQ(picture.pixel(kSize / 2, kSize / 2), c.centre) << c.name;
    }
}

TEST(LedPicture, CaptionSitsOnTheBottomEdgeAndShapesTheRegion)
{
    QWidget parent;
    CLed led(&parent);
    // Larger than the 20 x 20 picture, so that the region can be seen to leave part of the window
    // out.
    led.setGeometry(0, 0, 60, 40);
    led.SetPictures(FourStates(), Mask());
    led.SetCaption("L1");
    // SetLit returns the previous setting: a new LED is lit, and the second call reports the false
    // just set.
    EXPECT_TRUE(led.SetLit(false));
    EXPECT_FALSE(led.SetLit(true));
    led.grab(); // the caption is measured as it is painted
    const QSize caption = led.CaptionSize();
    ASSERT_GT(caption.width(), 0);
    ASSERT_GT(caption.height(), 0);
    ASSERT_TRUE(led.MakeRegion());
    const QRegion& region = led.Region();
    // The region takes in the whole picture square, even the corner that the mask leaves to the
    // background.
    EXPECT_TRUE(region.contains(QPoint(0, 0)));
    // The caption is centred on the picture's bottom edge, so its lower half hangs below y 20. At
    // a height of 14 this point is (10, 26), still inside; the next one is just past the caption's
    // right end.
    EXPECT_TRUE(region.contains(QPoint(kSize / 2, kSize + caption.height() / 2 - 1)));
    EXPECT_FALSE(region.contains(QPoint(kSize / 2 + caption.width() / 2, kSize + 1)));
    EXPECT_FALSE(region.contains(QPoint(kSize + 5, 5)));
}

TEST(LedPicture, TakesThePlaceOfTheDialogsControl)
{
    // Declared before the LED, which becomes its child below: the LED must be destroyed first, or
    // the dialog would delete an object on the stack.
    QWidget dialog;
    QLabel placeholder(&dialog);
    placeholder.setGeometry(30, 40, 28, 28);
    platform::gui::SetControlId(placeholder, 1201);
    CLed led;
    EXPECT_TRUE(led.SubclassThreeStates(1201, Disc(Qt::darkGreen), Disc(Qt::green), Disc(Qt::red), Mask(), &dialog));
    EXPECT_EQ(led.parentWidget(), &dialog);
    // The LED takes the placeholder's 28 x 28 place, not the size of its pictures.
    EXPECT_EQ(led.geometry(), QRect(30, 40, 28, 28));
    EXPECT_EQ(platform::gui::FindControl(dialog, 1201), &led);
    EXPECT_TRUE(placeholder.isHidden());
    EXPECT_EQ(led.GetPictureCount(), 3);
    // The point is in the dialog's coordinates: (5, 5) would be inside the LED if counted from its
    // own corner.
    EXPECT_TRUE(led.HitTest(QPoint(35, 45)));
    EXPECT_FALSE(led.HitTest(QPoint(5, 5)));

    CLed other;
    // No control has this id, so the call reports false, but the picture is taken all the same.
    EXPECT_FALSE(other.SubclassOneState(999, Disc(Qt::green), Mask(), &dialog));
    EXPECT_EQ(other.GetPictureCount(), 1);
}

} // namespace
