/*
 * Builds caption records, has them drawn on a RecordingCanvas and compares the recorded text,
 * rectangles, formats and fonts with the expected layout. Expectations that depend on the font are
 * mostly measured at run time through the captions functions, so they follow whichever font the
 * platform picks. Drawing can change a record, because a text cut to fit is written back; a test
 * that needs the full text again builds a fresh record. The helpers for splitting lines,
 * shrinking, clamping and scaling are also called directly, and the final test paints on a real
 * image and looks at its pixels.
 */
#include "button_test_support.h"

#include "controls/buttons/caption_layout.h"
#include "controls/buttons/caption_text.h"
#include "controls/buttons/image_list.h"
#include "controls/drawing/bitmap_resample.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::DrawnItem;
using testsupport::RecordingCanvas;

// Starts with a line count of one. The count is not derived from the text, so a test with several
// lines or a sub text has to set lineCount itself.
CCaptionDescriber Record(std::uint8_t type, std::string main, std::string face = "Tahoma", int height = -12)
{
    CCaptionDescriber record;
    record.type = type;
    record.mainText = std::move(main);
    record.mainFace = std::move(face);
    record.mainHeight = static_cast<std::int16_t>(height);
    record.lineCount = 1;
    return record;
}

// Takes the font from the record at the time of the call, so the result matches what a draw with
// those same fields would measure.
int WidthOf(const CCaptionDescriber& record, const std::string& text)
{
    return captions::TextWidth(captions::MakeFont(record.mainHeight, record.mainWeight, 1, record.mainFace), text);
}

TEST(CaptionLayout, OneLineTextThatFitsIsDrawnUnchangedAndCentred)
{
    CCaptionDescriber record = Record(0, "Dial");
    RecordingCanvas canvas;
    // The first flag draws the caption as disabled, the second allows text to be cut or shrunk to
    // fit. The null pointers stand for no images.
    DrawCaption(canvas, record, QRect(10, 20, 120, 40), false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.items.size(), 1u);
    const DrawnItem& item = canvas.items[0];
    EXPECT_EQ(item.text, "Dial");
    EXPECT_EQ(item.format, 0x801u);
    EXPECT_FALSE(item.embossed);
    const int cell = captions::LineHeight(captions::MakeFont(-12, 400, 1, "Tahoma"));
    // Vertical centring moves the top of the rectangle and keeps its size. With a cell of 15 the
    // top is 20 + 20 - 7 = 33, while width and height stay 120 and 40.
    EXPECT_EQ(item.rect, QRect(10, 20 + 20 - cell / 2, 120, 40));
    EXPECT_EQ(record.mainText, "Dial");
}

// The record keeps the cut text, and the next paint finds nothing more to cut.
TEST(CaptionLayout, TooWideOneLineTextEndsInDotsAndStaysStable)
{
    CCaptionDescriber record = Record(0, "Conference call with the studio");
    const int width = 90;
    RecordingCanvas first;
    DrawCaption(first, record, QRect(0, 0, width, 30), false, true, nullptr, nullptr);
    ASSERT_EQ(first.items.size(), 1u);
    const std::string shortened = first.items[0].text;
    // Three kept characters and three dots make six. The assertion also stops the test before
    // size() - 3 could wrap around on a shorter text.
    ASSERT_GE(shortened.size(), 6u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), "...");
    EXPECT_EQ(record.mainText, shortened);
    // Fitting reserves 10 pixels of the width, so at 90 the text with its dots may take 80 at
    // most.
    EXPECT_LE(WidthOf(record, shortened) + 10, width);
    EXPECT_EQ(shortened.substr(0, shortened.size() - 3),
              std::string("Conference call with the studio").substr(0, shortened.size() - 3));

    RecordingCanvas second;
    // Draws the same record, which now holds the cut text. If the dots were not counted as part of
    // a fitting text, this paint would cut again and the caption would shrink with every repaint.
    DrawCaption(second, record, QRect(0, 0, width, 30), false, true, nullptr, nullptr);
    EXPECT_EQ(second.items[0].text, shortened);

    // Without fitting nothing is cut.
    CCaptionDescriber unfitted = Record(0, "Conference call with the studio");
    // A new record is needed because the first one no longer holds its full text.
    RecordingCanvas plain;
    DrawCaption(plain, unfitted, QRect(0, 0, width, 30), false, false, nullptr, nullptr);
    EXPECT_EQ(plain.items[0].text, "Conference call with the studio");
}

