/*
 * Checks an edit that filters its input by a whitelist, with an optional separate set for the
 * first position, or by a blacklist. The same rules are tried along each way text gets in: typing,
 * pasting, dropping a file name and calling FilterText directly. The ways differ in what they do
 * with a conflict: typing refuses the key, while pasting drops the characters that do not fit and
 * keeps the rest. Text set by setText is not filtered, which lets the tests start from contents
 * the rules would refuse.
 */
#include "controls/lists/focus_edit_ex_ctrl.h"

#include "support/key_press.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::PressKey;
using testsupport::TypeText;

constexpr const char* kDigits = "0123456789";
constexpr const char* kDigitsAndPlus = "0123456789+";

// A phone-number field: digits everywhere, a plus sign only in front.
void MakePhoneField(CFocusEditExCtrl& edit)
{
    // The second set applies to the first position alone and replaces the general one there, so it
    // has to repeat the digits.
    edit.SetValidChars(kDigits, kDigitsAndPlus);
}

struct TypingCase {
    const char* name;
    const char* before;
    int selectFrom; // -1: no selection
    // The caret position, or with a selection its end, which is exclusive: 0 and 1 select just the
    // first character.
    int caretOrSelectTo;
    const char* typed;
    const char* after;
};

// A key is judged by the text it would produce, including the character behind the caret or
// selection. Typing 5 before "+12" would push the plus to second place, so it is refused. With the
// first plus of "++1" selected, 3 would give "3+1" and is refused too, whereas in "+12" the plus
// may be replaced, giving "312".
TEST(FocusEditEx, TypingKeepsTheLeadingPlusRule)
{
    const std::vector<TypingCase> cases = {
        {"plus in front, digits after", "", -1, 0, "+12", "+12"},
        {"letters and a later plus refused", "", -1, 0, "1a+2b", "12"},
        {"second plus in front of a plus", "+12", -1, 0, "+", "+12"},
        {"digit in front of a plus", "+12", -1, 0, "5", "+12"},
        {"plus in front of digits", "12", -1, 0, "+", "+12"},
        {"selection over the plus, digit follows", "+12", 0, 1, "3", "312"},
        {"selection over the plus, plus follows", "++1", 0, 1, "3", "++1"},
        // The selection runs to the end: no character follows it to check.
        {"whole text selected", "+12", 0, 3, "7", "7"},
        {"whole text selected, plus", "12", 0, 2, "+", "+"},
        {"middle of the text", "+12", -1, 2, "9x", "+192"},
    };
    for (const TypingCase& c : cases) {
        CFocusEditExCtrl edit;
        MakePhoneField(edit);
        edit.setText(QString::fromUtf8(c.before));
        // setSelection takes a start and a length, so the end is converted.
        if (c.selectFrom >= 0)
            edit.setSelection(c.selectFrom, c.caretOrSelectTo - c.selectFrom);
        else
            edit.setCursorPosition(c.caretOrSelectTo);
        TypeText(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.after) << c.name;
    }
}

TEST(FocusEditEx, BlacklistAndNoFilter)
{
    CFocusEditExCtrl edit;
    TypeText(edit, "a;b");
    EXPECT_EQ(edit.text(), "a;b") << "no filter after construction";

    edit.clear();
    edit.SetInvalidChars(";");
    TypeText(edit, "a;b");
    EXPECT_EQ(edit.text(), "ab");

    // The whitelist wins while both are on; switching it off brings the blacklist back.
    edit.clear();
    edit.SetValidChars(kDigits);
    TypeText(edit, "1;a2");
    EXPECT_EQ(edit.text(), "12");
    // std::nullopt switches a list off, which is different from an empty string. The blacklist set
    // earlier was kept all along, so ";" is refused and only the 3 gets in.
    edit.SetValidChars(std::nullopt);
    TypeText(edit, ";3");
    EXPECT_EQ(edit.text(), "123");
    edit.SetInvalidChars(std::nullopt);
    TypeText(edit, ";");
    EXPECT_EQ(edit.text(), "123;");
}

