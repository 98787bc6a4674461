// The combo boxes by item data, their data exchange, completion and history.
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/history_combo.h"
#include "platform/gui/dialog_controls.h"
#include "platform/window.h"

#include "support/key_press.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using testsupport::PressKey;
using testsupport::TypeText;

// Texts in list order, so that one comparison checks content, order and count.
std::vector<std::string> TextsOf(const QComboBox& combo)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(combo.count()));
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i).toStdString());
    return texts;
}

// The data values 0, 5 and 7 differ from the indexes 0, 1 and 2 for the later items, so a mix-up
// of data and index shows. One data value is 0 on purpose, because 0 is also what an empty
// selection reads as.
void FillModes(CEasyComboBox& combo)
{
    combo.AddItems({{"Off", 0}, {"Manual", 5}, {"Automatic", 7}, {"", 9}, {"Hidden", 11}});
}

TEST(EasyComboBox, FillsSelectsAndReadsByData)
{
    CEasyComboBox combo;
    FillModes(combo);
    EXPECT_EQ(TextsOf(combo), (std::vector<std::string>{"Off", "Manual", "Automatic"})) << "stops at the empty text";

    struct Case {
        std::intptr_t data;
        int index;
        std::intptr_t selectedData;
    };
    // 42 belongs to no item: the selection is cleared and the data reads 0. The last case reads 0
    // as well, but with the first item selected, so GetSelectedData alone cannot tell "Off" from
    // no selection.
    for (const Case& c : {Case{7, 2, 7}, Case{5, 1, 5}, Case{42, -1, 0}, Case{0, 0, 0}}) {
        EXPECT_EQ(combo.SelectByData(c.data), c.index) << c.data;
        EXPECT_EQ(combo.currentIndex(), c.index) << c.data;
        EXPECT_EQ(combo.GetSelectedData(), c.selectedData) << c.data;
    }
    EXPECT_EQ(combo.FindItemByData(7), 2);
    // Matches anywhere in the text: "to" stands inside "Automatic".
    EXPECT_EQ(combo.FindItemContaining("to"), 2);
    EXPECT_EQ(combo.FindItemContaining("man"), -1) << "case-sensitive";
    EXPECT_EQ(CEasyComboBox().FindItemContaining("x"), -1);

    combo.SelectByData(5);
    EXPECT_FALSE(combo.SelectionDiffersFrom(5));
    EXPECT_TRUE(combo.SelectionDiffersFrom(7));
    combo.setCurrentIndex(-1);
    // No selection differs even from 0, although GetSelectedData would return 0 here.
    EXPECT_TRUE(combo.SelectionDiffersFrom(0)) << "nothing selected";
    EXPECT_TRUE(CEasyComboBox().SelectionDiffersFrom(0)) << "no items";
}

TEST(EasyComboBox, ReplacesAndDeletesByData)
{
    CEasyComboBox combo;
    FillModes(combo);
    combo.SelectByData(5);
    // Returns the index of the new item. The selected item was the one replaced, so the combo ends
    // up with no selection and a caller must select again.
    EXPECT_EQ(combo.ReplaceItem(1, "Hand", 6), 1);
    EXPECT_EQ(TextsOf(combo), (std::vector<std::string>{"Off", "Hand", "Automatic"}));
    EXPECT_EQ(combo.currentIndex(), -1) << "the replaced selection went with its item";
    // With three items, index 3 is just past the end. It is refused and not treated as an append.
    EXPECT_EQ(combo.ReplaceItem(3, "Beyond", 1), -1);
    EXPECT_EQ(combo.ReplaceItem(-1, "Before", 1), -1);
    EXPECT_EQ(combo.count(), 3);

    // The result is the number of items left, not an index, so data that no item has gives the
    // unchanged count of 2.
    EXPECT_EQ(combo.DeleteItemByData(0), 2);
    EXPECT_EQ(combo.DeleteItemByData(99), 2);
    EXPECT_EQ(TextsOf(combo), (std::vector<std::string>{"Hand", "Automatic"}));
}