TEST(CaptionLayout, CutKeepsThreeCharactersAtLeast)
{
    // The first letter takes two bytes in UTF-8, so three characters are four bytes here. A cut
    // that counted bytes would leave one letter fewer.
    CCaptionDescriber record = Record(0, "\xC3\x84rger und mehr"); // "Ärger und mehr"
    RecordingCanvas canvas;
    // Of 12 pixels only 2 remain after the margin of 10, so nothing fits. The minimum of three
    // characters wins over the width.
    DrawCaption(canvas, record, QRect(0, 0, 12, 30), false, true, nullptr, nullptr);
    EXPECT_EQ(canvas.items[0].text, "\xC3\x84rg...");
    RecordingCanvas again;
    // The text is still too wide on the second paint, yet it must neither lose another letter nor
    // gain a second set of dots.
    DrawCaption(again, record, QRect(0, 0, 12, 30), false, true, nullptr, nullptr);
    EXPECT_EQ(again.items[0].text, "\xC3\x84rg...");
}

TEST(CaptionLayout, SymbolFontTextIsCutWithoutDots)
{
    // In a symbol font the dot character shows as some other symbol, so dots would not read as an
    // ellipsis.
    CCaptionDescriber record = Record(0, "lnopqrstuvw", "Wingdings", -20);
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 60, 30), false, true, nullptr, nullptr);
    const std::string cut = canvas.items[0].text;
    EXPECT_LT(cut.size(), std::string("lnopqrstuvw").size());
    EXPECT_EQ(cut.find("..."), std::string::npos);
    // rfind with position 0 can match only at the start, which makes this a prefix test:
    // characters are dropped from the end alone.
    EXPECT_EQ(std::string("lnopqrstuvw").rfind(cut, 0), 0u);
}

TEST(CaptionLayout, DisabledTextIsEmbossedExceptTypeOne)
{
    CCaptionDescriber zero = Record(0, "Hold");
    RecordingCanvas canvas;
    DrawCaption(canvas, zero, QRect(0, 0, 100, 30), true, true, nullptr, nullptr);
    EXPECT_TRUE(canvas.items[0].embossed);

    // Type 1 ignores the disabled flag for embossing, in its main text as well as in its sub text.
    CCaptionDescriber one = Record(1, "Line 1");
    one.subText = "busy";
    one.lineCount = 2;
    RecordingCanvas typeOne;
    DrawCaption(typeOne, one, QRect(0, 0, 100, 60), true, true, nullptr, nullptr);
    ASSERT_EQ(typeOne.items.size(), 2u);
    EXPECT_FALSE(typeOne.items[0].embossed);
    EXPECT_FALSE(typeOne.items[1].embossed);
}

TEST(CaptionLayout, SeveralLinesAreCentredAsABlock)
{
    CCaptionDescriber record = Record(0, "Line\nTwo\nThree");
    record.lineCount = 3;
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 100, 90), false, true, nullptr, nullptr);
    // Sequence joins the drawn items with '|' in drawing order; an image appears as its number in
    // brackets.
    ASSERT_EQ(canvas.Sequence(), "Line|Two|Three");
    const int cy = canvas.items[0].rect.height();
    // The whole block is halved once, not each line, so the lines stay exactly one cell apart.
    // With a cell of 15 the block offset is 45 / 2 = 22 and the tops are 23, 38 and 53.
    EXPECT_EQ(canvas.items[0].rect.top(), 45 - (3 * cy) / 2);
    EXPECT_EQ(canvas.items[1].rect.top(), 45 + cy - (3 * cy) / 2);
    EXPECT_EQ(canvas.items[2].rect.top(), 45 + 2 * cy - (3 * cy) / 2);
    for (const DrawnItem& item : canvas.items)
        EXPECT_EQ(item.format, 0x805u);
}

