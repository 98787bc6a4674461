// Pictures of the sliders, LED pictures and custom-drawn buttons on a console
// panel, drawn with the language library's bitmaps and saved for a look
// (<build>/tests/controls/buttons/screenshots/).
#include "button_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/custom_text_button.h"
#include "controls/buttons/easy_item_slider.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/led_picture.h"
#include "platform/gui/resource_library.h"
#include "platform/gui/style_flags.h"
#include "platform/module.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// First of four consecutive ids: the LED test loads 9722 to 9725 by adding the state number, so
// the order of the pictures must match the order of the states.
constexpr int kLedPictures = 9722; // off, on, was on, alarm
constexpr int kLedMask = 9726;
constexpr int kFaces = 9730;
constexpr int kFacesMask = 9731;
constexpr int kOnAirFaces = 9732;
// Serves both as the size of a button on the panel and as the size of one face in the bitmaps, so
// the two have to change together.
constexpr int kFaceWidth = 120;
constexpr int kFaceHeight = 44;

// The controls made by the tests are children of m_panel and are deleted with it; no test deletes
// them itself. What a test draws is mostly for a person to look at, so the assertions cover just a
// few facts for each picture.
class ControlPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to draw
        // without its bitmaps.
        ASSERT_TRUE(m_module.Load(QX4_RESOURCES_LIBRARY)) << m_module.ErrorText();
        m_library = platform::gui::ResourceLibrary::FromModule(m_module);
        m_panel.setAutoFillBackground(true);
        QPalette palette = m_panel.palette();
        // The LEDs and buttons are given the same grey, 0x2D2D2D, as their background, so their
        // edges blend into the panel. The LED test also compares a pixel with this value; change
        // them together.
        palette.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
        palette.setColor(QPalette::WindowText, QColor(220, 220, 220));
        m_panel.setPalette(palette);
    }

    // A label as the console shows read-outs: amber digits on black.
    QLabel* Readout(int x, int y, int width)
    {
        auto* label = new QLabel(&m_panel);
        label->setGeometry(x, y, width, 24);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel { background: #050505; color: #ffb020; border: 1px solid #5a5e66;"
                                            " font: bold 13px 'Tahoma'; }"));
        return label;
    }

    QLabel* Caption(const char* text, int x, int y, int width)
    {
        auto* label = new QLabel(QString::fromUtf8(text), &m_panel);
        label->setGeometry(x, y, width, 16);
        label->setStyleSheet(QStringLiteral("QLabel { color: #c8c8c8; font: 11px 'Tahoma'; }"));
        return label;
    }

    // Shows the panel and handles the pending events first, so that the controls have been laid
    // out and painted when the picture is taken. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    std::string Save(const std::string& name)
    {
        m_panel.show();
        QApplication::processEvents();
        const std::string path = testsupport::SaveScreenshot(m_panel, name);
        EXPECT_TRUE(std::filesystem::exists(path));
        return path;
    }

    // Members are destroyed in reverse order: the panel with its controls goes first, then the
    // library, and last the module the library was made from.
    platform::Module m_module;
    platform::gui::ResourceLibrary m_library;
    QWidget m_panel;
};

