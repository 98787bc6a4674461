// The in-place editors as the operator uses them: keys typed into an open
// editor, presses held on a row, and what the parent dialog receives.
#include "controls/buttons/manual_clock.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "list_test_support.h"
#include "platform/gui/style_flags.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::ListParent;

constexpr int kComboId = 1201;
constexpr int kEditId = 1202;

// A shown list of three columns and five rows with both editors made.
struct EditableList {
    // Members are initialised in the order of their declaration, so parent has to stand before
    // list, which is constructed with its address.
    ListParent parent;
    CEasyListCtrl* list = new CEasyListCtrl(&parent);

    EditableList()
    {
        list->setGeometry(10, 10, 400, 200);
        list->SetColumns({{"Name", LVCFMT_LEFT, 120}, {"Number", LVCFMT_LEFT, 120}, {"Mode", LVCFMT_LEFT, 100}});
        // Item data runs from 100 to 104, so it cannot be mistaken for a row index.
        for (int row = 0; row < 5; ++row)
            list->AddRow("line", 100 + row, {"0123", "auto"});
        list->CreateComboEditor(kComboId, true);
        list->CreateEditEditor(kEditId, false, nullptr, 0x54810080, true);
        list->ComboEditor()->addItems({"auto", "manual"});
        parent.show();
        // Lets the pending layout finish, since the editors are placed by cell rectangles.
        QCoreApplication::processEvents();
    }

    // Places and shows the editor the way a dialog does.
    QWidget* Open(bool combo, int row, int column)
    {
        // The cast gives both branches of the conditional one common type. The cell must exist:
        // the Show calls return nullptr for one outside the list, and the result is used here at
        // once.
        QWidget* editor = combo ? static_cast<QWidget*>(list->ShowComboEditor(row, column, -1))
                                : list->ShowEditEditor(row, column, 0, nullptr, 7);
        editor->show();
        return editor;
    }
};

// One key pressed in an open editor, with both ways the parent may hear of it: command is the id
// it receives normally, notifyCode the code it receives while notifyMode is set.
struct KeyCase {
    const char* name;
    bool combo;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t command;
    int notifyCode;
};

// Shift+Tab reaches a Qt widget as Key_Backtab, and the keypad sends Key_Enter where the main key
// sends Key_Return; both Enter keys must give the same command. Edit and combo share their codes,
// so the parent needs no separate handling for them.
const std::vector<KeyCase> kNavigationKeys = {
    {"Tab in the edit", false, Qt::Key_Tab, Qt::NoModifier, 40114, -902},
    {"Shift+Tab in the edit", false, Qt::Key_Backtab, Qt::ShiftModifier, 40119, -901},
    {"Enter in the edit", false, Qt::Key_Return, Qt::NoModifier, 40116, -904},
    {"Shift+Enter in the edit", false, Qt::Key_Return, Qt::ShiftModifier, 40120, -903},
    {"keypad Enter in the edit", false, Qt::Key_Enter, Qt::KeypadModifier, 40116, -904},
    {"Tab in the combo", true, Qt::Key_Tab, Qt::NoModifier, 40114, -902},
    {"Enter in the combo", true, Qt::Key_Return, Qt::NoModifier, 40116, -904},
    {"Shift+Enter in the combo", true, Qt::Key_Return, Qt::ShiftModifier, 40120, -903},
};