TEST(CaptionLayout, TooWideLineOfSeveralShrinksBoldOrKeepsItsLastWord)
{
    CCaptionDescriber record = Record(0, "OK\nA rather long second line");
    record.lineCount = 2;
    const int full = WidthOf(record, "A rather long second line");
    RecordingCanvas canvas;
    // The line itself would fit, but not with its margin of 10 pixels, so it is just wide enough
    // to be shrunk. The short first line keeps its size of 12.
    DrawCaption(canvas, record, QRect(0, 0, full + 5, 60), false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.items.size(), 2u);
    EXPECT_EQ(canvas.items[0].pixelSize, 12);
    EXPECT_LT(canvas.items[1].pixelSize, 12);
    EXPECT_EQ(canvas.items[1].weight, 700);
    EXPECT_EQ(canvas.items[1].text, "A rather long second line");

    // Far too narrow: the line is cut to its last word, which then fits.
    CCaptionDescriber narrow = Record(0, "OK\nA rather long second line");
    narrow.lineCount = 2;
    RecordingCanvas cut;
    DrawCaption(cut, narrow, QRect(0, 0, 50, 60), false, true, nullptr, nullptr);
    EXPECT_EQ(cut.items[1].text, "line");
    // Shrinking has to end at a usable height even when the words were cut on the way.
    EXPECT_NE(cut.items[1].pixelSize, 0);
}

// Large heights shrink in jumps; the height found is the one single steps find.
TEST(CaptionLayout, ShrinkingFromALargeHeightFindsTheSameHeight)
{
    const std::string line = "Studio two";
    for (const int start : {-300, -90, 250}) {
        SCOPED_TRACE(start);
        const int width = 120;
        int expected = start;
        // Reference search in single steps towards zero from either sign. The first step is taken
        // before measuring, so the result is at least one step smaller than the start. It measures
        // in the bold weight of 700, as the fitted line will be drawn.
        do {
            expected += expected < 0 ? 1 : -1;
        } while (expected != 0 &&
                 captions::TextWidth(captions::MakeFont(expected, 700, 1, "Tahoma"), line) + 10 > width);
        const FittedLine fitted = FitLineByShrinking(line, start, 400, 1, "Tahoma", 700, 10, width);
        EXPECT_EQ(fitted.height, expected);
        EXPECT_EQ(fitted.text, line);
    }
    // A corrupt record of the largest height still ends at a small font.
    CCaptionDescriber record = Record(1, "Line 1");
    record.subText = "Sub";
    // The lowest value a 16-bit height can hold. Single steps from here would need tens of
    // thousands of measurements.
    record.mainHeight = -32768;
    record.lineCount = 2;
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 80, 40), false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.items.size(), 2u);
    EXPECT_LE(canvas.items[0].pixelSize, 60);
}

TEST(CaptionLayout, LinesOfARecord)
{
    struct Case {
        const char* main;
        const char* sub;
        int lineCount;
        std::vector<std::string> lines;
    };
    // Sub text follows the main lines. With too small a count the last line keeps the rest, line
    // breaks included; with too large a count empty lines are added. Four lines with a count of 5
    // still give three entries, the last being "C\nD", and a count of 0 gives one line.
    const std::vector<Case> cases = {
        {"A\nB\nC", "", 3, {"A", "B", "C"}}, {"A\nB\nC", "", 2, {"A", "B\nC"}},         {"A\nB", "", 3, {"A", "B", ""}},
        {"Main", "Sub", 2, {"Main", "Sub"}}, {"A\nB\nC\nD", "", 5, {"A", "B", "C\nD"}}, {"One", "", 0, {"One"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        CCaptionDescriber record = Record(0, c.main);
        record.subText = c.sub;
        record.lineCount = static_cast<std::uint8_t>(c.lineCount);
        EXPECT_EQ(CaptionLines(record), c.lines);
    }
}

// A record whose line count was never set is placed like one line, not from
// the middle down.
TEST(CaptionLayout, RecordWithoutLineCountIsPlacedAsOneLine)
{
    CCaptionDescriber record = Record(0, "Text");
    record.lineCount = 0;
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 100, 40), false, true, nullptr, nullptr);
    const int cell = captions::LineHeight(captions::MakeFont(-12, 400, 1, "Tahoma"));
    EXPECT_EQ(canvas.items[0].rect.top(), 20 - cell / 2);
}