TEST(EasyComboBox, DroppedWidthAndVisibleItems)
{
    CEasyComboBox combo;
    // Narrower than the second text, so the list has to grow beyond the combo itself.
    combo.resize(60, 24);
    combo.AddItems({{"A", 1}, {"A much longer choice than the combo is wide", 2}});
    combo.FitDroppedWidth();
    const QFontMetrics metrics(combo.font());
    EXPECT_GT(combo.GetDroppedWidth(), metrics.horizontalAdvance("A much longer choice than the combo is wide"));
    // The width takes effect through the view's minimum width; the combo's own size is not
    // involved.
    EXPECT_EQ(combo.view()->minimumWidth(), combo.GetDroppedWidth());

    combo.SetMinVisible(5);
    EXPECT_EQ(combo.maxVisibleItems(), 5);
    combo.SetMinVisible(0); // refused: the list keeps showing items
    EXPECT_EQ(combo.maxVisibleItems(), 5);
    combo.SetMinVisible(100000); // more than any screen holds
    EXPECT_LT(combo.maxVisibleItems(), 100000);
    EXPECT_GT(combo.maxVisibleItems(), 0);
}

// A dialog with one combo of modes under id 1001.
struct ExchangeDialog {
    // The combo is a child of the dialog, which deletes it. The id is what the exchange functions
    // use to find it.
    ExchangeDialog()
    {
        combo = new CEasyComboBox(&dialog);
        platform::gui::SetControlId(*combo, 1001);
    }
    QWidget dialog;
    CEasyComboBox* combo;
};

TEST(DataExchangeByItemData, LoadsAndSavesEveryWidth)
{
    ExchangeDialog d;
    FillModes(*d.combo);
    // The flag gives the direction: false loads the member into the combo, true saves the
    // selection into the member.
    const CDataExchange load{&d.dialog, false};
    const CDataExchange save{&d.dialog, true};

    int mode = 7;
    DDX_CBData(load, 1001, mode);
    EXPECT_EQ(d.combo->currentIndex(), 2);
    d.combo->setCurrentIndex(1);
    DDX_CBData(save, 1001, mode);
    EXPECT_EQ(mode, 5);

    d.combo->AddItem("Wide", 0x1FF);
    d.combo->SelectByData(0x1FF);
    std::uint8_t narrow = 0;
    // Of 0x1FF the low eight bits remain, which is 0xFF. The wider member further down gets the
    // full value.
    DDX_CBData(save, 1001, narrow);
    EXPECT_EQ(narrow, 0xFF) << "cut to the member's width";
    long wide = 0;
    DDX_CBData(save, 1001, wide);
    EXPECT_EQ(wide, 0x1FF);
}

TEST(DataExchangeByItemData, MissingValueOrEmptyComboLeavesTheMember)
{
    ExchangeDialog d;
    const CDataExchange load{&d.dialog, false};
    const CDataExchange save{&d.dialog, true};
    int mode = 5;
    DDX_CBData(save, 1001, mode); // no items
    EXPECT_EQ(mode, 5);
    DDX_CBData(load, 1001, mode);
    EXPECT_EQ(d.combo->currentIndex(), -1);

    FillModes(*d.combo);
    // Selects an item first, so that the load below has a selection to clear.
    d.combo->SelectByData(7);
    mode = 42; // no item has it: loading clears the selection...
    DDX_CBData(load, 1001, mode);
    EXPECT_EQ(d.combo->currentIndex(), -1);
    DDX_CBData(save, 1001, mode); // ...and saving it back keeps the member
    EXPECT_EQ(mode, 42);
    std::uint8_t narrow = 3;
    DDX_CBData(save, 1001, narrow);
    EXPECT_EQ(narrow, 3);
    // An id without a control leaves the member alone and does not stop the exchange.
    DDX_CBData(save, 4711, mode); // no such control
    EXPECT_EQ(mode, 42);
}

// Each AddToHistory puts its text on top, so the last text given becomes item 0. The parent owns
// the combo.
CHistoryCombo* MakeCommandLine(QWidget& parent, std::initializer_list<const char*> oldestFirst)
{
    auto* combo = new CHistoryCombo(&parent);
    for (const char* text : oldestFirst)
        combo->AddToHistory(text);
    return combo;
}

