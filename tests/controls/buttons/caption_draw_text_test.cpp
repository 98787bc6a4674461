#include "controls/buttons/caption_text.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace captions;

// The box around every dark pixel of the picture (empty when none).
QRect Ink(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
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

Drawn Draw(std::string_view text, const QRect& rect, unsigned format, int pixels = 14)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const int height = DrawText(painter, MakeFont(-pixels, 400, 1, "Tahoma"), text, rect, format);
    painter.end();
    return {height, Ink(image)};
}

TEST(CaptionDrawText, LinesWrappingAndPlacement)
{
    const QFont font = MakeFont(-14, 400, 1, "Tahoma");
    const int cell = LineHeight(font);
    EXPECT_EQ(MeasureTextExtent(font, "One\nTwo lines").height(), 2 * cell);
    EXPECT_EQ(MeasureTextExtent(font, "One\nTwo lines").width(), TextWidth(font, std::string_view("Two lines")));
    EXPECT_EQ(TextExtent(font, "").height(), cell);

    struct Case {
        const char* text;
        unsigned format;
        int lines;
    };
    const std::vector<Case> cases = {
        {"One line", kDtCenter, 1},
        {"First\nSecond", kDtCenter, 2},
        {"First\nSecond", kDtSingleLine, 1},
        {"Incoming call from the newsroom", kDtWordBreak, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Draw(c.text, QRect(10, 10, 100, 80), c.format).height, c.lines * cell);
    }

    // Centred on both axes as one line; kept inside its rectangle.
    const Drawn centred = Draw("Hold", QRect(0, 0, 200, 100), kDtCenter | kDtVCenter | kDtSingleLine);
    EXPECT_NEAR(centred.ink.center().x(), 100, 3);
    EXPECT_NEAR(centred.ink.center().y(), 50, 4);
    const Drawn clipped = Draw("Conference call with the studio", QRect(20, 20, 60, 30), kDtLeft);
    EXPECT_GE(clipped.ink.left(), 20);
    EXPECT_LE(clipped.ink.right(), 79);
    // An ellipsis ends the line inside the rectangle rather than at its edge.
    const Drawn dotted = Draw("Conference call with the studio", QRect(20, 20, 60, 30), kDtLeft | kDtEndEllipsis);
    EXPECT_LT(dotted.ink.right(), 79);
    // Nothing shows in an empty rectangle.
    EXPECT_TRUE(Draw("Hold", QRect(20, 20, 0, 30), kDtLeft).ink.isEmpty());
}

TEST(CaptionDrawText, PrefixesAndEmbossing)
{
    // "&&" shows one ampersand, a single one marks the next letter and is not shown.
    const Drawn prefixed = Draw("&Dial", QRect(0, 0, 200, 40), kDtLeft);
    const Drawn plain = Draw("Dial", QRect(0, 0, 200, 40), kDtLeft);
    EXPECT_EQ(prefixed.ink, plain.ink);
    const Drawn literal = Draw("&Dial", QRect(0, 0, 200, 40), kDtLeft | kDtNoPrefix);
    EXPECT_GT(literal.ink.width(), plain.ink.width());

    // Embossed: white first, then the colour d pixels up and left.
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    DrawEmbossedText(painter, MakeFont(-14, 700, 1, "Tahoma"), "Mute", QRect(0, 0, 120, 40), kDtLeft,
                     platform::gui::RGB(255, 0, 0));
    painter.end();
    int white = 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            white += colour == QColor(Qt::white) ? 1 : 0;
            red += colour == QColor(Qt::red) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(red, 0);
}

} // namespace
