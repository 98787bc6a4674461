/*
 * Draws text into small off-screen images and judges the result by the returned height and by the
 * box around the dark pixels. Expected sizes are derived from the font's own cell height and
 * advances, so most checks do not depend on exact glyph shapes. The same formatting flags are
 * tried for drawing, for measuring and for the handling of ampersand marks.
 */
#include "platform/gui/draw_text.h"

#include "platform/gui/gdi_font.h"
#include "platform/gui/mnemonics.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The height is negated because, as in a Windows LOGFONT, a negative value gives the character
// height and a positive one the cell height.
QFont Tahoma(int pixels, int weight = 400)
{
    platform::gui::LogFont record;
    record.lfHeight = -pixels;
    record.lfWeight = weight;
    record.lfFaceName = "Tahoma";
    return platform::gui::FontFromLogFont(record);
}

// The box around every dark pixel of the picture (empty when none).
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The middle grey is the limit, so faint antialiased edges do not count as ink.
            // Uniting with a null rectangle yields the other one, so the first dark pixel starts
            // the box.
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

struct Drawn {
    int height;
    QRect ink;
};

// Black on white gives Ink its contrast. The painter is ended before the image is read, and text
// must stay within 200 by 100 pixels to be seen at all.
Drawn Draw(std::string_view text, const QRect& rect, unsigned format, int pixels = 14)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const int height = DrawText(painter, Tahoma(pixels), text, rect, format);
    painter.end();
    return {height, Ink(image)};
}

TEST(DrawText, LinesWrappingAndPlacement)
{
    const QFont font = Tahoma(14);
    const int cell = TextCellHeight(font);
    EXPECT_EQ(MeasureText(font, "One\nTwo lines", DT_NOPREFIX).height(), 2 * cell);
    // The widest line sets the width, here "Two lines", not the sum of both.
    EXPECT_EQ(MeasureText(font, "One\nTwo lines", DT_NOPREFIX).width(),
              QFontMetrics(font).horizontalAdvance("Two lines"));

    struct Case {
        const char* text;
        unsigned format;
        int lines;
    };
    const std::vector<Case> cases = {
        {"One line", DT_CENTER, 1},
        {"First\nSecond", DT_CENTER, 2},
        {"First\nSecond", DT_SINGLELINE, 1},
        {"Incoming call from the newsroom", DT_WORDBREAK, 3},
    };
    // The returned height is lines times the cell height. DT_SINGLELINE turns "First\nSecond" into
    // one line, and the newsroom text needs three lines at a width of 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Draw(c.text, QRect(10, 10, 100, 80), c.format).height, c.lines * cell);
    }

    // Centred on both axes as one line; kept inside its rectangle.
    const Drawn centred = Draw("Hold", QRect(0, 0, 200, 100), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The tolerance allows for glyphs that do not fill their cell evenly; "Hold" has no descender,
    // so its ink sits off the cell's middle.
    EXPECT_NEAR(centred.ink.center().x(), 100, 3);
    EXPECT_NEAR(centred.ink.center().y(), 50, 4);
    const Drawn clipped = Draw("Conference call with the studio", QRect(20, 20, 60, 30), DT_LEFT);
    EXPECT_GE(clipped.ink.left(), 20);
    // QRect::right() is left + width - 1, so 20 + 60 - 1 = 79 is the last column inside.
    EXPECT_LE(clipped.ink.right(), 79);
    // An ellipsis ends the line inside the rectangle rather than at its edge.
    const Drawn dotted = Draw("Conference call with the studio", QRect(20, 20, 60, 30), DT_LEFT | DT_END_ELLIPSIS);
    EXPECT_LT(dotted.ink.right(), 79);
    // Nothing shows in an empty rectangle.
    EXPECT_TRUE(Draw("Hold", QRect(20, 20, 0, 30), DT_LEFT).ink.isEmpty());
}

// Measuring in the painter's font: the rectangle keeps its corner and takes the
// text's size, wrapped at its width with DT_WORDBREAK; nothing is drawn.
TEST(DrawText, CalcRectMeasuresWithoutDrawing)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(Tahoma(14));
    const int cell = TextCellHeight(painter.font());

    // The rectangle starts with no size, so both width and height must come from the measurement.
    QRect oneLine(5, 7, 0, 0);
    EXPECT_EQ(DrawText(painter, "Hold", oneLine, DT_CALCRECT), cell);
    EXPECT_EQ(oneLine, QRect(5, 7, QFontMetrics(painter.font()).horizontalAdvance("Hold"), cell));

    // With DT_WORDBREAK the incoming width of 100 is the wrapping limit, while the height of 0 is
    // no limit.
    QRect wrapped(0, 0, 100, 0);
    EXPECT_EQ(DrawText(painter, "Incoming call from the newsroom", wrapped, DT_CALCRECT | DT_WORDBREAK), 3 * cell);
    EXPECT_LE(wrapped.width(), 100);
    painter.end();
    EXPECT_TRUE(Ink(image).isEmpty());
}

TEST(DrawText, Prefixes)
{
    // "&&" shows one ampersand, a single one marks the next letter and is not shown.
    const Drawn prefixed = Draw("&Dial", QRect(0, 0, 200, 40), DT_LEFT);
    const Drawn plain = Draw("Dial", QRect(0, 0, 200, 40), DT_LEFT);
    // Equal ink boxes show that the mark takes no room and shifts nothing.
    EXPECT_EQ(prefixed.ink, plain.ink);
    const Drawn literal = Draw("&Dial", QRect(0, 0, 200, 40), DT_LEFT | DT_NOPREFIX);
    EXPECT_GT(literal.ink.width(), plain.ink.width());
}

TEST(WithoutMnemonics, MarksGoAndDoubledOnesStayOnce)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"&Dial", "Dial"},
        {"Save && close", "Save & close"},
        {"&&&Call", "&Call"},
        {"No marks", "No marks"},
        {"Last&", "Last"},
        {"&", ""},
        {"", ""},
    };
    // Marks are read from left to right: in "&&&Call" the first two give one ampersand and the
    // third marks the C, which leaves "&Call". A mark at the very end is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(WithoutMnemonics(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

} // namespace