TEST(HistoryCombo, TypingCompletesAndBackspaceDoesNot)
{
    QWidget parent;
    CHistoryCombo& combo = *MakeCommandLine(parent, {"status", "reset line 3", "RING 2"});
    QLineEdit& edit = *combo.lineEdit();

    struct Case {
        const char* typed;
        const char* shown;
        const char* selected;
    };
    // Matching ignores case, and the listed spelling replaces what was typed: "ri" becomes "RING
    // 2". The added rest, "NG 2", is selected so that further typing overwrites it. Without a
    // match the text stays as typed.
    for (const Case& c : {Case{"re", "reset line 3", "set line 3"}, Case{"ri", "RING 2", "NG 2"}, Case{"x", "x", ""},
                          Case{"STA", "status", "tus"}}) {
        edit.clear();
        TypeText(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
        EXPECT_EQ(edit.selectedText().toStdString(), c.selected) << c.typed;
    }

    edit.clear();
    TypeText(edit, "re");
    PressKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "re") << "Backspace removes the completed part only";
    EXPECT_FALSE(edit.hasSelectedText());
    PressKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "r") << "and never completes again";
    TypeText(edit, "i");
    EXPECT_EQ(edit.text(), "RING 2") << "typing again completes";
}

TEST(HistoryCombo, KeepsTwentyNewestFirst)
{
    QWidget parent;
    CHistoryCombo& combo = *MakeCommandLine(parent, {});
    // Fills the history exactly to its limit of 20, so the next new text is the first to push one
    // out.
    for (int k = 1; k <= 20; ++k)
        combo.AddToHistory("cmd " + std::to_string(k));
    ASSERT_EQ(combo.count(), 20);
    // "cmd 1" is dropped, which leaves "cmd 2" in the last place.
    combo.AddToHistory("cmd 21");
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), "cmd 21");
    EXPECT_EQ(combo.itemText(19), "cmd 2") << "the oldest went";
    // The age equals the position: the newest item is 0 and each older one counts one more. Moving
    // an item up must renumber those it passes.
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.AgeOf(i), i) << i;

    combo.AddToHistory("CMD 5"); // already there in another spelling
    EXPECT_EQ(combo.count(), 20) << "re-entering removes nothing";
    EXPECT_EQ(combo.itemText(0), "cmd 5") << "moves up in its listed spelling";
    EXPECT_EQ(combo.itemText(1), "cmd 21");
    EXPECT_EQ(combo.AgeOf(0), 0);
    EXPECT_EQ(combo.AgeOf(1), 1);

    // The user may be typing while the history changes, so reordering the list must not touch the
    // edit text.
    combo.lineEdit()->setText("typed");
    combo.AddToHistory("");
    combo.AddToHistory("new one");
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.itemText(0), "new one");
    EXPECT_EQ(combo.lineEdit()->text(), "typed") << "the edit keeps what the user sees";
}

// A parent window that records the commands posted to it.
class CommandSink : public QWidget, public platform::Window {
public:
    std::vector<std::uint32_t> commands;

protected:
    // The ids are kept in order of arrival, which shows which combo sent each command.
    void OnCommand(std::uint32_t id, std::intptr_t) override { commands.push_back(id); }
};

TEST(HistoryCombo, EnterPostsEachCombosOwnCommand)
{
    CommandSink parent;
    CHistoryCombo& first = *MakeCommandLine(parent, {"a"});
    CHistoryCombo& second = *MakeCommandLine(parent, {"b"});
    // Each combo keeps its own edit handling: the second one set up must not
    // take over the first one's.
    first.SubclassEdit(40001);
    // Each combo gets its own id, so a handler shared by mistake would show up as a wrong number
    // in the list.
    second.SubclassEdit(40002);
    PressKey(*first.lineEdit(), Qt::Key_Return);
    PressKey(*second.lineEdit(), Qt::Key_Return);
    // Key_Enter is the Enter key of the number pad and must post the same command as Key_Return.
    PressKey(*first.lineEdit(), Qt::Key_Enter);
    // Commands are posted, not delivered at once, so the messages have to be pumped before they
    // arrive. Pumping ends with the third command or after five seconds.
    platform::PumpFor(std::chrono::seconds(5), [&] { return parent.commands.size() >= 3; });
    EXPECT_EQ(parent.commands, (std::vector<std::uint32_t>{40001, 40002, 40001}));

    // Destroying one combo leaves the other's handling intact.
    delete &first;
    PressKey(*second.lineEdit(), Qt::Key_Return);
    platform::PumpFor(std::chrono::seconds(5), [&] { return parent.commands.size() >= 4; });
    // The third command was 40001, so 40002 at the end can only be the new one.
    EXPECT_EQ(parent.commands.back(), 40002u);
}

} // namespace