TEST_F(ControlPictures, SlidersWithTheirBuddies)
{
    m_panel.resize(420, 200);
    Caption("Send level", 14, 10, 200);
    auto* level = new CEasySliderCtrl(&m_panel);
    level->setGeometry(10, 28, 300, 32);
    level->setTickPosition(QSlider::TicksBelow);
    // The range is given in values and divided by the step: -60 to 12 in steps of 3 becomes
    // positions -20 to 4.
    level->SetRangeAndStep(-60, 12, 3);
    // Ticks count positions, not decibels: 4 positions of 3 dB put a tick at every 12 dB.
    level->setTickInterval(4);
    // The plus in the format prints the sign of positive values too; the -6 set next is shown as
    // "-6 dB".
    level->SetBuddy(Readout(320, 32, 86), "%+d dB");
    level->SetValue(-6);

    Caption("Equaliser gain", 14, 74, 200);
    auto* gain = new CEasyItemSliderCtrl(&m_panel);
    gain->setGeometry(10, 92, 300, 32);
    gain->setTickPosition(QSlider::TicksBelow);
    gain->SetBuddyWindow(Readout(320, 96, 86));
    for (int db = -9; db <= 9; ++db)
        gain->AddItem((db > 0 ? "+" : "") + std::to_string(db) + " dB", db, true);
    // Called once after the loop, when the 19 items are in, to make the range cover positions 0 to
    // 18.
    gain->ResetRange();
    // Selects by the data given with the item, not by position: data 4 is item 13, counting from
    // -9 at position 0.
    gain->SelectItemByData(4);

    Caption("Hold music fade", 14, 138, 200);
    auto* fade = new CEasyMinIsMinSliderCtrl(&m_panel);
    fade->setGeometry(10, 156, 300, 32);
    fade->setTickPosition(QSlider::TicksBelow);
    fade->SetRange(0, 20);
    fade->SetBuddyAndTexts(Readout(320, 160, 86), "%d s", "Min");
    // The value is the lowest of the range, so the buddy should show "Min" and not "0 s".
    fade->SetValue(0);

    Save("slider_with_buddy");
    EXPECT_EQ(gain->GetSelectedItemText(), "+4 dB");
}

// Four LEDs stand still in states 0 to 3 and a fifth blinks. The saved file is then read back, so
// the pixel checks cover what was really painted and written.
TEST_F(ControlPictures, LedPicturesInTheirStates)
{
    testsupport::ManualClock clock;
    m_panel.resize(300, 70);
    std::vector<QImage> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(m_library.Bitmap(kLedPictures + i));
    const QImage mask = m_library.Bitmap(kLedMask);
    // A bitmap that could not be loaded is a null image; the test stops here instead of drawing
    // LEDs without their mask.
    ASSERT_FALSE(mask.isNull());
    const char* captions[] = {"L1", "L2", "L3", "L4", "ALM"};
    for (int i = 0; i < 5; ++i) {
        auto* led = new CLed(&m_panel);
        // Set before StartBlink, so that the blinking runs on the stepped clock and the picture
        // does not depend on real time.
        led->SetTimerFactory(clock.TimerFactory());
        // LEDs are 40 wide and start 56 apart, which leaves 16 between them; the fifth spans 240
        // to 280 on a panel of 300.
        led->setGeometry(16 + i * 56, 12, 40, 44);
        led->SetPictures(pictures, mask);
        led->SetBackground(0x2D2D2D);
        led->SetCaption(captions[i]);
        // The fifth LED has no picture of its own and reuses state 3, the alarm.
        led->SetState(i == 4 ? 3 : i);
        if (i == 4) {
            led->SetCaptionColour(platform::gui::RGB(255, 90, 80));
            // Blinking alternates between the alarm state and state 0, off.
            led->SetBlinkStates(3, 0);
            led->StartBlink();
        }
    }
    clock.Advance(1000); // the blinking alarm back in its alarm state
    const std::string path = Save("led_pictures");
    const QImage shot(QString::fromStdString(path));
    // The lamp of the "on" LED is lit green, the background shows around it.
    const QColor lamp = shot.pixelColor(16 + 56 + 14, 12 + 14);
    // The sample lies 14 pixels right and down from the corner of the second LED, at (86, 26). The
    // bounds are wide, so they tell a green lamp from another colour without fixing its exact
    // shade.
    EXPECT_GT(lamp.green(), 150);
    EXPECT_LT(lamp.red(), 200);
    // The corner of the same LED, at (72, 12), lies outside the lamp and must show the background
    // colour.
    EXPECT_EQ(shot.pixelColor(16 + 56, 12), QColor(0x2D, 0x2D, 0x2D));
}