TEST(CaptionLayout, TypeOneSubTextNeedingASmallFontIsWordWrapped)
{
    CCaptionDescriber record = Record(1, "Line 4");
    record.subText = "Incoming call from the newsroom desk";
    record.subHeight = -12;
    record.lineCount = 2;
    const QRect rect(0, 0, 90, 60);
    RecordingCanvas canvas;
    DrawCaption(canvas, record, rect, false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.items.size(), 2u);
    const DrawnItem& main = canvas.items[0];
    const DrawnItem& sub = canvas.items[1];
    EXPECT_EQ(main.format, 0x8805u);
    EXPECT_EQ(sub.format, 0x811u);
    EXPECT_EQ(sub.pixelSize, 9);
    // The shrunken sub text gets room for two lines of the 9 pixel font.
    const int lineHeight = captions::LineHeight(captions::MakeFont(-9, 400, 1, "Tahoma")) * 2;
    EXPECT_EQ(sub.rect.height(), lineHeight);
    // The sub text is centred on two thirds of the height, here 40. With cells of 11 its box is 22
    // high and starts at 29.
    EXPECT_EQ(sub.rect.top(), 2 * (60 / 3) - lineHeight / 2);
    EXPECT_EQ(sub.rect.left(), 1);
    // One pixel is left free on each side: 90 - 2 = 88.
    EXPECT_EQ(sub.rect.width(), 88);
}

TEST(CaptionLayout, ImageMarkersDrawImagesAndSegmentsInOrder)
{
    controls::ImageList images(QSize(16, 16));
    images.Add(testsupport::ColourStrip(testsupport::StripColours(3), 16, 16));
    const QSize imageSize(16, 16);

    // The marker is the bell character \a followed by one character that selects the image;
    // everything after that is text again.
    CCaptionDescriber leading = Record(2, "\a1CALL");
    RecordingCanvas first;
    DrawCaption(first, leading, QRect(0, 0, 120, 40), false, true, &images, &imageSize);
    ASSERT_EQ(first.Sequence(), "[1]|CALL");
    const int total = 16 + WidthOf(leading, "CALL");
    // Image and text are centred as one block. If the text is 30 wide, the total is 46, the image
    // starts at 60 - 23 = 37 and the text at 53.
    const int x = 60 - total / 2;
    EXPECT_EQ(first.items[0].rect.topLeft(), QPoint(x, 20 - 8));
    EXPECT_EQ(first.items[1].rect.left(), x + 16);
    EXPECT_EQ(first.items[1].format, 0x800u);

    CCaptionDescriber mixed = Record(2, "A\a1B\a2C");
    RecordingCanvas second;
    DrawCaption(second, mixed, QRect(0, 0, 120, 40), false, true, &images, &imageSize);
    EXPECT_EQ(second.Sequence(), "A|[1]|B|[2]|C");

    // Without images the text alone is drawn like one line.
    RecordingCanvas withoutImages;
    DrawCaption(withoutImages, mixed, QRect(0, 0, 120, 40), false, true, nullptr, nullptr);
    EXPECT_EQ(withoutImages.Sequence(), "ABC");
    EXPECT_EQ(withoutImages.items[0].format, 0x801u);
}

