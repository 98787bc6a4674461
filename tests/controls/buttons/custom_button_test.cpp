// The custom-drawn button family as an operator uses it: clicks on check boxes
// and radio groups, press-and-hold on a stepped clock, the text fitted into the
// button, the image shown for each state and the image sets.
#include "button_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/caption_text.h"
#include "controls/buttons/custom_text_button.h"
#include "controls/buttons/image_list.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/style_flags.h"
#include "platform/window.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using platform::gui::BS_3STATE;
using platform::gui::BS_AUTO3STATE;
using platform::gui::BS_AUTOCHECKBOX;
using platform::gui::BS_AUTORADIOBUTTON;
using platform::gui::BS_CHECKBOX;
using platform::gui::BS_PUSHBUTTON;
using platform::gui::BS_RADIOBUTTON;
using platform::gui::WS_GROUP;

// The size of the buttons and also of one frame in their colour strips. The click positions below
// are worked out from it as well.
constexpr int kWidth = 60;
constexpr int kHeight = 30;
constexpr unsigned kHoldCommand = 40120;

// A dialog stand-in that receives commands the way dialogs do.
class CommandPanel : public QWidget, public platform::Window {
public:
    // Wide enough for the five columns AddButton is asked for: column 4 starts at 10 + 4 * 70 =
    // 290 and ends at 350.
    CommandPanel() { resize(400, 200); }
    std::vector<std::uint32_t> commands;

protected:
    // Keeps the command ids in order of arrival and ignores the second argument. Clicks are
    // counted separately, through the clicked() signal.
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

// Makes a button with six plain colour frames, enough for the image indices 0 to 5 used in these
// tests. The parent owns the button. A failed load is reported but does not stop the test, since a
// function returning a value cannot use ASSERT.
CCustomBmpButtonWithText* AddButton(QWidget& parent, std::uint32_t style, int column = 0)
{
    auto* button = new CCustomBmpButtonWithText(&parent);
    button->setGeometry(10 + column * (kWidth + 10), 10, kWidth, kHeight);
    EXPECT_TRUE(button->LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(6), kWidth, kHeight),
                                       QImage(), kWidth, kHeight, 0));
    button->SetButtonStyle(style);
    return button;
}

// Presses and releases at the centre, (30, 15), by sending the events straight to the button, so
// it does not matter whether another widget lies over it.
void ClickAt(QWidget& button)
{
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(kWidth / 2, kHeight / 2));
}

// The length of the list of checks also sets the number of clicks. Check boxes and 3-state buttons
// cycle whether they are automatic or not; among radio buttons, just the automatic kind checks
// itself.
TEST(CustomButton, ClicksCycleTheCheckStateByKind)
{
    struct Case {
        const char* kind;
        std::uint32_t style;
        std::vector<int> checks; // after each click
    };
    const Case cases[] = {
        {"3-state", BS_3STATE, {1, 2, 0, 1}},
        {"automatic 3-state", BS_AUTO3STATE, {1, 2, 0, 1}},
        {"check box", BS_CHECKBOX, {1, 0, 1}},
        {"automatic check box", BS_AUTOCHECKBOX, {1, 0, 1}},
        {"push button", BS_PUSHBUTTON, {0, 0}},
        {"radio button, not automatic", BS_RADIOBUTTON, {0, 0}},
        {"automatic radio button", BS_AUTORADIOBUTTON, {1, 1}},
    };
    for (const Case& c : cases) {
        // A new panel and button for each case, so no check state carries over.
        CommandPanel panel;
        CCustomBmpButtonWithText* button = AddButton(panel, c.style);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        panel.show();
        for (std::size_t i = 0; i < c.checks.size(); ++i) {
            ClickAt(*button);
            EXPECT_EQ(button->GetCheck(), c.checks[i]) << c.kind << " click " << i + 1;
            // The release has to clear the pushed bit, whatever the kind of button.
            EXPECT_EQ(button->GetState() & CCustomButton::BST_PUSHED, 0u) << c.kind;
        }
        // clicked() comes once per click even where the check state does not change, as with the
        // push button.
        EXPECT_EQ(clicks, static_cast<int>(c.checks.size())) << c.kind;
    }
}

