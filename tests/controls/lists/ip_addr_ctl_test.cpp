/*
 * Drives an entry control of four number fields the way an operator would, with keys, clipboard
 * and focus changes, and checks the texts, the focused field and the messages that result. The
 * fixture puts the control in an active dialog and collects its message boxes in a list, so no
 * test waits for a click. Most tests run a table of cases, and each case first sets the fields
 * again because all cases share one control. Test tables count fields from 1, while the control's
 * Field and FocusField count from 0.
 */
#include "controls/lists/ip_addr_ctl.h"

#include "console_screenshot.h"
#include "controls/lists/label.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Texts = std::array<std::string, 4>;

// The control in a dialog between two buttons, shown and active, with its
// message boxes recorded instead of shown; the dialog is on a German desktop,
// where the control shows its system's German texts.
class AddressEntry : public ::testing::Test {
protected:
    // The buttons and the control are built in the order of their declaration, which gives the
    // dialog its tab order: before, control, after.
    explicit AddressEntry(std::uint32_t style = 0) : before(&dialog), control(&dialog, style), after(&dialog)
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(&before);
        layout->addWidget(&control);
        layout->addWidget(&after);
        control.setFixedSize(160, 24);
        // Set after the control exists; a child widget takes over its parent's locale, so the
        // language can still change here and in the later test that switches desktops.
        dialog.setLocale(QLocale(QLocale::German, QLocale::Germany));
        // Takes the place of the real box and checks the icon type at each call. The result 1 is
        // the value of IDOK.
        control.SetMessageBox([this](QWidget*, const std::string& text, const std::string& caption, unsigned type) {
            messages.push_back(caption + ": " + text);
            EXPECT_EQ(type, controls::MB_ICONEXCLAMATION);
            return 1;
        });
        dialog.show();
        // QApplication::focusWidget() is null while no window is active, and both FocusedField and
        // Type depend on it.
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
    }

    // Writes the texts without key presses, so values that typing would refuse or move on from,
    // such as "999", can be put in place.
    void SetTexts(const Texts& texts)
    {
        for (int i = 0; i < 4; ++i)
            control.Field(i).setText(QString::fromStdString(texts[static_cast<std::size_t>(i)]));
    }
    Texts Shown()
    {
        Texts shown;
        for (int i = 0; i < 4; ++i)
            shown[static_cast<std::size_t>(i)] = control.Field(i).text().toStdString();
        return shown;
    }
    // The focused field (1..4), 0 when the focus is elsewhere.
    int FocusedField()
    {
        for (int i = 0; i < 4; ++i) {
            if (QApplication::focusWidget() == &control.Field(i))
                return i + 1;
        }
        return 0;
    }
    // Keys as the operator types them: each goes to the widget with the focus.
    void Type(const char* keys)
    {
        // Asks for the focus again at each key, because a key may move it: in "1.2" the 1 and the
        // dot go to field 1 and the 2 goes to field 2.
        for (const char* c = keys; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Puts the caret into the field (1..4) with all of its text selected.
    void Enter(int field)
    {
        control.FocusField(field - 1, true);
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_EQ(FocusedField(), field) << "the platform gives no focus";
    }

    // The dialog comes first and is therefore destroyed last. The widgets after it are its
    // children but also members: each one leaves its parent when destroyed, so the dialog does not
    // delete it a second time.
    QDialog dialog;
    QPushButton before;
    CIPAddrCtl control;
    QPushButton after;
    std::vector<std::string> messages;
};

class AddressEntryWithoutValidation : public AddressEntry {
protected:
    AddressEntryWithoutValidation() : AddressEntry(CIPAddrCtl::kNoValidationStyle) {}
};

const std::string kMissing = "Fehler: Fehlender Eintrag in IP Adresse";
// Builds the expected German text, which has to match letter for letter, double space included. C3
// BC is the UTF-8 form of the u umlaut; a hex escape swallows any hex digits that follow it, and
// neither l nor r is one.
std::string OutOfRange(int value)
{
    return "Fehler: " + std::to_string(value) +
           " ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 f\xC3\xBCr diese Feld "
           "ein.";
}

struct TypingCase {
    const char* name;
    int startField;
    const char* typed;
    Texts after;
    int focusedField;
    const char* selected; // the focused field's selected text
    std::vector<std::string> messages;
};

TEST_F(AddressEntry, TypingMovesBetweenFieldsAndChecksTheRange)
{
    // Enter selects the whole field, so the first digit replaces its text. With "192" the third
    // digit completes a value in range and moves on to field 2, whose "0" is then selected. With
    // "256" the check fails, the focus stays, and the refused text is selected for typing over.
    const std::vector<TypingCase> cases = {
        {"three digits move on, next text selected", 1, "192", {"192", "0", "0", "1"}, 2, "0", {}},
        {"256 refused, field keeps it selected", 1, "256", {"256", "0", "0", "1"}, 1, "256", {OutOfRange(256)}},
        {"300 refused", 2, "300", {"10", "300", "0", "1"}, 2, "300", {OutOfRange(300)}},
        {"255 is the largest", 3, "255", {"10", "0", "255", "1"}, 4, "1", {}},
        {"dot moves on", 1, "1.2", {"1", "2", "0", "1"}, 2, "", {}},
        {"blank moves on", 1, "7 8", {"7", "8", "0", "1"}, 2, "", {}},
        {"dot in field 4 does nothing", 4, "5.", {"10", "0", "0", "5"}, 4, "", {}},
        {"letters are not taken", 1, "a1b", {"1", "0", "0", "1"}, 1, "", {}},
        {"three digits in field 4 stay", 4, "123", {"10", "0", "0", "123"}, 4, "", {}},
        {"address typed through", 1, "10.0.0.1", {"10", "0", "0", "1"}, 4, "", {}},
    };
    for (const TypingCase& c : cases) {
        messages.clear();
        control.SetAddress({10, 0, 0, 1});
        Enter(c.startField);
        Type(c.typed);
        EXPECT_EQ(Shown(), c.after) << c.name;
        EXPECT_EQ(FocusedField(), c.focusedField) << c.name;
        // With the focus elsewhere the index would be -1; the check above has already reported
        // that case.
        if (FocusedField() > 0) {
            EXPECT_EQ(control.Field(FocusedField() - 1).selectedText().toStdString(), c.selected) << c.name;
        }
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

TEST_F(AddressEntryWithoutValidation, ThreeDigitsMoveOnWithoutARangeCheck)
{
    control.SetAddress({10, 0, 0, 1});
    Enter(1);
    Type("300");
    // The same keys are refused in the validating control; here the focus simply moves on and 300
    // stays in field 1.
    EXPECT_EQ(FocusedField(), 2);
    EXPECT_TRUE(messages.empty());
    // Reading the address still checks every field.
    IpAddressRecord record;
    EXPECT_FALSE(control.GetAddress(record, true));
    EXPECT_EQ(messages, std::vector<std::string>{OutOfRange(300)});
}

struct ArrowCase {
    const char* name;
    int startField;
    int caret; // -1: at the end
    Qt::Key key;
    int focusedField;
};

TEST_F(AddressEntry, ArrowsAndTabMoveTheCaret)
{
    const std::vector<ArrowCase> cases = {
        {"left at the start goes back", 2, 0, Qt::Key_Left, 1},  {"left inside the text stays", 2, 1, Qt::Key_Left, 2},
        {"left in field 1 stays", 1, 0, Qt::Key_Left, 1},        {"right at the end goes on", 1, -1, Qt::Key_Right, 2},
        {"right inside the text stays", 1, 0, Qt::Key_Right, 1}, {"right in field 4 stays", 4, -1, Qt::Key_Right, 4},
    };
    for (const ArrowCase& c : cases) {
        control.SetAddress({192, 168, 10, 20});
        Enter(c.startField);
        CIPAddrEdit& field = control.Field(c.startField - 1);
        // A caret of -1 means behind the last character, for example 3 in "192". Setting the
        // position also drops the selection Enter made, so the arrow key starts from a bare caret.
        field.setCursorPosition(c.caret < 0 ? static_cast<int>(field.text().size()) : c.caret);
        Key(c.key);
        EXPECT_EQ(FocusedField(), c.focusedField) << c.name;
        // Arrow keys arrive in the next field with a bare caret, unlike typing or Tab, which
        // select its text.
        EXPECT_FALSE(control.Field(FocusedField() - 1).hasSelectedText()) << c.name;
    }

    // Tab leaves the control for the dialog's next item, back-tab for the one before it.
    Enter(2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &after);
    Enter(3);
    // Qt reports Shift+Tab as Key_Backtab with the shift modifier, not as Key_Tab.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &before);
    // Tabbing into the control lands in field 1 with its text selected.
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedField(), 1);
    // The text is still that of the last case in the table, 192.168.10.20.
    EXPECT_EQ(control.Field(0).selectedText(), "192");
}

// An expected reading: failingField counts from 1, with 0 for none, and an invalid address leaves
// all four bytes at 0.
struct ReadCase {
    const char* name;
    Texts texts;
    bool valid;
    std::array<std::uint8_t, 4> bytes;
    int failingField;
    std::vector<std::string> messages;
};

TEST_F(AddressEntry, ReadingChecksEveryFieldInOrder)
{
    const std::vector<ReadCase> cases = {
        {"all valid", {"10", "0", "0", "1"}, true, {10, 0, 0, 1}, 0, {}},
        {"limits", {"0", "255", "0", "255"}, true, {0, 255, 0, 255}, 0, {}},
        {"empty field 3", {"10", "0", "", "1"}, false, {0, 0, 0, 0}, 3, {kMissing}},
        {"256 in field 2", {"10", "256", "0", "1"}, false, {0, 0, 0, 0}, 2, {OutOfRange(256)}},
        {"first fault wins", {"999", "", "0", "1"}, false, {0, 0, 0, 0}, 1, {OutOfRange(999)}},
        {"all empty", {"", "", "", ""}, false, {0, 0, 0, 0}, 1, {kMissing}},
    };
    // Both rounds expect the same result, record and focus; report only decides whether a message
    // appears.
    for (const bool report : {true, false}) {
        for (const ReadCase& c : cases) {
            messages.clear();
            SetTexts(c.texts);
            // Takes the focus out of the control first, so finding it in the failing field shows
            // that GetAddress moved it there.
            before.setFocus();
            IpAddressRecord record;
            // Filled with 9s so that the expected zeros can only come from GetAddress, which
            // writes the record on failure as well.
            record.bytes = {9, 9, 9, 9};
            EXPECT_EQ(control.GetAddress(record, report), c.valid) << c.name;
            EXPECT_EQ(record.bytes, c.bytes) << c.name;
            EXPECT_EQ(record.failingField, c.failingField) << c.name;
            EXPECT_EQ(messages, report ? c.messages : std::vector<std::string>{}) << c.name << " report " << report;
            if (!c.valid) {
                EXPECT_EQ(FocusedField(), c.failingField) << c.name;
                // For an empty field this compares two empty strings, so there the focus check
                // above is the one that tells.
                EXPECT_EQ(control.Field(c.failingField - 1).selectedText(), control.Field(c.failingField - 1).text())
                    << c.name;
            }
        }
    }
}

// An English program shows English wherever the desktop is not German.
TEST_F(AddressEntry, OnAnyOtherDesktopTheMessagesAreEnglish)
{
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        dialog.setLocale(locale);
        messages.clear();
        control.SetAddress({10, 0, 0, 1});
        Enter(2);
        Type("300");
        // Replaces the refused 300 as well; it stands in field 2 and would otherwise be reported
        // ahead of the empty field 3.
        SetTexts({"10", "0", "", "1"});
        IpAddressRecord record;
        EXPECT_FALSE(control.GetAddress(record, true));
        EXPECT_EQ(messages,
                  (std::vector<std::string>{
                      "Error: 300 is not a valid entry. Please enter a value between 0 and 255 for this field.",
                      "Error: Missing entry in IP address."}));
    }
}

TEST_F(AddressEntry, SetAndGetRoundTrip)
{
    const std::vector<std::pair<std::array<std::uint8_t, 4>, Texts>> cases = {
        {{10, 0, 0, 1}, {"10", "0", "0", "1"}},
        {{255, 255, 255, 255}, {"255", "255", "255", "255"}},
        {{192, 168, 1, 10}, {"192", "168", "1", "10"}},
    };
    for (const auto& [bytes, texts] : cases) {
        control.SetAddress(bytes);
        EXPECT_EQ(Shown(), texts);
        IpAddressRecord record;
        EXPECT_TRUE(control.GetAddress(record, true));
        EXPECT_EQ(record.bytes, bytes);
        EXPECT_EQ(record.failingField, 0);

        std::array<std::uint8_t, 4> exchanged{};
        // The flag gives the direction: true reads the fields into the variable, false writes the
        // variable into the fields.
        EXPECT_TRUE(control.ExchangeAddress(true, exchanged));
        EXPECT_EQ(exchanged, bytes);
    }
    std::string text = "172.16.254.3";
    EXPECT_TRUE(control.ExchangeAddressText(false, text));
    EXPECT_EQ(Shown(), (Texts{"172", "16", "254", "3"}));
    // Emptied so that the text compared below must have come from the fields.
    text.clear();
    EXPECT_TRUE(control.ExchangeAddressText(true, text));
    EXPECT_EQ(text, "172.16.254.3");
    EXPECT_TRUE(messages.empty());
}

TEST_F(AddressEntry, PastedAddressFillsTheFields)
{
    const std::vector<std::pair<const char*, Texts>> cases = {
        {"192.168.1.10", {"192", "168", "1", "10"}},
        {" 10.0.0.1 ", {"10", "0", "0", "1"}},
        // Not an address: the field takes what fits, as any edit does.
        {"1.2.3.4.5", {"1.2", "0", "0", "0"}},
    };
    for (const auto& [pasted, texts] : cases) {
        // All zeros, so a field the paste did not reach shows "0".
        control.SetAddress({0, 0, 0, 0});
        Enter(1);
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        // Enter has selected the field's "0", so pasted text replaces it. The first two cases are
        // spread over four fields; the third leaves its first three characters, "1.2", in field 1,
        // dot included.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Shown(), texts) << pasted;
    }
}

TEST_F(AddressEntry, ReadOnlyFieldsTakeNoKeysAndShowTheButtonFace)
{
    QPalette colours = control.palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    control.setPalette(colours);
    control.SetAddress({10, 0, 0, 1});
    // One pixel inside the control's top left corner, where the control's own background shows and
    // not a field's.
    const QPoint between(control.contentsRect().left() + 1, control.contentsRect().top() + 1);

    control.SetReadOnly(true);
    EXPECT_TRUE(control.IsReadOnly());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(control.Field(i).isReadOnly());
    }
    // Read-only fields still take the focus, so the keys below do reach field 1 and are refused
    // there.
    Enter(1);
    Type("99");
    EXPECT_EQ(Shown(), (Texts{"10", "0", "0", "1"}));
    EXPECT_EQ(control.grab().toImage().pixelColor(between), QColor(0xC0, 0xC0, 0xC0));

    control.SetReadOnly(false);
    EXPECT_FALSE(control.Field(2).isReadOnly());
    EXPECT_EQ(control.grab().toImage().pixelColor(between), QColor(Qt::white));
}