TEST(CaptionLayout, NoMoreThanTenInlineImagesAreDrawn)
{
    controls::ImageList images(QSize(8, 8));
    images.Add(testsupport::ColourStrip(testsupport::StripColours(3), 8, 8));
    const QSize imageSize(8, 8);
    std::string text;
    for (int i = 0; i < 14; ++i)
        text += "\a1x";
    CCaptionDescriber record = Record(2, text);
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 400, 40), false, true, &images, &imageSize);
    int drawnImages = 0;
    for (const DrawnItem& item : canvas.items)
        drawnImages += item.kind == DrawnItem::Image ? 1 : 0;
    EXPECT_EQ(drawnImages, 10);
    // The text behind the markers that draw no image must still appear. If drawing stopped at the
    // tenth image, the sequence would end in a bracket.
    EXPECT_EQ(canvas.Sequence().back(), 'x');
}

TEST(CaptionLayout, SymbolMarkerDrawsTheSymbolBetweenTheTexts)
{
    // A symbol marker takes exactly four hexadecimal digits after \a. 004C is the code of 'L', and
    // the spaces around the marker stay with the texts.
    CCaptionDescriber record = Record(3, "Mic \a004C on");
    record.symbolFace = "Wingdings";
    record.symbolHeight = -18;
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 150, 40), false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.Sequence(), "Mic |L| on");
    EXPECT_EQ(canvas.items[1].family, "Wingdings");
    EXPECT_EQ(canvas.items[1].pixelSize, 18);
    EXPECT_EQ(canvas.items[0].family, "Tahoma");
    EXPECT_LT(canvas.items[0].rect.left(), canvas.items[1].rect.left());
    EXPECT_LT(canvas.items[1].rect.left(), canvas.items[2].rect.left());
}

TEST(CaptionLayout, TypeFourKeepsSegmentsInsideTheRectangle)
{
    // The code is 006C, the letter 'l'. The C that follows is also a hexadecimal digit, but as the
    // fifth character it already belongs to "CALL".
    CCaptionDescriber record = Record(4, "\a006CCALL");
    record.subText = "Studio";
    record.symbolFace = "Wingdings";
    record.lineCount = 2;
    const QRect rect(0, 0, 120, 60);
    RecordingCanvas canvas;
    DrawCaption(canvas, record, rect, false, true, nullptr, nullptr);
    ASSERT_EQ(canvas.Sequence(), "l|CALL|Studio");
    EXPECT_EQ(canvas.items[0].format, 0x8804u);
    EXPECT_EQ(canvas.items[2].format, 0x8805u);
    for (const DrawnItem& item : canvas.items) {
        EXPECT_GE(item.rect.left(), 2);
        // Left plus width is used because QRect::right() is one less than that. With 2 pixels kept
        // free, the limit is 120 - 2 = 118.
        EXPECT_LE(item.rect.left() + item.rect.width(), 118);
    }
}

TEST(CaptionLayout, UnknownTypeDrawsNothing)
{
    CCaptionDescriber record = Record(5, "Nothing");
    RecordingCanvas canvas;
    DrawCaption(canvas, record, QRect(0, 0, 100, 30), false, true, nullptr, nullptr);
    // The scaled path has to skip an unknown type too; both draws share one canvas, so the check
    // below covers them together.
    DrawCaptionScaled(canvas, record, QSize(50, 15), QRect(0, 0, 100, 30), false, nullptr, nullptr);
    EXPECT_TRUE(canvas.items.empty());
}

