/*
 * Exercises a font record that can be written to and read from a comma-separated text, edited
 * through setters, filled from a stock font or a dialog, and turned into a QFont. The text tests
 * compare whole records before and after, which covers both a full round trip and a refused text
 * that must change nothing. The other tests follow a changed field to where it takes effect: the
 * built QFont, an attached painter or the caller's colour variable. The dialog test needs a
 * running QApplication and answers the modal dialog from a queued timer.
 */
#include "controls/drawing/auto_font.h"

#include "controls/drawing/auto_font_text.h"

#include <QApplication>
#include <QFontDialog>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Thirteen numbers come first: height, width, escapement, orientation, weight, italic, underline,
// strikeout, character set, output precision, clip precision, quality, and pitch and family. The
// face name and the colour follow.
constexpr const char* kDefaultText = "-12,0,0,0,400,0,0,0,0,0,0,2,18,Times New Roman,0";

TEST(AutoFontText, DefaultFontWritesAndReadsBack)
{
    const CAutoFont font;
    EXPECT_EQ(font.ToText(), kDefaultText);

    // Starts with another face and colour, so equality afterwards proves that FromText replaced
    // them.
    CAutoFont again("Tahoma");
    again.SetFontColor(0x123456);
    ASSERT_TRUE(again.FromText(font.ToText()));
    EXPECT_EQ(again.GetLogFont(), font.GetLogFont());
    EXPECT_EQ(again.GetFontColor(), 0u);
    EXPECT_EQ(again.GetFaceName(), "Times New Roman");
}

TEST(AutoFontText, EveryFieldRoundTrips)
{
    CAutoFont font;
    // INT_MIN and INT_MAX are the ends of the accepted range; one step beyond either is refused in
    // the malformed list below.
    font.SetHeight(INT_MIN);
    font.SetWidth(INT_MAX);
    font.SetEscapement(-900);
    font.SetOrientation(900);
    font.SetWeight(1000);
    font.SetItalic(1);
    font.SetUnderline(255);
    font.SetStrikeOut(1);
    font.SetCharSet(2);
    font.SetOutPrecision(3);
    font.SetClipPrecision(4);
    font.SetQuality(5);
    font.SetPitchAndFamily(0x31);
    font.SetFaceName("Mono, Condensed"); // a comma in the face reads back whole
    font.SetFontColor(0xFFFFFFFF);

    const std::string text = font.ToText();
    // Numbers are written in decimal, so 0x31 appears as 49, and the colour is unsigned, so all
    // bits set gives 4294967295. The comma in the face makes sixteen pieces out of fifteen fields;
    // the face is therefore everything between the thirteenth comma and the last one.
    EXPECT_EQ(text, "-2147483648,2147483647,-900,900,1000,1,255,1,2,3,4,5,49,Mono, Condensed,4294967295");
    CAutoFont again;
    ASSERT_TRUE(again.FromText(text));
    EXPECT_EQ(again.GetLogFont(), font.GetLogFont());
    EXPECT_EQ(again.GetFontColor(), 0xFFFFFFFFu);

    // An empty face is a face too.
    font.SetFaceName("");
    ASSERT_TRUE(again.FromText(font.ToText()));
    EXPECT_EQ(again.GetFaceName(), "");
}

