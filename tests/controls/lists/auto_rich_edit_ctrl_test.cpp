/*
 * Checks the rich edit control by driving it as a user would: text goes in as RTF or plain text, a
 * range is selected, and the control is asked about that selection. Font, effect, alignment and
 * bullet calls work on the current selection or caret, so each check depends on the selection made
 * before it. The tests also cover the wrapping of RTF fragments, the RTF round trip, the count of
 * visible lines and the font list.
 */
#include "controls/lists/auto_rich_edit_ctrl.h"

#include "platform/gui/dpi_scaler.h"

#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The inserted text takes the place of %s. RTF counts font sizes in half-points, so \fs16 gives
// the 8 points that the first test reads back.
constexpr const char* kReportFrame =
    "{\\rtf1\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset0 Lucida Console;}}\\f0\\fs16 %s }";

// textCursor() returns a copy, so nothing changes until setTextCursor() puts it back. The anchor
// stays at start; with start equal to end there is just a caret.
void SelectRange(CAutoRichEditCtrl& edit, int start, int end)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// Moving without KeepAnchor also drops the selection, so a following InsertRTF appends and
// replaces nothing.
void MoveToEnd(CAutoRichEditCtrl& edit)
{
    QTextCursor cursor = edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    edit.setTextCursor(cursor);
}

TEST(AutoRichEdit, InsertRtfWrapsPlainTextSoBracesShow)
{
    CAutoRichEditCtrl edit;
    edit.setPlainText("old");
    edit.selectAll();
    edit.InsertRTF("\\b DHD IDs {used}\\b0 \\par", kReportFrame);
    MoveToEnd(edit);
    // The frame's blank before its closing brace does not show here, because it ends the control
    // word \par. After ordinary text it would show, as in the round trip test.
    edit.InsertRTF("  1 : \xC3\x84nderung } \\par", kReportFrame);
    EXPECT_EQ(edit.toPlainText().toStdString(), "DHD IDs {used}\n  1 : \xC3\x84nderung } \n");

    edit.selectAll();
    EXPECT_EQ(edit.GetFontName(), "Lucida Console");
    EXPECT_EQ(edit.GetFontSize(), 8);
    SelectRange(edit, 0, 3);
    EXPECT_TRUE(edit.IsBold()) << "control words of the text keep working";
}

TEST(AutoRichEdit, InsertRtfTakesWholeDocumentsUnwrapped)
{
    CAutoRichEditCtrl edit;
    // The wrapper is deliberately no RTF: had it been applied, the result could not read "whole
    // doc".
    edit.InsertRTF("{\\rtf1 {\\i whole} doc}", "[%s]");
    EXPECT_EQ(edit.toPlainText(), "whole doc");

    // Text that becomes no RTF document through its wrapper is shown as given.
    CAutoRichEditCtrl plain;
    plain.InsertRTF("a {b} \\c", "%s");
    EXPECT_EQ(plain.toPlainText(), "a {b} \\c");
}

TEST(AutoRichEdit, SetRtfAndGetRtfRoundTrip)
{
    CAutoRichEditCtrl edit;
    // Two blanks follow \b0: the first ends the control word and the second is text.
    edit.SetRTF("\\b bold\\b0  and plain");
    EXPECT_EQ(edit.toPlainText(), "bold and plain ") << "the wrapper's blank before its brace";
    SelectRange(edit, 0, 4);
    EXPECT_TRUE(edit.IsBold());

    const std::string rtf = edit.GetRTF();
    CAutoRichEditCtrl copy;
    copy.SetUnicodeRTF(rtf);
    EXPECT_EQ(copy.toPlainText(), "bold and plain ");
    // Reading the copy back must give the same RTF, so saving and loading again does not alter a
    // text.
    EXPECT_EQ(copy.GetRTF(), rtf);

    copy.SetUnicodeRTF("not rtf {x}");
    EXPECT_EQ(copy.toPlainText(), "not rtf {x}");
}