TEST(CustomButton, SetCheckAndStateWords)
{
    CommandPanel panel;
    CCustomBmpButtonWithText* box = AddButton(panel, BS_AUTO3STATE, 0);
    CCustomBmpButtonWithText* push = AddButton(panel, BS_PUSHBUTTON, 1);
    box->SetCheck(2);
    EXPECT_EQ(box->GetCheck(), 2);
    // A value outside 0 to 2 counts as plain checked: 7 becomes 1 and is not cut down to 2.
    box->SetCheck(7);
    EXPECT_EQ(box->GetCheck(), 1);
    box->SetCheck(0);
    EXPECT_EQ(box->GetCheck(), 0);
    push->SetCheck(1); // a push button cannot be checked
    EXPECT_EQ(push->GetCheck(), 0);
    // SetState takes the state bits as they are. The checked bit stays on a push button here,
    // although SetCheck has just refused to set it.
    push->SetState(CCustomButton::BST_CHECKED | CCustomButton::BST_FOCUS);
    EXPECT_EQ(push->GetState(), CCustomButton::BST_CHECKED | CCustomButton::BST_FOCUS);
}

// Runs each press on the stepped clock in two parts, so that the time just before the delay can be
// checked apart from what happens after it. A hold ends in a command to the parent or in a click,
// never in both.
TEST(CustomButton, PressAndHold)
{
    struct Case {
        const char* name;
        bool pressAndHold;
        // A value of 0 means there is no hold command; the timer then clicks the button instead.
        unsigned holdCommand;
        std::uint32_t heldFor;
        std::vector<std::uint32_t> commands; // sent to the parent
        int clicks;                          // clicked(): the control's own id
    };
    const Case cases[] = {
        {"held past the delay: one hold command, none on release", true, kHoldCommand, 2500, {kHoldCommand}, 0},
        {"let go early: a plain click", true, kHoldCommand, 500, {}, 1},
        {"no hold command, held: the timer clicks", true, 0, 2500, {}, 1},
        {"no hold command, let go early: nothing", true, 0, 500, {}, 0},
        {"no press-and-hold: the release clicks", false, 0, 2500, {}, 1},
    };
    for (const Case& c : cases) {
        testsupport::ManualClock clock;
        CommandPanel panel;
        CCustomBmpButtonWithText* button = AddButton(panel, BS_PUSHBUTTON);
        // Set before the press, so that the hold timer is made on the stepped clock.
        button->SetTimerFactory(clock.TimerFactory());
        button->SetPressAndHold(c.pressAndHold, c.holdCommand);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        panel.show();
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The button goes down at the press itself, whether or not press-and-hold is on.
        EXPECT_NE(button->GetState() & CCustomButton::BST_PUSHED, 0u) << c.name;
        // A hold of 2500 is split into 1999 and 501, and one of 500 into 500 and 0. Nothing may
        // have been sent after the first part, so the delay has to end after 1999 and by 2500.
        const std::uint32_t beforeDelay = std::min<std::uint32_t>(c.heldFor, 1999);
        clock.Advance(beforeDelay);
        EXPECT_TRUE(panel.commands.empty()) << c.name << ": not before the delay";
        EXPECT_EQ(clicks, 0) << c.name << ": not before the delay";
        clock.Advance(c.heldFor - beforeDelay);
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // Runs well past the delay after the release: a timer left running would show up as an
        // extra command or click.
        clock.Advance(5000);
        EXPECT_EQ(panel.commands, c.commands) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

// A press that ends otherwise than by its release (the program sets the check,
// the focus goes) does not click later from the hold timer.
TEST(CustomButton, PressEndedBeforeTheDelayDoesNotClickLater)
{
    testsupport::ManualClock clock;
    CommandPanel panel;
    CCustomBmpButtonWithText* button = AddButton(panel, BS_PUSHBUTTON);
    button->SetTimerFactory(clock.TimerFactory());
    button->SetPressAndHold(true, kHoldCommand);
    panel.show();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    clock.Advance(1000);
    // The check is 0 already and a push button cannot be checked, yet the call still ends the
    // press and clears the pushed bit.
    button->SetCheck(0);
    EXPECT_EQ(button->GetState() & CCustomButton::BST_PUSHED, 0u);
    // Takes the clock to 4000 after the press, well past the hold delay. A timer still running
    // would have sent kHoldCommand to the panel by now.
    clock.Advance(3000);
    EXPECT_TRUE(panel.commands.empty());
}

// The press stays with the button while the pointer is away: the pushed look goes and comes back
// with the pointer, and the place of the release decides whether it counts as a click.
TEST(CustomButton, PushedOnlyWhileThePointerIsInside)
{
    CommandPanel panel;
    CCustomBmpButtonWithText* button = AddButton(panel, BS_AUTOCHECKBOX);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    panel.show();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // 20 pixels beyond the right edge, with the left button still down.
    QTest::mouseMove(button, QPoint(kWidth + 20, 5));
    EXPECT_EQ(button->GetState() & CCustomButton::BST_PUSHED, 0u);
    QTest::mouseMove(button, QPoint(10, 10));
    EXPECT_NE(button->GetState() & CCustomButton::BST_PUSHED, 0u);
    QTest::mouseMove(button, QPoint(kWidth + 20, 5));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(kWidth + 20, 5));
    // Released outside, the press is dropped: no signal, and the check box keeps its state.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->GetCheck(), 0);
}

// A group runs in order of creation from one WS_GROUP button to just before the next. Here it
// holds a, b, plain, box and c, while other starts a new one. The click has to clear the radio
// buttons on both sides of it and pass over the check box.
TEST(CustomButton, AutomaticRadioButtonsUncheckTheirGroup)
{
    CommandPanel panel;
    CCustomBmpButtonWithText* a = AddButton(panel, BS_AUTORADIOBUTTON | WS_GROUP, 0);
    CCustomBmpButtonWithText* b = AddButton(panel, BS_AUTORADIOBUTTON, 1);
    auto* plain = new QRadioButton(&panel);
    // Keeps Qt from unchecking this button by itself, so the unchecking seen later can only come
    // from the custom button's own group handling.
    plain->setAutoExclusive(false);
    plain->setChecked(true);
    CCustomBmpButtonWithText* box = AddButton(panel, BS_AUTO3STATE, 2);
    CCustomBmpButtonWithText* c = AddButton(panel, BS_AUTORADIOBUTTON, 3);
    CCustomBmpButtonWithText* other = AddButton(panel, BS_AUTORADIOBUTTON | WS_GROUP, 4);
    // Checks one member before b and one after it, so the click on b has something to clear in
    // both directions.
    a->SetCheck(1);
    c->SetCheck(1);
    other->SetCheck(1);
    box->SetCheck(1);
    panel.show();

    ClickAt(*b);
    EXPECT_EQ(a->GetCheck(), 0);
    EXPECT_EQ(b->GetCheck(), 1);
    EXPECT_EQ(c->GetCheck(), 0);
    // An ordinary QRadioButton counts as a member of the group too.
    EXPECT_FALSE(plain->isChecked());
    EXPECT_EQ(other->GetCheck(), 1) << "another group";
    EXPECT_EQ(box->GetCheck(), 1) << "a check box in the group";

    ClickAt(*b); // a checked radio button stays checked
    EXPECT_EQ(b->GetCheck(), 1);
    // Clears b across the check box that stands between them.
    ClickAt(*c);
    EXPECT_EQ(b->GetCheck(), 0);
    EXPECT_EQ(c->GetCheck(), 1);
}

// Expected widths are measured with the fonts of the machine instead of being written as numbers,
// so the cases hold wherever the test runs.
TEST(CustomButton, TextThatCannotFitLosesItsLastWordOnce)
{
    platform::gui::LogFont font;
    // A negative lfHeight gives the height of the characters, so -12 is a 12 pixel font and
    // shrinking moves the value towards 0.
    font.lfHeight = -12;
    font.lfWeight = 700;
    font.lfFaceName = "Arial";
    const int wideEnough = captions::TextWidth(platform::gui::FontFromLogFont(font), std::string_view("Line one two"));
    platform::gui::LogFont smaller = font;
    smaller.lfHeight = -10;
    // The width the text needs at height 10, with 11 pixels to spare. At height 12 it is too wide,
    // so the fitting has to shrink the font but may keep every word.
    const int fitsAtTen =
        captions::TextWidth(platform::gui::FontFromLogFont(smaller), std::string_view("Hold on air")) + 11;
    struct Case {
        const char* text;
        int width;
        bool noShrink;
        const char* shown;
        // A range and not one number, because the height at which a text first fits can vary a
        // little with the font's metrics.
        int minHeight, maxHeight; // magnitudes
    };
    const Case cases[] = {
        {"Line one two", 10, false, "Line one", 1, 1},                    // never fits: one word only goes
        {"Line one two", wideEnough + 11, false, "Line one two", 12, 12}, // fits as it is
        {"Hold on air", fitsAtTen, false, "Hold on air", 9, 11},          // a smaller font, all words
        {"Conference", 10, false, "Conference", 1, 1},                    // one word: nothing to drop
        {"Line one two", 10, true, "Line one two", 12, 12},               // no shrinking
    };
    for (const Case& c : cases) {
        const CustomFittedText fitted = FitCustomButtonText(c.text, font, c.width, c.noShrink);
        EXPECT_EQ(fitted.text, c.shown) << c.text << " in " << c.width;
        // The height comes back negative, like lfHeight, and is turned round for the comparison:
        // -10 is checked as 10.
        EXPECT_GE(-fitted.height, c.minHeight) << c.text << " in " << c.width;
        EXPECT_LE(-fitted.height, c.maxHeight) << c.text << " in " << c.width;
    }
}

// Covers the defaults of a new button, white bold Arial, before SetFonts replaces them.
TEST(CustomButton, TextLinesAndColours)
{
    CCustomBmpButtonWithText button;
    // Lines are divided at the line breaks, so two breaks make three lines.
    button.SetText("Line 3\nOn hold\nSecond");
    EXPECT_EQ(button.LineCount(), 3);
    button.SetText("Talk");
    EXPECT_EQ(button.LineCount(), 1);
    EXPECT_EQ(button.TextColour(), 0xFFFFFFu);
    EXPECT_EQ(button.NormalFont().lfFaceName, "Arial");
    EXPECT_EQ(button.NormalFont().lfWeight, 700);
    // 192 dots per inch is twice the usual 96, so the heights given to SetFonts double: -10
    // becomes -20 and -9 becomes -18.
    CDpiScaler doubled(true, 192, 192);
    button.SetFonts(-10, 400, -9, 700, "Tahoma", 0x00FF00, 1, &doubled);
    EXPECT_EQ(button.NormalFont().lfHeight, -20);
    EXPECT_EQ(button.PushedFont().lfHeight, -18);
    EXPECT_EQ(button.TextColour(), 0x00FF00u);
}

// Checks which image wins when several states hold at once. Most cases set more than one state,
// and the button is asked directly, without being shown or clicked.
TEST(CustomButton, ImageForEachState)
{
    struct Case {
        const char* name;
        bool enabled, blink, pushed, hover, checked;
        // The expected index with all six images set, and with the pushed, disabled and hover
        // images absent.
        int withAll, withoutOptional;
    };
    // Indices: normal 0, pushed 1, blink 2, checked 3, disabled 4, hover 5; the
    // second set leaves pushed, disabled and hover unset.
    const Case cases[] = {
        {"normal", true, false, false, false, false, 0, 0},
        {"disabled", false, true, true, false, true, 4, 0},
        {"blinking before pushed", true, true, true, false, false, 2, 2},
        {"pushed before hover and checked", true, false, true, true, true, 1, 3},
        {"hover before checked", true, false, false, true, true, 5, 3},
        {"checked", true, false, false, false, true, 3, 3},
    };
    for (const Case& c : cases) {
        CCustomBitmapButton button;
        CustomDrawState state;
        state.enabled = c.enabled;
        state.pushed = c.pushed;
        state.hover = c.hover;
        state.checked = c.checked;
        if (c.blink) {
            testsupport::ManualClock clock;
            button.SetTimerFactory(clock.TimerFactory());
            button.StartBlink(100);
            // One full interval turns the blink phase on; it is not on straight after StartBlink.
            clock.Advance(100);
            ASSERT_TRUE(button.BlinkPhase());
        }
        // The order is normal, pushed, checked, blink, disabled, hover, so checked gets 3 and
        // blink gets 2.
        button.SetImageIndices(0, 1, 3, 2, 4, 5);
        EXPECT_EQ(button.ImageIndexFor(state), c.withAll) << c.name;
        // -1 means there is no image for that state. A pushed button that is also checked then
        // falls back to the checked image, 3. A disabled one goes straight to the normal image, 0,
        // even though it is blinking and checked as well.
        button.SetImageIndices(0, -1, 3, 2, -1, -1);
        EXPECT_EQ(button.ImageIndexFor(state), c.withoutOptional) << c.name;
    }
}

TEST(CustomButton, WindowFitsItsImageAndAnimationCyclesFrames)
{
    testsupport::ManualClock clock;
    CommandPanel panel;
    auto* button = new CCustomBitmapButton(&panel);
    // Larger than a frame on purpose: the button shrinks to 60 by 30 and keeps its top left
    // corner.
    button->setGeometry(20, 20, 200, 100);
    button->SetTimerFactory(clock.TimerFactory());
    ASSERT_TRUE(button->LoadImageStrip(testsupport::ColourStrip(testsupport::StripColours(4), kWidth, kHeight),
                                       QImage(), kWidth, kHeight, 0));
    panel.show();
    EXPECT_EQ(button->geometry(), QRect(20, 20, kWidth, kHeight));

    // Cycles frames 1 to 3 at 100 ms each and leaves out frame 0. The first frame shows at once,
    // so four steps of the clock give 2, 3, 1, 2.
    button->StartAnimation(true, 3, 100);
    std::vector<int> frames{button->Animation().CurrentFrame()};
    for (int i = 0; i < 4; ++i) {
        clock.Advance(100);
        frames.push_back(button->Animation().CurrentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2}));
    button->StartAnimation(false, 0, 0);
    EXPECT_FALSE(button->Animation().IsRunning());
}

