/*
 * Drives the string edit dialog from the outside: the rows are set first, then the dialog is
 * either run modally under a script that types and presses keys, or just created so that its
 * geometry can be measured. The modal tests read the result code and GetString after the dialog
 * has ended. The geometry tests count ten pixels per character at 96 DPI.
 */
#include "app/ui/string_edit_dlg.h"

#include "controls/lists/focus_edit_ex_ctrl.h"
#include "modal_script.h"
#include "platform/gui/dpi_scaler.h"
#include "support/key_press.h"
#include "util/text_transform.h"
#include "window_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using testsupport::PressKey;
using testsupport::TypeText;

class StringEdit : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText(); }

    windowtest::LanguageResources m_resources;
};

TEST_F(StringEdit, RowsFilterAndLimitTheirEdits)
{
    CStringEditDlg dialog;
    dialog.SetInitData("Remote Control",
                       {{"Number:", "", 40, "0123456789", "", false}, {"Name:", "Studio", 40, "", "", false}});
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            CFocusEditExCtrl* number = dialog.GetEdit(0);
            CFocusEditExCtrl* name = dialog.GetEdit(1);
            // A failed ASSERT returns from this lambda, not from the test, so the checks after
            // RunModalScript still run.
            ASSERT_TRUE(number && name);
            EXPECT_EQ(dialog.focusWidget(), number) << "the first edit has the focus";
            TypeText(*number, "08a9-b1");
            QGuiApplication::clipboard()->setText("x2y3");
            PressKey(*number, Qt::Key_V, Qt::ControlModifier);
            // Typing leaves 0891 of 08a9-b1 and the paste adds the 2 and 3 of x2y3: a refused
            // character is dropped and the rest of the text kept.
            EXPECT_EQ(number->text(), "089123") << "letters are refused, typed or pasted";

            // Studio has to go first, as it counts towards the 40 characters and would leave room
            // for just 34.
            name->clear();
            TypeText(*name, QString(41, QChar('w')));
            EXPECT_EQ(name->text().size(), 40) << "no 41st character";

            // Enter runs OK even while the Cancel button has the focus.
            QWidget* cancel = dialog.GetDlgItem(IDCANCEL);
            ASSERT_NE(cancel, nullptr);
            PressKey(*cancel, Qt::Key_Return);
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetString(0), "089123");
    EXPECT_EQ(dialog.GetString(1), std::string(40, 'w'));
    // Two rows have the indexes 0 and 1; an index past either end yields an empty string.
    EXPECT_EQ(dialog.GetString(2), "");
    EXPECT_EQ(dialog.GetString(-1), "");
}

TEST_F(StringEdit, CancelKeepsTheInitialTexts)
{
    CStringEditDlg dialog;
    dialog.SetInitData("Preset", {{"Name:", "Morning show", 20, "", "", false}});
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            TypeText(*dialog.GetEdit(0), "X");
            PressKey(*dialog.GetEdit(0), Qt::Key_Escape);
        });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.GetString(0), "Morning show");
}

struct PasswordCase {
    const char* entered;
    const char* transformedReference;
    const char* alternativeReference;
    bool accepted;
};

TEST_F(StringEdit, PasswordCheck)
{
    // The table below stores c_str() pointers into this string, so it must live unchanged until
    // the loop ends.
    const std::string transformedOther = PasswordTransform("t\xC3\xBCr");
    // An entry passes if it equals the expected password, the alternative in plain text, or the
    // text whose transform is the transformed reference. Secret fails on its capital S, and tur
    // matches none of the three.
    const std::vector<PasswordCase> cases = {
        {"secret", "", "", true},
        {"Secret", "", "", false},
        {"", "", "", false},
        {"spare", "", "spare", true},
        {"t\xC3\xBCr", transformedOther.c_str(), "", true},
        {"spare", transformedOther.c_str(), "spare", true},
        {"secret", transformedOther.c_str(), "", true},
        {"tur", transformedOther.c_str(), "spare", false},
    };
    for (const PasswordCase& c : cases) {
        CStringEditDlg dialog;
        dialog.SetSingleField("Access", "Password:", "secret", 20, "", true, true);
        dialog.SetPasswordReferences(c.transformedReference, c.alternativeReference);
        // Set up ahead of the modal run, because the message about a wrong password appears during
        // it.
        const windowtest::PopupReader reader(&dialog);
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                CFocusEditExCtrl* field = dialog.GetEdit(0);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->text(), "") << "the expected password is never shown";
                EXPECT_EQ(field->echoMode(), QLineEdit::Password);
                field->setText(QString::fromUtf8(c.entered));
                PressKey(*field, Qt::Key_Enter, Qt::KeypadModifier);
            });
        const windowtest::PopupTexts& popup = reader.Texts();
        // A wrong password ends the dialog with IDCANCEL; there is no second try.
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.entered;
        EXPECT_EQ(popup.seen, !c.accepted) << c.entered;
        if (!c.accepted) {
            EXPECT_EQ(popup.title, "Wrong Password");
            EXPECT_EQ(popup.body, "Wrong password entered!");
        }
    }
}

