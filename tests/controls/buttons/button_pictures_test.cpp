// Buttons and LEDs as a user sees them: built from a dialog template, and
// pictures of a panel of them in their states saved for a look
// (<build>/tests/controls_buttons/screenshots/).
#include "button_test_support.h"
#include "manual_clock.h"

#include "controls/buttons/button_control_classes.h"
#include "controls/buttons/group_check.h"
#include "controls/buttons/vex_button.h"
#include "controls/buttons/vex_led.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dialog_template.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kCellWidth = 96;
constexpr int kCellHeight = 44;

// Six button faces: normal, pushed, blink, checked (pressed), disabled, third state.
QImage ButtonFaces()
{
    // tops and bottoms run in parallel: entry i of each gives one face's gradient. The order is
    // tied to the indices AddButton hands to SetImageIndices, so a face moved here must be moved
    // there too.
    const QColor tops[] = {QColor(232, 234, 238), QColor(170, 176, 186), QColor(255, 196, 90),
                           QColor(120, 200, 130), QColor(236, 236, 236), QColor(130, 170, 230)};
    const QColor bottoms[] = {QColor(188, 192, 200), QColor(140, 146, 158), QColor(235, 140, 30),
                              QColor(60, 150, 75),   QColor(218, 218, 218), QColor(70, 110, 190)};
    QImage strip(kCellWidth * 6, kCellHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        // Inset by 1.5 so the 1.2 wide outline stays in its own cell: for face 0 the rectangle
        // runs from 1.5 to 94.5 and the pen reaches about 0.9 to 95.1 of 96.
        const QRectF cell(i * kCellWidth + 1.5, 1.5, kCellWidth - 3, kCellHeight - 3);
        QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
        gradient.setColorAt(0, tops[i]);
        gradient.setColorAt(1, bottoms[i]);
        painter.setBrush(gradient);
        painter.setPen(QPen(i == 4 ? QColor(190, 190, 190) : QColor(90, 96, 110), 1.2));
        painter.drawRoundedRect(cell, 6, 6);
    }
    return strip;
}

// Four LED faces: off, on, remembered (was on), failed.
QImage LedFaces(int cell)
{
    const QColor colours[] = {QColor(40, 70, 45), QColor(60, 230, 80), QColor(230, 180, 40), QColor(150, 150, 150)};
    QImage strip(cell * 4, cell, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        const QRectF disc(i * cell + 2, 2, cell - 4, cell - 4);
        // The bright centre sits an eighth of a cell up and left of the middle: with 24 pixel
        // cells at (9, 9) instead of (12, 12), fading out over 12 pixels.
        QRadialGradient gradient(disc.center() - QPointF(cell / 8.0, cell / 8.0), cell / 2.0);
        gradient.setColorAt(0, colours[i].lighter(160));
        gradient.setColorAt(1, colours[i]);
        painter.setBrush(gradient);
        painter.setPen(QPen(QColor(30, 30, 30), 1));
        painter.drawEllipse(disc);
    }
    return strip;
}

// Small inline pictures for captions: a handset and a speaker shape.
QImage InlineIcons()
{
    // Cells 0, 1 and 2 are a green disc, a red rounded bar and a blue speaker; a caption picks one
    // by the digit after character 7.
    QImage strip(16 * 3, 16, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 110, 40));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawRoundedRect(QRectF(16 + 2, 5, 12, 6), 3, 3);
    painter.setBrush(QColor(40, 60, 200));
    QPainterPath speaker;
    speaker.addPolygon(
        QPolygonF({QPointF(34, 6), QPointF(38, 6), QPointF(43, 2), QPointF(43, 14), QPointF(38, 10), QPointF(34, 10)}));
    painter.drawPath(speaker);
    return strip;
}

// Places a button in the grid, column 1 and row 2 giving (116, 118), and keeps it in owned; the
// returned pointer does not own it. A failed load is reported with EXPECT because ASSERT needs a
// function returning void.
CVexButton* AddButton(QWidget& panel, std::vector<std::unique_ptr<QWidget>>& owned, int column, int row)
{
    auto button = std::make_unique<CVexButton>(&panel);
    button->setGeometry(10 + column * (kCellWidth + 10), 10 + row * (kCellHeight + 10), kCellWidth, kCellHeight);
    EXPECT_TRUE(
        button->LoadImageStrip(ButtonFaces(), QImage(), kCellWidth, kCellHeight, platform::gui::RGB(246, 246, 246)));
    // The strip has the blink face at 2 and the checked face at 3, while the call passes 3 first.
    button->SetImageIndices(0, 1, 3, 2, 4, 5);
    CVexButton* raw = button.get();
    owned.push_back(std::move(button));
    return raw;
}