TEST(AutoFontText, AcceptsBlanksAndSignsAroundNumbers)
{
    // Blanks, tabs and a trailing line end may surround a number, and a plus sign is allowed. A
    // blank between sign and digits is not, as "- 12" in the next test shows.
    const auto parsed = ParseAutoFontText(" -12 ,+0,0,0,\t400,0,0,0,0,0,0,2,18,Arial, 255 \r\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->logFont.lfHeight, -12);
    EXPECT_EQ(parsed->logFont.lfWeight, 400);
    EXPECT_EQ(parsed->logFont.lfFaceName, "Arial");
    EXPECT_EQ(parsed->colour, 255u);
}

TEST(AutoFontText, MalformedTextsAreRefusedAndLeaveTheFont)
{
    const char* const malformed[] = {
        "",
        "12345",                                          // no commas at all
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Times New Roman", // colour missing
        "-12,0,0,0,400,0,0,0,0,0,0,2,Times New Roman,0",  // a field missing
        "-12,,0,0,400,0,0,0,0,0,0,2,18,Arial,0",          // an empty number
        "-12,0,0,0,bold,0,0,0,0,0,0,2,18,Arial,0",        // not a number
        "-12px,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0",       // trailing characters
        "- 12,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0",
        "2147483648,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0", // beyond an int
        "-2147483649,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0",
        "99999999999999999999999,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0",
        "-12,0,0,0,400,256,0,0,0,0,0,2,18,Arial,0", // beyond a byte
        "-12,0,0,0,400,0,0,0,0,0,0,2,-1,Arial,0",
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Arial,-1", // colour is unsigned
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Arial,4294967296",
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Arial,0x00FF",
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Arial,",
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef,0", // 32 characters
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Tab\tFace,0",                        // a control character
        "-12,0,0,0,400,0,0,0,0,0,0,2,18,Bad\xC3,0",                          // not UTF-8
    };
    for (const char* text : malformed) {
        // A fresh font for each text keeps the cases independent. Reading is all or nothing: even
        // when only the last field is bad, the valid fields before it must not reach the font.
        CAutoFont font("Verdana");
        font.SetFontColor(0x00FF00);
        const std::string before = font.ToText();
        EXPECT_FALSE(font.FromText(text)) << text;
        EXPECT_EQ(font.ToText(), before) << text;
    }
    // A face may hold 31 characters, counted in UTF-16 units.
    EXPECT_TRUE(ParseAutoFontText("-12,0,0,0,400,0,0,0,0,0,0,2,18,ABCDEFGHIJKLMNOPQRSTUVWXYZabcde,0"));
    // Two accented letters in four bytes are valid UTF-8, unlike the lone lead byte refused above.
    EXPECT_TRUE(ParseAutoFontText("-12,0,0,0,400,0,0,0,0,0,0,2,18,\xC3\xA9\xC3\xA9,0"));
}

TEST(AutoFont, SettersReturnTheOldValueAndRebuildTheFont)
{
    CAutoFont font("DejaVu Sans");
    EXPECT_EQ(font.GetFont().family(), "DejaVu Sans");
    EXPECT_EQ(font.GetFont().pixelSize(), 12);

    // A negative height gives the pixel size by its magnitude, so -20 becomes 20 pixels, and the
    // QFont is already rebuilt when the setter returns.
    EXPECT_EQ(font.SetHeight(-20), -12);
    EXPECT_EQ(font.GetFont().pixelSize(), 20);

    // SetBold returns whether the font was bold before, not the old weight. Turning bold on sets
    // weight 700, and turning it off sets 400.
    EXPECT_FALSE(font.SetBold(true)); // weight 400 was not bold
    EXPECT_EQ(font.GetWeight(), 700);
    EXPECT_TRUE(font.IsBold());
    EXPECT_EQ(font.GetFont().weight(), QFont::Bold);
    EXPECT_TRUE(font.SetBold(false));
    EXPECT_EQ(font.GetWeight(), 400);

    EXPECT_EQ(font.SetItalic(1), 0);
    EXPECT_TRUE(font.GetFont().italic());

    // The two angles are stored separately: setting the orientation to 900 leaves the escapement
    // at 450.
    EXPECT_EQ(font.SetEscapement(450), 0);
    EXPECT_EQ(font.SetOrientation(900), 0);
    EXPECT_EQ(font.GetOrientation(), 900);
    EXPECT_EQ(font.GetEscapement(), 450);

    EXPECT_EQ(font.SetFaceName("DejaVu Serif"), "DejaVu Sans");
    EXPECT_EQ(font.GetFont().family(), "DejaVu Serif");
}

TEST(AutoFont, HeightInPointsIsPixelsAt96Dpi)
{
    struct Case {
        int points;
        int height;
    };
    // The height is points * 96 / 72, cut toward zero and stored as negative whatever the sign of
    // the input: 9 gives 12, and 8 gives 10.67, which becomes 10. Results too large for an int are
    // held at -INT_MAX.
    const Case cases[] = {{9, -12}, {-9, -12}, {8, -10}, {0, 0}, {INT_MIN, -INT_MAX}, {INT_MAX, -INT_MAX}};
    for (const Case& c : cases) {
        CAutoFont font;
        font.SetHeightInPoints(c.points);
        EXPECT_EQ(font.GetHeight(), c.height) << c.points;
    }
}

TEST(AutoFont, FaceNamesAreCutToWhatTheRecordHolds)
{
    CAutoFont font;
    font.SetFaceName(std::string(40, 'x'));
    EXPECT_EQ(font.GetFaceName(), std::string(31, 'x'));

    // 16 characters outside the basic plane take 32 UTF-16 units: 15 fit, none is split.
    std::string clefs;
    for (int i = 0; i < 16; ++i)
        clefs += "\xF0\x9D\x84\x9E";
    font.SetFaceName(clefs);
    // Each character is four bytes in UTF-8 and a surrogate pair in UTF-16. Fifteen pairs fill 30
    // of the 31 units, and the one left over cannot hold half a pair, so 60 bytes remain.
    EXPECT_EQ(font.GetFaceName(), clefs.substr(0, 15 * 4));

    // The explicit length 11 keeps the embedded null in the string; the face name then ends at
    // that null.
    font.SetFaceName(std::string("Arial\0Black", 11));
    EXPECT_EQ(font.GetFaceName(), "Arial");
}

TEST(AutoFont, FontColourReachesTheAttachedPainter)
{
    QImage canvas(4, 4, QImage::Format_RGB32);
    QPainter painter(&canvas);
    CAutoFont font;
    font.SetDC(&painter);
    // The colour value holds red in its lowest byte, so 0x0000FF reaches the pen as pure red.
    font.SetFontColor(0x0000FF);
    EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(font.GetFontColor(), 0x0000FFu);
    // Once detached, the painter keeps the pen it had: the later 0xFF0000, which is blue, must not
    // arrive there.
    font.SetDC(nullptr);
    font.SetFontColor(0xFF0000);
    EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
}

TEST(AutoFont, StockFontsByIndex)
{
    CAutoFont font;
    const CAutoFont::LogFont before = font.GetLogFont();
    EXPECT_FALSE(font.CopyStockFont(15)); // a palette, not a font
    EXPECT_EQ(font.GetLogFont(), before);

    ASSERT_TRUE(font.CopyStockFont(11));
    // The pitch sits in the low two bits, so the mask drops the family bits before the comparison.
    EXPECT_EQ(font.GetPitchAndFamily() & 0x03, platform::gui::FIXED_PITCH);
    EXPECT_LT(font.GetHeight(), 0);
    ASSERT_TRUE(font.CopyStockFont(17));
    EXPECT_FALSE(font.GetFaceName().empty());
}

TEST(AutoFont, FontDialogTakesTheChosenFontAndKeepsTheRest)
{
    CAutoFont font;
    font.SetCharSet(2);
    font.SetFontColor(0x445566);

    // GetFontFromDialog blocks in the dialog's own event loop, so the answer has to be queued
    // before the call. The timer fires inside that loop, when the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QFont chosen("DejaVu Sans");
        chosen.setPixelSize(17);
        chosen.setItalic(true);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    // Starts at 0 so that the check below proves the font's own colour was written to it.
    platform::gui::COLORREF colour = 0;
    ASSERT_TRUE(font.GetFontFromDialog(nullptr, &colour, nullptr));
    EXPECT_EQ(font.GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(font.GetItalic(), 1);
    EXPECT_EQ(font.GetCharSet(), 2); // not offered by the dialog: kept
    EXPECT_EQ(colour, 0x445566u);

    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            qobject_cast<QDialog*>(dialog)->reject();
    });
    const std::string before = font.ToText();
    // Cancelling returns false and leaves the whole record as it was; the colour pointer may be
    // null.
    EXPECT_FALSE(font.GetFontFromDialog(nullptr, nullptr, nullptr));
    EXPECT_EQ(font.ToText(), before);
}

} // namespace