// Each row of the table below becomes one button, put straight into the state to be drawn without
// mouse input.
TEST_F(ControlPictures, CustomBitmapButtonsWithText)
{
    testsupport::ManualClock clock;
    // Room for 4 columns and 2 rows with 10 pixels around every button: 4 * 130 + 10 = 530 by 2 *
    // 54 + 10 = 118.
    m_panel.resize(4 * (kFaceWidth + 10) + 10, 2 * (kFaceHeight + 10) + 10);
    // The lambda keeps a pointer to the fixture. The buttons holding it are children of m_panel, a
    // member of that fixture, so they are gone before the fixture is.
    auto source = [this] {
        return m_library;
    };
    struct Face {
        const char* text;
        std::uint32_t style;
        int check;
        bool pushed, enabled, blink;
        int imageSet;
    };
    const Face faces[] = {
        {"Line 1", platform::gui::BS_PUSHBUTTON, 0, false, true, false, 0},
        {"Hold", platform::gui::BS_PUSHBUTTON, 0, true, true, false, 0},
        {"Ringing", platform::gui::BS_PUSHBUTTON, 0, false, true, true, 0},
        {"Conference", platform::gui::BS_AUTOCHECKBOX, 1, false, true, false, 0},
        {"Line 3\nOn hold", platform::gui::BS_PUSHBUTTON, 0, false, true, false, 0},
        {"Offline", platform::gui::BS_PUSHBUTTON, 0, false, false, false, 0},
        {"Emergency broadcast studio", platform::gui::BS_PUSHBUTTON, 0, false, true, false, 0},
        {"On Air", platform::gui::BS_AUTOCHECKBOX, 1, false, true, false, 1},
    };
    std::vector<CCustomMultiBitmapButtonWithText*> buttons;
    for (std::size_t i = 0; i < std::size(faces); ++i) {
        const Face& face = faces[i];
        auto* button = new CCustomMultiBitmapButtonWithText(&m_panel);
        // Has to come before LoadImages, which is given just resource ids and needs somewhere to
        // find them.
        button->SetBitmapSource(source);
        button->SetTimerFactory(clock.TimerFactory());
        // Fills the rows from the left: button 5 is in column 1, row 1, at (140, 64).
        const int column = static_cast<int>(i % 4);
        const int row = static_cast<int>(i / 4);
        button->setGeometry(10 + column * (kFaceWidth + 10), 10 + row * (kFaceHeight + 10), kFaceWidth, kFaceHeight);
        ASSERT_TRUE(button->LoadImages(kFaces, kFacesMask, kFaceWidth, kFaceHeight, 0x2D2D2D));
        // The arguments are normal, pushed, checked, blink, disabled and hover. Checked is face 3
        // and blink face 2, so the numbers are not in rising order.
        button->SetImageIndices(0, 1, 3, 2, 4, 5);
        if (face.imageSet != 0) {
            // Set 0 is the list the button has just loaded and set 1 the on-air faces, so this
            // block has to follow LoadImages. Both lists hold faces of the same size.
            auto onAir = std::make_shared<controls::ImageList>(QSize(kFaceWidth, kFaceHeight));
            // Add gives the index of the image it added; a negative result means it failed.
            ASSERT_GE(onAir->Add(m_library.MaskedBitmap(kOnAirFaces, kFacesMask)), 0);
            button->SetImageSetLists({button->ImageList(), onAir}, kFaceWidth, kFaceHeight, 0x2D2D2D);
            button->SetImageSet(face.imageSet);
        }
        button->SetButtonStyle(face.style);
        button->SetText(face.text);
        button->SetCheck(face.check);
        // Nobody is pressing the button, so its pushed state is set directly.
        if (face.pushed)
            button->SetStateBit(CCustomButton::BST_PUSHED, true);
        button->setEnabled(face.enabled);
        if (face.blink)
            button->StartBlink(500);
        buttons.push_back(button);
    }
    clock.Advance(500); // the ringing line in its lit phase
    Save("custom_bitmap_button_with_text");
    // Index 2 is "Ringing". Its 500 ms interval has passed exactly once on the clock, which leaves
    // it in the lit phase.
    EXPECT_TRUE(buttons[2]->BlinkPhase());
    EXPECT_EQ(buttons[7]->ImageSet(), 1);
}

} // namespace