TEST(ButtonPictures, PanelOfButtonsAndLeds)
{
    // Declared before the panel and the buttons, so it is destroyed after them and outlives the
    // timers made from it.
    testsupport::ManualClock clock;
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(246, 246, 246));
    panel.setPalette(palette);
    panel.resize(10 + 4 * (kCellWidth + 10), 10 + 4 * (kCellHeight + 10) + 40);
    // Each widget in here is also a child of panel. The vector is declared later and so destroyed
    // first: the widgets leave the panel before it could delete them a second time.
    std::vector<std::unique_ptr<QWidget>> owned;

    // Row 0: one caption in the normal, pressed, blinking and disabled looks.
    const char* states[] = {"Normal", "Pressed", "Blink", "Disabled"};
    for (int column = 0; column < 4; ++column) {
        CVexButton* button = AddButton(panel, owned, column, 0);
        // Set before StartBlink so that the blink runs on the stepped clock, not in real time.
        button->SetTimerFactory(clock.TimerFactory());
        button->SetText(states[column]);
        if (column == 1)
            button->setDown(true);
        if (column == 2)
            button->StartBlink(500, 500);
        if (column == 3)
            button->setEnabled(false);
    }
    // Row 1: a too-wide caption, main and sub text, record lines of type 1, a list.
    AddButton(panel, owned, 0, 1)->SetText("Emergency broadcast studio");
    AddButton(panel, owned, 1, 1)->SetText("Line 3\nOn hold");
    // After the type come main text, sub text, the two faces, height and weight of each, and the
    // colour in hex; character 11 ends the line.
    AddButton(panel, owned, 2, 1)->SetText("1\tLine 4\t0171 555 0199\tTahoma\tTahoma\t-13\t700\t-11\t400\t5a2800\v");
    CVexButton* bold = AddButton(panel, owned, 3, 1);
    bold->SetText("Conference");
    bold->SetCaptionFont(-14, 700, -12, 400, "Tahoma", platform::gui::RGB(0, 0, 160), 1);
    // Row 2: inline images, inline symbols, two symbol lines, a disabled type 2.
    auto icons = std::make_shared<controls::ImageList>(QSize(16, 16));
    // The strip is 48 by 16, three pictures for a 16 by 16 list. Both image buttons share this one
    // list.
    icons->Add(InlineIcons());
    CVexButton* withImages = AddButton(panel, owned, 0, 2);
    withImages->SetOverlayImageList(icons);
    withImages->SetText("2\t\a0Call\tTahoma\t-12\t700\t0\v");
    // \a takes no digits in C++, so \a006C is character 7 followed by the four characters 006C.
    // Types 3 and 4 carry the symbol face, height and weight after the colour.
    AddButton(panel, owned, 1, 2)->SetText("3\tMic \a006C on\tTahoma\t-12\t400\t0\tWingdings\t-16\t400\v");
    AddButton(panel, owned, 2, 2)
        ->SetText("4\t\a006CLine\tStudio\tTahoma\tTahoma\t-12\t700\t-11\t400\t0\tWingdings\t-14\t400\v");
    CVexButton* disabledImages = AddButton(panel, owned, 3, 2);
    disabledImages->SetOverlayImageList(icons);
    disabledImages->SetText("2\tHang up\a1\tTahoma\t-12\t700\t0\v");
    disabledImages->setEnabled(false);

    // Row 3: LEDs in their four states and a multi-LED.
    const int ledCell = 24;
    for (int state = 0; state < 4; ++state) {
        auto led = std::make_unique<CVexLed>(&panel);
        led->setGeometry(10 + state * 40, 10 + 3 * (kCellHeight + 10) + 10, ledCell, ledCell);
        ASSERT_TRUE(
            led->LoadImageStrip(LedFaces(ledCell), QImage(), ledCell, ledCell, platform::gui::RGB(246, 246, 246)));
        led->SetImageIndices(0, 1, 1, -1, 3, 2);
        // Remembered is not set by a state number here: the LED gets there by going on and then
        // off.
        if (state == 2) {
            led->SetState(1);
            led->SetState(0); // remembered
        } else {
            led->SetState(state);
        }
        owned.push_back(std::move(led));
    }
    auto multi = std::make_unique<CVexMultiLed>(&panel);
    multi->setGeometry(10 + 4 * 40, 10 + 3 * (kCellHeight + 10) + 10, ledCell, ledCell);
    ASSERT_TRUE(
        multi->LoadImageStrip(LedFaces(ledCell), QImage(), ledCell, ledCell, platform::gui::RGB(246, 246, 246)));
    multi->SetImageIndex(2);
    owned.push_back(std::move(multi));

    panel.show();
    // StartBlink got 500 and 500: 550 is past the first span and well before 1000, where the
    // second ends.
    clock.Advance(550); // the blinking button in its on phase
    QApplication::processEvents();
    const std::string path = testsupport::SaveScreenshot(panel, "buttons_and_leds");
    EXPECT_TRUE(std::filesystem::exists(path));

    // The too-wide caption is shown cut, the record keeps its text.
    auto* cut = static_cast<CVexButton*>(owned[4].get());
    EXPECT_EQ(cut->CaptionRecords()[0].mainText, "Emergency broadcast studio");
}