TEST_F(StringEdit, RowsAndButtonsArePlacedFromTheTextLengths)
{
    for (const int dpi : {96, 144}) {
        auto px = [dpi](int length) {
            return MulDiv(length, dpi, 96);
        };
        CStringEditDlg dialog;
        dialog.SetScreenDpiSource([dpi]() -> std::optional<ScreenDpi> { return ScreenDpi{dpi, dpi}; });
        // Label column 10 x 6 ("Number"), field column 10 x 22 (the trailing text).
        dialog.SetInitData("Numbers",
                           {{"Number", "1", 12, "", "digits and a leading +", false}, {"Name", "", 8, "", "", false}});
        ASSERT_TRUE(dialog.Create(kStringEditTemplate));
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 3);
        EXPECT_EQ(labels[0]->geometry(), QRect(px(10), px(10), px(60), px(20))) << dpi;
        EXPECT_EQ(dialog.GetEdit(0)->geometry(), QRect(px(80), px(10), px(220), px(20))) << dpi;
        // Rows step by 30, 20 of height and 10 of gap. The trailing text takes the slot at 40,
        // which pushes the second edit down to 70.
        EXPECT_EQ(labels[1]->geometry(), QRect(px(80), px(40), px(220), px(20))) << "trailing text under its edit";
        EXPECT_EQ(dialog.GetEdit(1)->geometry().topLeft(), QPoint(px(80), px(70)));

        // Left margin 10, labels 60, gap 10, field 220 and 20 at the right: 320, or 480 at 144
        // DPI.
        const int width = px(80 + 220 + 20);
        EXPECT_EQ(dialog.width(), width);
        QWidget* ok = dialog.GetDlgItem(IDOK);
        QWidget* cancel = dialog.GetDlgItem(IDCANCEL);
        EXPECT_EQ(ok->y(), px(120)) << "one free row slot under the last row";
        EXPECT_NEAR(ok->geometry().center().x(), width / 4, 1);
        EXPECT_NEAR(cancel->geometry().center().x(), 3 * width / 4, 1);
        // QRect::bottom() is top + height - 1, so 1 is added to get the edge.
        EXPECT_EQ(dialog.height(), ok->geometry().bottom() + 1 + px(10));
    }
}

TEST_F(StringEdit, WidthStaysBetweenTheMinimumAndTwoHundredCharacters)
{
    CStringEditDlg narrow;
    narrow.SetSingleField("PIN", "PIN", "", 4, "0123456789", false, false);
    ASSERT_TRUE(narrow.Create(kStringEditTemplate));
    // The texts need 10 + 30 + 10 + 40 + 20 = 110, so the minimum of 200 applies.
    EXPECT_EQ(narrow.width(), 200);
    EXPECT_EQ(narrow.windowTitle(), "PIN");

    CStringEditDlg huge;
    // Ten pixels for each of INT_MAX characters would overflow an int, so the count has to be
    // capped at 200 before such a multiplication.
    huge.SetSingleField("Note", "PIN", "", std::numeric_limits<int>::max(), "", false, false);
    ASSERT_TRUE(huge.Create(kStringEditTemplate));
    EXPECT_EQ(huge.width(), 10 + 30 + 10 + 2000 + 20);
}

} // namespace
