// Dialog templates make the combo boxes, owner-drawn list boxes and painted
// edits, and a dialog can place its own member under a template id.
#include "controls/lists/combo_edit_control_classes.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/edit_ex.h"
#include "controls/lists/history_combo.h"
#include "controls/lists/list_box_xp.h"
#include "controls/lists/vex_edit.h"
#include "platform/gui/control_registry.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_controls.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace platform::gui;

// Registration goes through free functions and is not held by the fixture, so it has to be undone
// after each test or it could affect others in the same program.
class RegisteredClasses : public ::testing::Test {
protected:
    void SetUp() override { RegisterComboEditControlClasses(); }
    void TearDown() override
    {
        // Puts an empty entry under each name, including the standard "ComboBox" and "ListBox". A
        // class newly added to the registration needs its name here too.
        for (const char* name :
             {"CEasyComboBox", "ComboBox", "CComboCompletion", "CHistoryCombo", "CListBoxXP", "CListBoxXP2F", "ListBox",
              "CEditEx", "CVexEdit", "CVexEditWithSpecialPaste", "CVexEditWithUnicodeWa"})
            RegisterControlClass(name, {});
    }
};

TEST_F(RegisteredClasses, TemplatesMakeOurControlsAndMembersTakeTheirPlace)
{
    // Ids 11 and 12 are both list boxes; the owner-draw style decides which becomes a CListBoxXP.
    const auto dialog = ParseDialogTemplate(R"(1 DIALOGEX 0, 0, 200, 160
FONT 8, "Tahoma"
BEGIN
  COMBOBOX 10, 4, 4, 80, 60, CBS_DROPDOWNLIST | WS_TABSTOP
  CONTROL "", 11, "ListBox", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER, 4, 20, 80, 40
  LISTBOX 12, 4, 64, 80, 30
  CONTROL "typed", 13, "CVexEdit", WS_BORDER, 90, 4, 80, 12
  CONTROL "", 14, "CEditEx", WS_BORDER, 90, 20, 80, 12
  CONTROL "", 15, "CListBoxXP2F", LBS_OWNERDRAWVARIABLE, 90, 40, 80, 40
  COMBOBOX 16, 90, 90, 80, 60, CBS_DROPDOWN
END)");
    ASSERT_TRUE(dialog);
    QWidget window;
    // Created without a parent: Build places it in the window, which then owns and deletes it.
    auto* history = new CHistoryCombo;
    DialogBuilder builder;
    // Must come before Build, which otherwise has no member to put under id 16 and would make a
    // control of its own.
    builder.Bind(16, history);
    ASSERT_TRUE(builder.Build(window, *dialog, {}));

    auto* modes = dynamic_cast<CEasyComboBox*>(FindControl(window, 10));
    // The cast gives null for a missing control as well as for a wrong class, so one check covers
    // both.
    ASSERT_NE(modes, nullptr);
    EXPECT_FALSE(modes->isEditable());
    EXPECT_NE(dynamic_cast<CListBoxXP*>(FindControl(window, 11)), nullptr);
    EXPECT_EQ(dynamic_cast<CListBoxXP*>(FindControl(window, 12)), nullptr) << "a plain list box stays plain";
    auto* vex = dynamic_cast<CVexEdit*>(FindControl(window, 13));
    ASSERT_NE(vex, nullptr);
    // The caption in the template becomes the edit's text.
    EXPECT_EQ(vex->text(), "typed");
    EXPECT_NE(dynamic_cast<CEditEx*>(FindControl(window, 14)), nullptr);
    EXPECT_NE(dynamic_cast<CListBoxXP2F*>(FindControl(window, 15)), nullptr);
    EXPECT_EQ(FindControl(window, 16), history);
    EXPECT_EQ(history->parentWidget(), &window);

    // The template's combo takes part in the data exchange by item data.
    modes->AddItems({{"Off", 0}, {"On", 1}});
    int mode = 1;
    DDX_CBData(CDataExchange{&window, false}, 10, mode);
    EXPECT_EQ(modes->currentText(), "On");
}

} // namespace
