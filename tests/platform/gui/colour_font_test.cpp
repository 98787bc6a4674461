// COLORREF and GDI font records against Qt's colours and fonts.
#include "platform/gui/colour.h"
#include "platform/gui/font_folder.h"
#include "platform/gui/gdi_font.h"
#include "support/temp_dir.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

using namespace platform::gui;

TEST(ColorRef, RedIsTheLowByte)
{
    struct Case {
        COLORREF colour;
        int r, g, b;
    };
    // 0x00123456 splits from the low end: 0x56 is red, 0x34 green and 0x12 blue. Its three bytes
    // differ, so swapped channels show up here, which white, black or a grey would hide.
    const Case cases[] = {
        {0x000000FF, 255, 0, 0},        {0x0000FF00, 0, 255, 0},     {0x00FF0000, 0, 0, 255},
        {0x00123456, 0x56, 0x34, 0x12}, {0x00FFFFFF, 255, 255, 255}, {0x00000000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const QColor colour = ColorFromColorRef(c.colour);
        EXPECT_EQ(colour, QColor(c.r, c.g, c.b)) << std::hex << c.colour;
        // The way back must give the same number with a zero top byte, and the RGB and Get?Value
        // helpers must agree with it channel by channel.
        EXPECT_EQ(ColorRefFromColor(colour), c.colour);
        EXPECT_EQ(RGB(c.r, c.g, c.b), c.colour);
        EXPECT_EQ(GetRValue(c.colour), c.r);
        EXPECT_EQ(GetGValue(c.colour), c.g);
        EXPECT_EQ(GetBValue(c.colour), c.b);
    }
}

TEST(ColorRef, NoColourAndAlpha)
{
    // CLR_NONE is 0xFFFFFFFF and CLR_DEFAULT 0xFF000000. Their low three bytes alone would read as
    // white and black, so both must be recognised before the value is split into channels.
    EXPECT_FALSE(ColorFromColorRef(CLR_NONE).isValid());
    EXPECT_FALSE(ColorFromColorRef(CLR_DEFAULT).isValid());
    EXPECT_EQ(ColorRefFromColor(QColor()), CLR_INVALID);
    EXPECT_EQ(ColorRefFromColor(QColor(1, 2, 3, 0)), RGB(1, 2, 3)); // alpha is not part of a COLORREF
    EXPECT_EQ(ColorRefFromColor(QColor::fromHsv(0, 255, 255)), RGB(255, 0, 0));
    // The button face of the palette is what dialogs are painted with.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ColorRefFromColor(QGuiApplication::palette().color(QPalette::Button)));
}

TEST(GdiFont, PointsToCharacterHeight)
{
    struct Case {
        int points, dpi, height;
    };
    // The height is points * dpi / 72, rounded to the nearest pixel and negated: 8 * 96 / 72 =
    // 10.67 gives -11, and 8 * 120 / 72 = 13.33 gives -13. The sign of the point size is dropped,
    // so -8 also gives -11.
    const Case cases[] = {{8, 96, -11},  {9, 96, -12},  {10, 96, -13}, {12, 96, -16},
                          {8, 120, -13}, {8, 144, -16}, {-8, 96, -11}, {0, 96, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FontHeightFromPoints(c.points, c.dpi), c.height) << c.points << " pt at " << c.dpi;
}

TEST(GdiFont, RecordRoundTripsThroughQFont)
{
    LogFont record;
    record.lfHeight = -11;
    record.lfWeight = FW_BOLD;
    record.lfItalic = 1;
    record.lfUnderline = 1;
    record.lfStrikeOut = 1;
    record.lfQuality = NONANTIALIASED_QUALITY;
    record.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    record.lfFaceName = "DejaVu Sans Mono";

    const QFont font = FontFromLogFont(record);
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");

    // No resolution is passed because the font already carries a pixel size; the height is that
    // size negated.
    const LogFont back = LogFontFromFont(font);
    EXPECT_EQ(back.lfHeight, -11);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_EQ(back.lfStrikeOut, 1);
    EXPECT_EQ(back.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(back.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_EQ(back.lfFaceName, "DejaVu Sans Mono");
}

TEST(GdiFont, WeightZeroIsNormalAndPointFontsConvertAtTheGivenResolution)
{
    LogFont record;
    record.lfHeight = -12;
    EXPECT_EQ(FontFromLogFont(record).weight(), QFont::Normal);

    // A font set in points has no pixel size of its own, so the resolution decides: 9 * 96 / 72 =
    // 12 and 9 * 120 / 72 = 15.
    QFont points("DejaVu Sans");
    points.setPointSize(9);
    EXPECT_EQ(LogFontFromFont(points, 96).lfHeight, -12);
    EXPECT_EQ(LogFontFromFont(points, 120).lfHeight, -15);
}

TEST(GdiFont, PositiveHeightIsTheCellHeight)
{
    LogFont cell;
    cell.lfFaceName = "DejaVu Sans";
    cell.lfHeight = 30;
    const QFont font = FontFromLogFont(cell);
    // The cell (ascent + descent) is the height asked for, give or take rounding;
    // the characters themselves are smaller.
    EXPECT_NEAR(TextMetricsOf(font).tmHeight, 30, 1);
    // With DejaVu Sans' Windows metrics of 1901 + 483 over 2048 units, a cell of 30 needs
    // characters of about 26 pixels: the ascent rounds to 24 and the descent to 6.
    EXPECT_LT(font.pixelSize(), 30);
}

TEST(GdiFont, TextMetricsUseTheFacesWindowsMetrics)
{
    QFont dejaVu("DejaVu Sans");
    dejaVu.setPixelSize(11);
    // DejaVu Sans: usWinAscent 1901, usWinDescent 483 of 2048 units.
    const GdiTextMetrics metrics = TextMetricsOf(dejaVu);
    // 11 * 1901 / 2048 = 10.2 and 11 * 483 / 2048 = 2.6, rounded to 10 and 3; the height is their
    // sum.
    EXPECT_EQ(metrics.tmAscent, 10);
    EXPECT_EQ(metrics.tmDescent, 3);
    EXPECT_EQ(metrics.tmHeight, 13);

    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    // QFontInfo names the face really in use, which is a substitute when Tahoma is absent. The
    // DejaVu checks above have run by then.
    if (QFontInfo(tahoma).family() != "Tahoma")
        GTEST_SKIP() << "Tahoma is not installed";
    // Tahoma asks for its typographic metrics (a 11-pixel cell); the dialogs are
    // laid out with the Windows ones, as the system does.
    EXPECT_EQ(TextMetricsOf(tahoma).tmHeight, 13);
}

TEST(GdiFont, WidthStretchesToTheAverageCharacterWidth)
{
    LogFont record;
    record.lfFaceName = "DejaVu Sans";
    record.lfHeight = -20;
    // The natural width is measured while lfWidth is still unset; doubling it must then give a
    // stretch near 200 percent. The tolerance absorbs the rounding of average widths to whole
    // pixels.
    const int natural = QFontMetrics(FontFromLogFont(record)).averageCharWidth();
    record.lfWidth = natural * 2;
    const QFont wide = FontFromLogFont(record);
    EXPECT_NEAR(wide.stretch(), 200, 5);
    EXPECT_NEAR(LogFontFromFont(wide).lfWidth, natural * 2, 1);
}

TEST(FontFolder, RegistersTheFacesOfAFolderAndNothingForAMissingOne)
{
    EXPECT_EQ(RegisterFontFolder("/nonexistent/fonts"), 0);
    EXPECT_EQ(RegisterFontFolder(""), 0);
    if (RegisterFontFolder(ProgramFontFolder()) == 0)
        GTEST_SKIP() << "no program fonts installed at " << ProgramFontFolder();
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(11);
    EXPECT_EQ(QFontInfo(tahoma).family(), "Tahoma");
}

TEST(FontFolder, TheFolderCanBeConfigured)
{
    {
        // The block ends the first override before the second one is made, so the two never
        // overlap.
        testsupport::ScopedEnv folder("QX4_FONT_DIR", "/opt/fonts");
        EXPECT_EQ(ProgramFontFolder(), "/opt/fonts");
    }
    testsupport::ScopedEnv unset("QX4_FONT_DIR", "");
    EXPECT_EQ(ProgramFontFolder(), "/usr/share/wine/fonts");
}

} // namespace