TEST(EasyListEditors, NavigationKeysPostTheirCommandAndKeepTheCell)
{
    for (const KeyCase& c : kNavigationKeys) {
        SCOPED_TRACE(c.name);
        // A fresh parent and list for each key, so that commands received for one key cannot
        // satisfy the check for the next.
        EditableList fixture;
        QWidget* editor = fixture.Open(c.combo, 2, 1);
        QTest::keyClick(editor, static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(fixture.parent.CommandIds(), std::vector<std::uint32_t>{c.command});
        // A failed EXPECT does not end the test, so the empty check keeps front() from being
        // called on an empty vector.
        EXPECT_TRUE(fixture.parent.commands.empty() || fixture.parent.commands.front().param == 0);
        EXPECT_FALSE(fixture.list->IsEditorVisible());
        // The parent commits this cell and moves on from it.
        EXPECT_EQ(fixture.list->editedRow, 2);
        EXPECT_EQ(fixture.list->editedColumn, 1);
        // Hiding the editor leaves its row recorded. Were it cleared together with the editor, the
        // parent would no longer know which cell to commit when the command arrives.
        EXPECT_EQ(c.combo ? fixture.list->comboRow : fixture.list->editRow, 2);
    }
}

TEST(EasyListEditors, NotifyModeSendsTheKeysAsNotifications)
{
    for (const KeyCase& c : kNavigationKeys) {
        SCOPED_TRACE(c.name);
        EditableList fixture;
        // The mode has to be set before the key, because it decides how that key is reported.
        fixture.list->notifyMode = true;
        QTest::keyClick(fixture.Open(c.combo, 0, 2), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_EQ(fixture.parent.NotifyCodes(), std::vector<int>{c.notifyCode});
        EXPECT_TRUE(fixture.parent.CommandIds().empty() ||
                    fixture.parent.CommandIds() == std::vector<std::uint32_t>{kEditId}); // its own EN_ codes only
    }
}

TEST(EasyListEditors, EscapeForgetsTheCellAndPostsNothing)
{
    for (bool combo : {false, true}) {
        SCOPED_TRACE(combo ? "combo" : "edit");
        EditableList fixture;
        QTest::keyClick(fixture.Open(combo, 3, 0), Qt::Key_Escape);
        const CEasyListCtrl& list = *fixture.list;
        const std::vector<int> fields = {list.comboRow,   list.comboColumn,  list.editRow,
                                         list.editColumn, list.customRow,    list.customColumn,
                                         list.editedRow,  list.editedColumn, list.editedValue};
        // Escape resets all nine fields to -1, in contrast to Tab and Enter, which hide the editor
        // and keep the cell.
        EXPECT_EQ(fields, std::vector<int>(9, -1));
        EXPECT_FALSE(list.IsEditorVisible());
        // Posted commands arrive later than the key itself, so they are delivered before the
        // check; otherwise one still waiting would go unnoticed.
        fixture.parent.DeliverPosted();
        for (const auto& command : fixture.parent.commands) {
            EXPECT_NE(command.id, 40114u);
            EXPECT_NE(command.id, 40116u);
        }
    }
}

TEST(EasyListEditors, EnterInTheOpenComboListTakesTheHighlightedItem)
{
    EditableList fixture;
    QComboBox* combo = static_cast<QComboBox*>(fixture.Open(true, 4, 2));
    // Starting from index 0 makes the Down key below land on item 1, "manual", which is then the
    // selection to expect.
    combo->setCurrentIndex(0);
    combo->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(combo->view()->isVisible());
    // While the list is open, the keys go to its view and not to the combo, so Enter has to be
    // handled there as well.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // The order matters to the parent: the combo's own command for the new selection comes first
    // and the Enter command second, so the selection is settled when the parent commits the cell.
    EXPECT_EQ(fixture.parent.CommandIds(), (std::vector<std::uint32_t>{kComboId, 40116}));
    EXPECT_EQ(fixture.list->GetComboEditorSel(), 1);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(fixture.list->comboRow, 4);
}

TEST(EasyListEditors, EnterWithoutAnEditorIsLeftToTheDialog)
{
    EditableList fixture;
    // A new key event starts out as accepted. Finding it not accepted afterwards shows that it was
    // ignored and not used up by the list.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.list, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(fixture.parent.CommandIds().empty());
}

TEST(EasyListEditors, EditorNotificationsReachTheParentAsItsOwnCommands)
{
    EditableList fixture;
    fixture.Open(false, 1, 1);
    QTest::keyClicks(fixture.list->EditEditor(), "12");
    // Two typed characters give two EN_CHANGE commands. Placing and showing the editor adds none,
    // or the count would be higher.
    EXPECT_EQ(fixture.parent.commands.size(), 2u);
    for (const auto& command : fixture.parent.commands) {
        EXPECT_EQ(command.id, static_cast<std::uint32_t>(kEditId));
        EXPECT_EQ(command.param, controls::EN_CHANGE);
    }
    fixture.parent.commands.clear();
    fixture.list->HideCellEditors();
    fixture.Open(true, 1, 2);
    // Setting the index from code must send nothing. The single command counted below comes from
    // the Down key, which moves the selection from 0 to 1.
    fixture.list->ComboEditor()->setCurrentIndex(0);
    QTest::keyClick(fixture.list->ComboEditor(), Qt::Key_Down);
    ASSERT_EQ(fixture.parent.commands.size(), 1u);
    EXPECT_EQ(fixture.parent.commands[0].id, static_cast<std::uint32_t>(kComboId));
    EXPECT_EQ(fixture.parent.commands[0].param, controls::CBN_SELCHANGE);
    EXPECT_EQ(fixture.list->GetComboEditorSel(), 1);
}

TEST(EasyListEditors, ShowCallsPlaceWithoutShowingAndRecordTheirCell)
{
    EditableList fixture;
    CEasyListCtrl& list = *fixture.list;
    QComboBox* combo = list.ShowComboEditorAt(1, 2, 5, -1, 42);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isVisible());
    const QRect cell = list.GetCellRect(1, 2);
    // The third argument shifts the combo to the right by 5 pixels; its width stays that of the
    // cell, so it reaches 5 pixels beyond the cell's right edge.
    EXPECT_EQ(combo->geometry().left(), cell.left() + 5);
    EXPECT_EQ(combo->geometry().top(), cell.top());
    EXPECT_EQ(combo->width(), cell.width());
    EXPECT_EQ(list.editedValue, 42);
    EXPECT_EQ(list.comboRow, 1);

    QLineEdit* edit = list.ShowEditEditor(3, 0, 0, nullptr, 9);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), list.GetCellRect(3, 0));
    // Placing the edit clears the combo's cell: one editor at a time holds a recorded cell, and
    // editedValue now belongs to the edit.
    EXPECT_EQ(list.comboRow, -1);
    EXPECT_EQ(list.editRow, 3);
    EXPECT_EQ(list.editedValue, 9);
    EXPECT_NE(list.ShowFocusEditEditor(3, 0, 0, nullptr, 9), nullptr);
    // A cell that does not exist places nothing and keeps the recorded cell.
    EXPECT_EQ(list.ShowComboEditor(99, 0, -1), nullptr);
    EXPECT_EQ(list.ShowEditEditor(0, 9, 0, nullptr, 1), nullptr);
    EXPECT_EQ(list.editRow, 3);
    EXPECT_EQ(edit->geometry(), list.GetCellRect(3, 0));

    // A list without any editors made answers with nullptr, -1, 0 or an empty text, so callers can
    // ask before creating one.
    CEasyListCtrl plain;
    EXPECT_EQ(plain.ShowComboEditor(0, 0, -1), nullptr);
    EXPECT_EQ(plain.ShowEditEditor(0, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(plain.ShowCustomEditor(0, 0), nullptr);
    EXPECT_EQ(plain.GetComboEditorSel(), -1);
    EXPECT_EQ(plain.GetComboEditorData(), 0);
    EXPECT_EQ(plain.GetEditEditorText(), "");
}

TEST(EasyListEditors, WideEditOnTheLastColumnScrollsTheListUntilItFits)
{
    EditableList fixture;
    CEasyListCtrl& list = *fixture.list;
    // The columns add up to 440 pixels in a list 400 wide. Column 2 starts at 320, so without
    // scrolling an editor of 260 would run to 580.
    list.SetColumnWidths({160, 160, 120}); // wider than the list
    // Gives the scroll bar its new range before the editor asks the list to scroll.
    QCoreApplication::processEvents();
    QLineEdit* edit = list.ShowEditEditor(2, 2, 260, nullptr, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->width(), 260);
    EXPECT_LE(edit->geometry().right(), list.viewport()->rect().right());
    EXPECT_GE(edit->geometry().left(), 0);
    EXPECT_GT(list.horizontalScrollBar()->value(), 0);
}

TEST(EasyListEditors, CustomEditorStaysWithinTheList)
{
    EditableList fixture;
    CEasyListCtrl& list = *fixture.list;
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(150, 60);
    EXPECT_TRUE(list.SetCustomEditor(&popup));
    ASSERT_EQ(list.ShowCustomEditor(1, 2), &popup);
    // The popup is a window of its own and has screen coordinates, so the list's edge and the
    // cell's top are mapped to the screen before they are compared.
    const int listRight = list.mapToGlobal(QPoint(list.width(), 0)).x();
    EXPECT_LE(popup.x() + popup.width(), listRight);
    EXPECT_EQ(popup.y(), list.viewport()->mapToGlobal(list.GetCellRect(1, 2).topLeft()).y());
    EXPECT_EQ(list.customRow, 1);
    EXPECT_EQ(list.editedColumn, 2);
    EXPECT_FALSE(list.SetCustomEditor(nullptr));
}

TEST(EasyListEditors, UserScrollingHidesTheEditorsButKeepsTheCell)
{
    EditableList fixture;
    CEasyListCtrl& list = *fixture.list;
    fixture.Open(false, 1, 0);
    // triggerAction takes the path of a user's step and emits actionTriggered, which a plain
    // setValue would not do.
    list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(list.IsEditorVisible());
    EXPECT_EQ(list.editRow, 1);
}

// A press held for heldMs and the one notification it must give. The cases 999 and 1000 stand on
// either side of the limit, and 1000 itself already counts as a long press.
struct PressCase {
    std::uint32_t heldMs;
    int code;
};

TEST(EasyListLongPress, APressHeldASecondIsARightClick)
{
    const std::vector<PressCase> cases = {{0, controls::NM_CLICK},
                                          {999, controls::NM_CLICK},
                                          {1000, controls::NM_RCLICK},
                                          {4000, controls::NM_RCLICK}};
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.heldMs);
        // Declared before the fixture, the clock exists before the list is made and is destroyed
        // after it.
        testsupport::ManualClock clock;
        EditableList fixture;
        const QPoint point = fixture.list->GetCellRect(2, 1).center();
        QTest::mousePress(fixture.list->viewport(), Qt::LeftButton, {}, point);
        clock.Advance(c.heldMs);
        QTest::mouseRelease(fixture.list->viewport(), Qt::LeftButton, {}, point);
        // The code is settled at the release: the whole press gives exactly one notification,
        // never a click followed by a right click. ASSERT, because the next lines index the first
        // entry.
        ASSERT_EQ(fixture.parent.NotifyCodes(), std::vector<int>{c.code});
        EXPECT_EQ(fixture.parent.notifications[0].item, 2);
        EXPECT_EQ(fixture.parent.notifications[0].subItem, 1);
    }
}

} // namespace