TEST(CustomButton, IconButtonKeepsTheChosenImageAndFramesIt)
{
    CommandPanel panel;
    auto* icon = new CCustomIconButton(&panel);
    icon->setGeometry(100, 50, 120, 80);
    const QImage strip = testsupport::ColourStrip(testsupport::StripColours(3), 16, 16);
    // The index counts from 1: 2 picks the second image of the strip, the one with StripColour(1),
    // and the list then holds that image alone.
    ASSERT_TRUE(icon->LoadIconImage(strip, 2, 16, 16));
    ASSERT_EQ(icon->ImageList()->Count(), 1);
    EXPECT_EQ(icon->ImageList()->Image(0).pixelColor(8, 8), testsupport::StripColour(1));
    panel.show();
    // The window becomes the image with 10 pixels around it, centred where it was.
    EXPECT_EQ(icon->size(), QSize(36, 36));
    int clicks = 0;
    QObject::connect(icon, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // The point (2, 2) lies in the border around the image, which takes clicks as well.
    QTest::mouseClick(icon, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);

    auto* all = new CCustomIconButton(&panel);
    ASSERT_TRUE(all->LoadIconImage(strip, 0, 16, 16)); // no index: the whole strip
    EXPECT_EQ(all->ImageList()->Count(), 3);
}

TEST(CustomButton, HoverTrackingFollowsThePointerWhenSwitchedOn)
{
    // The switch is static and shared by the buttons, so it has to go off again for the tests that
    // follow. A destructor does that however the test ends.
    struct Reset {
        ~Reset() { CCustomIconButton::SetHoverTrackingEnabled(false); }
    } reset;
    CommandPanel panel;
    CCustomBmpButtonWithText* button = AddButton(panel, BS_PUSHBUTTON);
    button->SetImageIndices(0, 1, 3, 2, 4, 5);
    panel.show();
    QTest::mouseMove(button, QPoint(5, 5));
    EXPECT_FALSE(button->IsTracking()) << "off unless switched on";
    // Switched through the icon button class, but it takes effect on this text button too.
    CCustomIconButton::SetHoverTrackingEnabled(true);
    QTest::mouseMove(button, QPoint(6, 6));
    EXPECT_TRUE(button->IsTracking());
    // Hover has image 5 in the indices set above, so the tracking reaches what is drawn and not
    // just the flag.
    EXPECT_EQ(button->ImageIndexFor(button->DrawState()), 5);
    // The event is sent by hand, so the test does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->IsTracking());
}

TEST(CustomButton, ImageSetsSwitchOnlyToSetsThatExist)
{
    CommandPanel panel;
    auto* button = new CCustomMultiBitmapButtonWithText(&panel);
    button->setGeometry(0, 0, kWidth, kHeight);
    std::vector<QImage> strips;
    // The first frames of the sets have colours 0, 2 and 4 and the second frames share colour 1,
    // so the colour on the screen tells which set is shown.
    for (int set = 0; set < 3; ++set)
        strips.push_back(testsupport::ColourStrip({testsupport::StripColour(set * 2), testsupport::StripColour(1)},
                                                  kWidth, kHeight));
    ASSERT_TRUE(button->LoadImageSetStrips(strips, kWidth, kHeight, platform::gui::RGB(255, 0, 255), 0));
    EXPECT_EQ(button->ImageSetCount(), 3);
    panel.show();
    // After 2, the requests -1 and 3 have to leave set 2 in place. The repeated 2 changes nothing,
    // and 0 and 1 are the remaining valid sets.
    for (int request : {2, -1, 3, 2, 0, 1}) {
        const int before = button->ImageSet();
        button->SetImageSet(request);
        const int expected = request >= 0 && request < 3 ? request : before;
        EXPECT_EQ(button->ImageSet(), expected) << request;
        // Paints the button into an image, so the check covers the picture as well as the stored
        // number: set 2 has to show StripColour(4).
        const QImage picture = button->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(kWidth / 2, kHeight / 2)), testsupport::StripColour(expected * 2)) << request;
    }
}

} // namespace