TEST(AutoRichEdit, FontSizeAndName)
{
    CAutoRichEditCtrl edit;
    edit.SetRTF("{\\rtf1 {\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ten \\fs24 twelve}");
    SelectRange(edit, 0, 3);
    EXPECT_EQ(edit.GetFontSize(), 10);
    EXPECT_EQ(edit.GetFontName(), "Arial");
    edit.selectAll();
    EXPECT_EQ(edit.GetFontSize(), 0) << "mixed sizes";

    CDpiScaler dpi144(true, 144, 144);
    // Sizes are scaled from 96 dpi: 10 points at 144 dpi become 10 * 144 / 96 = 15.
    edit.SetFontSize(10, &dpi144);
    EXPECT_EQ(edit.GetFontSize(), 15);
    CDpiScaler dpi96(true, 96, 96);
    edit.SetFontSize(9, &dpi96);
    EXPECT_EQ(edit.GetFontSize(), 9);
    edit.SetFontSize(0, &dpi96);
    EXPECT_EQ(edit.GetFontSize(), 9) << "a size below 1 point is refused";

    edit.SetFontName("A face name much longer than thirty-one characters");
    // The name is cut to its first 31 characters.
    EXPECT_EQ(edit.GetFontName(), "A face name much longer than th");
}

TEST(AutoRichEdit, ToggleEffects)
{
    CAutoRichEditCtrl edit;
    edit.SetRTF("{\\rtf1 \\b bold\\b0  plain}");
    edit.selectAll();
    EXPECT_FALSE(edit.IsBold());
    edit.ToggleBold(); // partly bold: set
    EXPECT_TRUE(edit.IsBold());
    edit.ToggleBold(); // all bold: toggled off
    EXPECT_FALSE(edit.IsBold());
    SelectRange(edit, 0, 4);
    EXPECT_FALSE(edit.IsBold());

    edit.selectAll();
    edit.ToggleItalic();
    edit.ToggleUnderline();
    EXPECT_TRUE(edit.SelectionHasEffect(CFE_ITALIC | CFE_UNDERLINE));
    edit.SetEffect(CFM_ITALIC, false);
    EXPECT_FALSE(edit.IsItalic());
    EXPECT_TRUE(edit.IsUnderlined());
    // Bold is off at this point, so it is set first to give ClearBold something to clear.
    edit.SetEffect(CFM_BOLD, true);
    edit.ClearBold();
    EXPECT_FALSE(edit.IsBold());
}

TEST(AutoRichEdit, ParagraphAlignmentAndBullets)
{
    CAutoRichEditCtrl edit;
    edit.setPlainText("one\ntwo\nthree");
    EXPECT_TRUE(edit.IsLeftAligned());
    // The paragraphs start at 0, 4 and 8. A selection from 0 to 5 ends inside "two", yet that
    // whole paragraph counts as selected; position 9 lies in "three".
    SelectRange(edit, 0, 5);
    edit.SetCentered();
    EXPECT_TRUE(edit.IsCentered());
    SelectRange(edit, 9, 9);
    EXPECT_TRUE(edit.IsLeftAligned()) << "the third paragraph was not selected";
    edit.SetRightAligned();
    EXPECT_TRUE(edit.IsRightAligned());

    SelectRange(edit, 0, 5);
    edit.ToggleBullet();
    EXPECT_TRUE(edit.IsBulleted());
    edit.ToggleBullet();
    EXPECT_FALSE(edit.IsBulleted());
    // Removing bullets must also give back the indents that came with them, or the text would stay
    // shifted.
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.textList(), nullptr);
        EXPECT_EQ(block.blockFormat().indent(), 0);
        EXPECT_EQ(block.blockFormat().textIndent(), 0);
    }
}

TEST(AutoRichEdit, VisibleLineCountFollowsTheViewport)
{
    CAutoRichEditCtrl edit;
    edit.resize(300, 200);
    QString text;
    // Sixty lines are more than either window size holds, so the viewport limits the count and not
    // the text.
    for (int i = 0; i < 60; ++i)
        text += QString("line %1\n").arg(i);
    edit.setPlainText(text);
    edit.show();
    const int lineHeight = QFontMetrics(edit.document()->defaultFont()).lineSpacing();
    const int expected = edit.viewport()->height() / lineHeight;
    // One line of tolerance allows for a line cut off at the edge of the viewport.
    EXPECT_NEAR(edit.GetVisibleLineCount(), expected, 1);

    edit.resize(300, 400);
    const int taller = edit.viewport()->height() / lineHeight;
    EXPECT_NEAR(edit.GetVisibleLineCount(), taller, 1);
    EXPECT_GT(taller, expected);
}

TEST(AutoRichEdit, FontListHoldsInstalledFaces)
{
    CAutoRichEditCtrl edit;
    std::vector<std::string> list{"kept"};
    edit.GetFontList(list);
    ASSERT_GT(list.size(), 1u);
    EXPECT_EQ(list.front(), "kept");
}

} // namespace
