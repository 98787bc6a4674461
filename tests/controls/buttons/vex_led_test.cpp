/*
 * Renders LED-style buttons off screen and compares the pixel at their centre with the colour of
 * the strip image that ought to be showing. Each strip image has a colour of its own, so a pixel
 * tells which index was drawn. The tests load the strip first, then assign indices, then change
 * state, and read the result both from the control and from the picture. Blinking runs on a
 * hand-driven clock, so no test waits for real time.
 */
#include "button_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/vex_led.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::StripColour;

constexpr int kCell = 20;

template <typename Led>
void LoadLedImages(Led& led)
{
    // ASSERT_TRUE returns from this helper only, so after a failed load the calling test still
    // runs on.
    ASSERT_TRUE(led.LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(6), kCell, kCell),
                                   testsupport::BorderMask(6, kCell, kCell), kCell, kCell, 0xFFFFFF));
    // At exactly one cell in size, the centre pixel read by ShownColour falls inside the image.
    led.resize(kCell, kCell);
}

QColor ShownColour(QWidget& led)
{
    const QImage picture = led.grab().toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

TEST(VexLed, StatesShowTheirSlots)
{
    QWidget dialog;
    CVexLed led(&dialog);
    LoadLedImages(led);
    // The third, fifth and sixth arguments are the checked, disabled and third-state images, here
    // 2, 4 and 3. They are out of step with the state numbers, so a mix-up of state and index
    // shows. State 7 is out of range and falls back to image 0.
    led.SetImageIndices(0, 1, 2, -1, 4, 3);
    struct Case {
        int state;
        int image;
    };
    // 1 the checked image, 2 the third-state image, 3 the disabled image.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{7, 0}}) {
        SCOPED_TRACE(c.state);
        // With remembering on, an off state that follows an on state could show the third state
        // instead.
        led.SetRemember(false);
        led.SetState(c.state);
        EXPECT_EQ(led.CurrentImageIndex(), c.image);
        EXPECT_EQ(ShownColour(led), StripColour(c.image));
    }
    // Pressing an LED changes nothing.
    led.SetState(0);
    led.setDown(true);
    EXPECT_EQ(led.CurrentImageIndex(), 0);
    EXPECT_FALSE(led.IsPushed());
}

TEST(VexLed, RemembersThatItWasOn)
{
    QWidget dialog;
    CVexLed led(&dialog);
    LoadLedImages(led);
    led.SetImageIndices(0, 1, 2, -1, 4, 3);
    led.SetOn(true);
    EXPECT_EQ(ShownColour(led), StripColour(2));
    led.SetOn(false);
    EXPECT_EQ(led.ShownState(), 2);
    EXPECT_EQ(ShownColour(led), StripColour(3));
    // Resetting the memory is enough to go from image 3 back to image 0, with no new state set.
    led.ResetMemory();
    EXPECT_EQ(ShownColour(led), StripColour(0));
    led.SetState(0);
    EXPECT_EQ(ShownColour(led), StripColour(0));

    // Without a third-state image there is nothing to remember with.
    led.SetImageIndices(0, 1, 2, -1, 4, -1);
    led.SetOn(true);
    led.SetOn(false);
    EXPECT_EQ(led.ShownState(), 0);

    // The copy takes the remember flag too.
    CVexLed copy(&dialog);
    led.SetRemember(false);
    ASSERT_TRUE(copy.CopyAppearance(&led));
    EXPECT_FALSE(copy.Remember());
    EXPECT_EQ(copy.ImageList(), led.ImageList());
}

TEST(VexMultiLed, ShowsOneImageInEveryState)
{
    testsupport::ManualClock clock;
    QWidget dialog;
    CVexMultiLed led(&dialog);
    // The factory goes in before StartBlink so that the blink timer runs on the manual clock.
    led.SetTimerFactory(clock.TimerFactory());
    LoadLedImages(led);
    led.SetImageIndex(3, -1);
    EXPECT_EQ(led.ImageIndex(), 3);
    EXPECT_EQ(ShownColour(led), StripColour(3));
    led.setDown(true);
    EXPECT_EQ(ShownColour(led), StripColour(3));
    led.setDown(false);
    led.setEnabled(false);
    EXPECT_EQ(ShownColour(led), StripColour(3));
    led.setEnabled(true);
    led.StartBlink(500, 500);
    // 550 ms lies past the first switch at 500 and short of the next at 1000, so exactly one phase
    // change has happened. The second advance reaches 1100 and ends the blink phase.
    clock.Advance(550);
    ASSERT_TRUE(led.BlinkPhase());
    EXPECT_EQ(ShownColour(led), StripColour(3));

    // With a blink index the blink phase shows it.
    led.SetImageIndex(1, 5);
    EXPECT_EQ(ShownColour(led), StripColour(5));
    clock.Advance(550);
    EXPECT_EQ(ShownColour(led), StripColour(1));
}

} // namespace