TEST(CaptionLayout, ClampRectInside)
{
    const QRect bounds(0, 0, 100, 50);
    struct Case {
        QRect rect;
        QRect expected;
    };
    // An edge that touches or crosses the bounds moves to 2 pixels inside, while the opposite edge
    // stays. In the second case the left goes from -5 to 2 and the right stays at 25, which leaves
    // a width of 23.
    const std::vector<Case> cases = {
        {QRect(10, 10, 20, 20), QRect(10, 10, 20, 20)}, // inside: unchanged
        {QRect(-5, 0, 30, 10), QRect(2, 2, 23, 8)},     // left and top at or past the edge
        {QRect(80, 40, 20, 10), QRect(80, 40, 18, 8)},  // right and bottom reach the edge
        {QRect(-10, -10, 200, 100), QRect(2, 2, 96, 46)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampRectInside(c.rect, bounds), c.expected);
}

TEST(CaptionLayout, ScaledFontsFollowTheRectangle)
{
    CCaptionDescriber record = Record(0, "OK");
    // Twice the reference size: about twice the height (available size less 6 x 1).
    const int doubled = record.ScaledFontHeight(QSize(100, 40), 200, 80, "OK");
    // The ratios are 194 / 100 = 1.94 and 79 / 40 = 1.975. With the smaller one, -12 becomes
    // -23.28, and the cast cuts towards zero to -23.
    EXPECT_EQ(doubled, static_cast<int>(GetFitScale(QSize(100, 40), QSize(194, 79)) * -12.0f));
    // A text too wide for the scaled font is scaled down until it fits.
    const int squeezed = record.ScaledFontHeight(QSize(100, 40), 60, 40, "A long caption text");
    const QSize size = captions::TextExtent(captions::MakeFont(squeezed, 400, 1, "Tahoma"), "A long caption text");
    // 60 less the 6 pixels of margin leaves 54, with one pixel allowed for rounding.
    EXPECT_LE(size.width(), 54 + 1);
    EXPECT_LT(squeezed, 0);

    RecordingCanvas canvas;
    DrawCaptionScaled(canvas, record, QSize(100, 40), QRect(0, 0, 200, 80), false, nullptr, nullptr);
    ASSERT_EQ(canvas.items.size(), 1u);
    // Record heights are negative here while the pixel size is positive, hence the changed sign.
    EXPECT_EQ(canvas.items[0].pixelSize, -doubled);
    EXPECT_EQ(record.mainText, "OK");

    // Lines share one font.
    CCaptionDescriber lines = Record(0, "Line one\nLine two");
    lines.lineCount = 2;
    RecordingCanvas linesCanvas;
    DrawCaptionScaled(linesCanvas, lines, QSize(100, 40), QRect(0, 0, 100, 40), false, nullptr, nullptr);
    ASSERT_EQ(linesCanvas.items.size(), 2u);
    EXPECT_EQ(linesCanvas.items[0].pixelSize, linesCanvas.items[1].pixelSize);

    // The height at which a text of two lines fits 100 x 40.
    const int forSize = record.FontHeightForSize(QSize(100, 40), "OK", 2);
    // The text is measured once at height -16 and its height multiplied by the two lines; the
    // scale from that size to 100 x 40 is then applied to -16.
    const QSize measured = captions::TextExtent(captions::MakeFont(-16, 400, 1, "Tahoma"), "OK");
    EXPECT_EQ(forSize,
              static_cast<int>(GetFitScale(QSize(measured.width(), measured.height() * 2), QSize(100, 40)) * -16.0f));
}

// Drawn onto a real picture: the text lands inside the rectangle in its colour.
TEST(CaptionLayout, DrawsOntoAPainter)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    CCaptionDescriber record = Record(0, "Dial");
    record.mainHeight = -16;
    {
        // The inner scope ends the painter before the pixels are read, so painting on the image is
        // finished by then.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        record.Draw(painter, QRect(0, 0, 120, 40), false, true);
    }
    int dark = 0;
    QRect inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                ++dark;
                // Uniting with the initial null rectangle gives the pixel itself, so no special
                // first case is needed.
                inked |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_NEAR(inked.center().x(), 60, 4);
    // The vertical tolerance is wider because "Dial" has no descenders, so its ink does not sit in
    // the middle of the line cell.
    EXPECT_NEAR(inked.center().y(), 20, 6);
}

} // namespace