// The edits lie inside the frame's rectangle but are created as children of the page, beside the
// box, so Qt's rule that a disabled parent disables its children does not tie them to the box.
// page is declared first and so destroyed last, after its stack-held children have left it.
TEST(ButtonPictures, GroupCheckOnItsFrame)
{
    QWidget page;
    page.resize(260, 130);
    QGroupBox box("Caller database", &page);
    box.setGeometry(10, 10, 240, 100);
    QLineEdit name(&page);
    name.setGeometry(30, 40, 200, 22);
    name.setText("callers.db");
    QLineEdit server(&page);
    server.setGeometry(30, 72, 200, 22);
    CGroupCheck check("Use the caller database", &page);
    check.Attach(&box, false, false, true);
    check.SetCheck(0);
    page.show();
    QApplication::processEvents();
    testsupport::SaveScreenshot(page, "group_check_off");
    check.SetCheck(1);
    QApplication::processEvents();
    testsupport::SaveScreenshot(page, "group_check_on");
    EXPECT_TRUE(name.isEnabled());
}

// Dialog templates make the controls by their class names.
TEST(ButtonPictures, TemplatesMakeTheButtonClasses)
{
    // Comes before Build, which has to find the classes by name.
    RegisterButtonControlClasses();
    const auto dialogTemplate = platform::gui::ParseDialogTemplate(R"(
2001 DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "Buttons"
FONT 8, "Tahoma", 400, 0, 0x1
BEGIN
    CONTROL "Dial", 1001, "CVexButton", WS_TABSTOP, 10, 10, 50, 20
    CONTROL "", 1002, "CVexLed", 0, 70, 10, 10, 10
    CONTROL "", 1003, "CVexMultiLed", 0, 90, 10, 10, 10
    CONTROL "Active", 1004, "CGroupCheck", BS_AUTO3STATE | WS_TABSTOP, 10, 40, 80, 10
END
)");
    ASSERT_TRUE(dialogTemplate);
    QWidget dialog;
    platform::gui::DialogBuilder builder;
    builder.Build(dialog, *dialogTemplate);

    // A missing control and one of another class both give null here, so one check covers both and
    // guards the uses that follow.
    auto* dial = dynamic_cast<CVexButton*>(platform::gui::FindControl(dialog, 1001));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->CaptionMode(), CVexButton::kCaptionPair);
    EXPECT_EQ(dial->CaptionRecords()[0].mainText, "Dial");
    EXPECT_NE(dynamic_cast<CVexLed*>(platform::gui::FindControl(dialog, 1002)), nullptr);
    EXPECT_NE(dynamic_cast<CVexMultiLed*>(platform::gui::FindControl(dialog, 1003)), nullptr);
    auto* check = dynamic_cast<CGroupCheck*>(platform::gui::FindControl(dialog, 1004));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isTristate());

    // A member bound to an id takes the template's text as its caption.
    CVexButton member;
    platform::gui::DialogBuilder binding;
    binding.Bind(1001, &member);
    QWidget second;
    binding.Build(second, *dialogTemplate);
    EXPECT_EQ(member.CaptionRecords()[0].mainText, "Dial");
    // second is declared after member and so destroyed first; if member were still its child, it
    // would be deleted there although it lives on the stack.
    member.setParent(nullptr);
}

} // namespace