TEST(FocusEditEx, BackspaceAndEnterKeepTheirMeaning)
{
    CFocusEditExCtrl edit;
    edit.SetValidChars("x");
    edit.setText("12345");
    edit.setCursorPosition(5);
    // Backspace carries the control character 8 as its text. It is not in the whitelist "x", so a
    // filter that looked at the text alone would block deleting.
    PressKey(edit, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(edit.text(), "1234");

    // Enter is not swallowed by the filter: it goes on to the dialog.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // Sent by hand because the test needs the event afterwards, to see whether it was accepted.
    QApplication::sendEvent(&edit, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(edit.text(), "1234");
}

TEST(FocusEditEx, FilterTextTable)
{
    CFocusEditExCtrl edit;
    MakePhoneField(edit);
    // The first position is that of the result, not of the source: a and b are dropped, so the
    // plus comes first and stays, while the later one goes. With false the text is meant for
    // further inside the field, and both plus signs are dropped.
    EXPECT_EQ(edit.FilterText("ab+1c+2", true), "+12");
    EXPECT_EQ(edit.FilterText("ab+1c+2", false), "12");
    EXPECT_EQ(edit.FilterText("abc", true), "");
    EXPECT_EQ(edit.FilterText("", true), "");

    // Characters beyond ASCII compare as whole characters.
    edit.SetValidChars("\xC3\xA4\xF0\x9F\x98\x80", std::nullopt);
    // The refused characters share their leading bytes with the allowed ones. Comparing byte by
    // byte would let those bytes through and leave broken UTF-8 in the result.
    EXPECT_EQ(edit.FilterText("a\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80\xF0\x9F\x98\x81", true), "\xC3\xA4\xF0\x9F\x98\x80");

    // An empty first-character set leaves the first position to validChars.
    edit.SetValidChars(kDigits, "");
    // The plus is refused even in front, since the digits now hold for the first position as well.
    EXPECT_EQ(edit.FilterText("+1a2", true), "12");
}

class FocusEditPaste : public ::testing::Test {
protected:
    void SetUp() override { MakePhoneField(m_edit); }
    // The clipboard belongs to the whole application and outlasts a test, so each test fills it
    // before it pastes.
    void Clip(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    CFocusEditExCtrl m_edit;
};

TEST_F(FocusEditPaste, PastedTextIsFilteredByPosition)
{
    Clip("tel. +49 (89) 123");
    PressKey(m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_edit.text(), "+4989123");

    // A plus in the middle goes; so does a plus pushed out of first place.
    m_edit.setText("+12");
    // The insertion starts behind the plus, so both plus signs of "+3+" are in the wrong place and
    // only the 3 goes in.
    m_edit.setCursorPosition(1);
    Clip("+3+");
    PressKey(m_edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(m_edit.text(), "+312");

    // Pasting "56" in front would give "56+312". Typing there is refused, but a paste goes ahead
    // and removes the displaced plus, which leaves "56312".
    m_edit.setCursorPosition(0);
    Clip("56");
    PressKey(m_edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_edit.text(), "56312");
    EXPECT_EQ(m_edit.cursorPosition(), 2) << "the caret stays after the insertion";
}

TEST_F(FocusEditPaste, BlacklistPasteReadOnlyAndCopyKeys)
{
    CFocusEditExCtrl edit;
    edit.SetInvalidChars(";");
    Clip("a;b;");
    PressKey(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "ab");
    // The caret stands behind the first paste, so calling Paste directly appends a second "ab",
    // filtered like the one from the keyboard.
    edit.Paste();
    EXPECT_EQ(edit.text(), "abab");

    edit.setReadOnly(true);
    edit.Paste();
    EXPECT_EQ(edit.text(), "abab") << "a read-only edit takes nothing";
    edit.setReadOnly(false);

    edit.setSelection(0, 2);
    PressKey(edit, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    // Start 2 and length 2 select the second "ab", so the cut leaves the first one.
    edit.setSelection(2, 2);
    PressKey(edit, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    EXPECT_EQ(edit.text(), "ab") << "Shift+Delete cut the selection";
}

TEST(FocusEditEx, DroppedFileNamesAreFilteredOnlyWhenDropIsOn)
{
    // Sends the drag and the drop to the edit itself, with the path as a local file URL and no
    // plain text.
    auto drop = [](CFocusEditExCtrl& edit, const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A drop arrives after its drag has entered the window.
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter);
        QDropEvent event(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &event);
    };
    CFocusEditExCtrl edit;
    edit.SetInvalidChars(";");
    // Dropping is off until it is enabled, so the first drop must leave the text empty.
    EXPECT_FALSE(edit.IsFileDropEnabled());
    EXPECT_FALSE(edit.acceptDrops());
    drop(edit, "/tmp/a;b.wav");
    EXPECT_EQ(edit.text(), "");

    edit.EnableFileDrop(true);
    drop(edit, "/tmp/a;b.wav");
    // The URL arrives as a plain local path, and the blacklist removes the ";" from it just as it
    // would from typed text.
    EXPECT_EQ(edit.text(), "/tmp/ab.wav");
}

} // namespace
