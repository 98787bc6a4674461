// Sliders and custom-drawn buttons made by the dialog builder from their class
// names, with what the template's style tells them.
#include "controls/buttons/button_control_classes.h"
#include "controls/buttons/custom_text_button.h"
#include "controls/buttons/easy_item_slider.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/style_flags.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The builder turns each CONTROL line into one widget, in template order, so the indexes 0 to 3
// below stand for the ids 1100 to 1103. The test then reads back what the styles and captions set,
// and ends with a real click.
TEST(ControlClasses, SlidersAndCustomButtonsFromATemplate)
{
    // Registration comes before Build, which has to find the four class names used in the
    // template.
    RegisterButtonControlClasses();
    const auto dialogTemplate = platform::gui::ParseDialogTemplate(
        "1 DIALOGEX 0, 0, 240, 120\n"
        "FONT 8, \"Tahoma\"\n"
        "BEGIN\n"
        "  CONTROL \"\", 1100, \"CEasyItemSliderCtrl\", TBS_VERT | TBS_NOTICKS | WS_VISIBLE, 5, 5, 20, 100\n"
        "  CONTROL \"\", 1101, \"CEasySliderCtrl\", WS_VISIBLE, 30, 5, 100, 14\n"
        "  CONTROL \"Studio\", 1102, \"CCustomBmpButtonWithText\", BS_AUTORADIOBUTTON | WS_GROUP | WS_VISIBLE,"
        " 30, 30, 60, 20\n"
        "  CONTROL \"Phone\", 1103, \"CCustomMultiBitmapButtonWithText\", BS_AUTORADIOBUTTON | WS_VISIBLE,"
        " 100, 30, 60, 20\n"
        "END\n");
    ASSERT_TRUE(dialogTemplate);
    QWidget dialog;
    std::vector<std::pair<int, int>> commands;
    platform::gui::DialogBuildOptions options;
    // Records each command as a pair of id and notification, so the test can compare the exact
    // list at the end.
    options.onCommand = [&commands](int id, int notification) {
        commands.emplace_back(id, notification);
    };
    platform::gui::DialogBuilder builder;
    builder.Build(dialog, *dialogTemplate, options);
    const std::vector<QWidget*>& controls = builder.Controls();
    // Stops the test here if a control is absent, since the indexing below would otherwise run
    // past the end.
    ASSERT_EQ(controls.size(), 4u);

    // The cast gives null if the builder made a widget of some other class, so the check after it
    // proves the class name was resolved.
    auto* items = dynamic_cast<CEasyItemSliderCtrl*>(controls[0]);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->orientation(), Qt::Vertical);
    EXPECT_EQ(items->tickPosition(), QSlider::NoTicks);
    auto* plain = dynamic_cast<CEasySliderCtrl*>(controls[1]);
    ASSERT_NE(plain, nullptr);
    // The template gives this slider no TBS_VERT, and it comes out horizontal.
    EXPECT_EQ(plain->orientation(), Qt::Horizontal);

    auto* studio = dynamic_cast<CCustomBmpButtonWithText*>(controls[2]);
    auto* phone = dynamic_cast<CCustomMultiBitmapButtonWithText*>(controls[3]);
    ASSERT_NE(studio, nullptr);
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(studio->GetText(), "Studio");
    EXPECT_TRUE(studio->StartsGroup());
    // The one style BS_AUTORADIOBUTTON has to satisfy both questions.
    EXPECT_TRUE(phone->IsRadioButton() && phone->IsAutomatic());

    // A click reaches the dialog as its control's BN_CLICKED and moves the radio group.
    dialog.show();
    studio->SetCheck(1);
    QTest::mouseClick(phone, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The exact list holds a single entry, so neither the SetCheck call on 1102 nor its unchecking
    // by the click may send a command of its own.
    EXPECT_EQ(commands, (std::vector<std::pair<int, int>>{{1103, platform::gui::BN_CLICKED}}));
    EXPECT_EQ(phone->GetCheck(), 1);
    EXPECT_EQ(studio->GetCheck(), 0);
}

} // namespace