TEST_F(AddressEntry, EscapeOnAPageCancelsTheSheet)
{
    // A settings page (a dialog inside the sheet's dialog) holding the control.
    QDialog sheet;
    auto* page = new QDialog(&sheet);
    page->setWindowFlags(Qt::Widget); // a page, not a window of its own
    auto* onPage = new CIPAddrCtl(page);
    page->show();
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    onPage->FocusField(1, true);
    ASSERT_EQ(QApplication::focusWidget(), &onPage->Field(1));
    // A QDialog answers Escape by rejecting itself, and the page is the nearest dialog to the
    // field. For the sheet to close, the key has to get past the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    // Rejected is 0, which is also the result of a dialog that has not finished, so this check
    // shows that the sheet really closed.
    EXPECT_FALSE(sheet.isVisible());
}

TEST(AddressEntryScreenshot, FieldWithAnError)
{
    QWidget panel;
    panel.setPalette(testsupport::ConsolePalette());
    panel.setAutoFillBackground(true);
    panel.resize(330, 116);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    panel.setFont(font);

    QLabel caption(QStringLiteral("Unit IP address"), &panel);
    caption.setGeometry(14, 10, 300, 18);
    CIPAddrCtl address(&panel);
    address.setGeometry(14, 32, 180, 26);
    // A real box would be modal and hold up the test when 300 is refused below.
    address.SetMessageBox([](QWidget*, const std::string&, const std::string&, unsigned) { return 1; });
    address.SetAddress({192, 168, 0, 10});

    CLabel error(&panel);
    error.setGeometry(14, 66, 302, 40);
    // Colours are COLORREF values with red in the lowest byte, so 0x0000C0 is a dark red.
    error.SetBkColor(0x0000C0);
    error.SetTextColor(0xFFFFFF);
    error.SetFontName("Tahoma");
    error.SetFontSizeUnscaled(11);
    error.SetFontBold(true);
    error.setWordWrap(true);
    error.SetSunken(true);
    error.setContentsMargins(6, 2, 6, 2);

    panel.show();
    QApplication::setActiveWindow(&panel);
    address.FocusField(2, true);
    // Index 2 is the third field. Its "0" is selected, so the keys replace it, and the third digit
    // sets off the range check that leaves "300" selected.
    QTest::keyClicks(QApplication::focusWidget(), "300");
    // The test copies the control's message into the label; the control itself does not know the
    // label.
    error.SetText(address.OutOfRangeText(300));
    QApplication::processEvents();
    EXPECT_EQ(address.Field(2).selectedText(), "300");
    testsupport::SaveListsScreenshot(panel, "ip_error");
}

} // namespace
