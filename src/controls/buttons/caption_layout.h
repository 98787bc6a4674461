#pragma once
// Laying out and drawing one caption record inside a rectangle.
//
// W, H are the rectangle's width and height, G = H / 3; halvings shift right.
// - Type 0, one line: the main text up to its first line feed; with fitting, a
//   text wider than W - 10 is cut one character at a time (never below three)
//   and ends in "..." (not in a symbol font); the record keeps the cut text.
// - Type 0, several lines: up to three lines (CaptionLines); each line too wide
//   is drawn in a smaller bold font and, when that gets too small, cut to its
//   last word; the lines are centred as a block.
// - Type 1: main text in the main font at G, sub text in the sub font at 2G;
//   a line too wide shrinks to a height of 9 and is then word-wrapped.
// - Type 2: one line with inline images (character 7 + a digit), the images
//   and text segments centred as a whole.
// - Type 3: one line with inline symbols (character 7 + four hex digits) of the
//   symbol font. Type 4: two lines of that kind, placed as type 1.
// - Any other type draws nothing.
// Disabled text is embossed in 0xC0C0C0, except type 1's.
//
// The drawing goes to a canvas, so owners can draw onto a painter and tests can
// see exactly what was drawn where.
#include "controls/buttons/caption_describer.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace controls {
class ImageList;
}

class CaptionCanvas {
public:
    virtual ~CaptionCanvas() = default;
    // DrawText in the caption's colour, or with embossed set in the embossed
    // disabled look.
    virtual void Text(const QFont& font, std::string_view text, const QRect& rect, unsigned format, bool embossed) = 0;
    // The system's disabled text look at a point (top left of the text).
    virtual void DisabledText(const QFont& font, std::string_view text, QPoint topLeft) = 0;
    // One image of the list, drawn transparently.
    virtual void Image(const controls::ImageList& images, int index, QPoint topLeft) = 0;
};

// Draws onto a painter; text in the painter's pen colour.
class PainterCaptionCanvas : public CaptionCanvas {
public:
    explicit PainterCaptionCanvas(QPainter& painter) : m_painter(painter) {}
    void Text(const QFont& font, std::string_view text, const QRect& rect, unsigned format, bool embossed) override;
    void DisabledText(const QFont& font, std::string_view text, QPoint topLeft) override;
    void Image(const controls::ImageList& images, int index, QPoint topLeft) override;

private:
    QPainter& m_painter;
};

void DrawCaption(CaptionCanvas& canvas, CCaptionDescriber& record, const QRect& rect, bool disabled, bool fitText,
                 const controls::ImageList* images, const QSize* imageSize);
void DrawCaptionScaled(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& reference,
                       const QRect& rect, bool disabled, const controls::ImageList* images, const QSize* imageSize);

// The lines of a type 0 record of two or more lines, at most three: the text
// before the first line feed, then (line count 3 or more) the text up to the
// second line feed and the text after it, or (line count 2) all after the first.
// A main text without line feed gives the main text and the sub text.
std::vector<std::string> CaptionLines(const CCaptionDescriber& record);

// A copy of the rectangle whose edges are kept 2 pixels inside the bounds where
// they reach or pass the bounds' edges (right and bottom are exclusive).
QRect ClampRectInside(const QRect& rect, const QRect& bounds);

// Shortening of a one-line text that does not fit a width: characters (whole
// ones, counted in UTF-16 units) are removed from the end while at least four
// remain and the rest with "..." plus margin is wider than width; "..." is then
// appended unless withoutDots. The result never has fewer than three characters
// of the text.
std::string ShortenWithEllipsis(const QFont& font, std::string_view text, int width, int margin, bool withoutDots);

// A line fitted into a width by shrinking its font: the height moves one step
// towards 0 at a time (the font made with shrinkWeight) while the line with the
// margin is wider than the width; once the height is 8 or smaller the line is cut
// to its last word once and shrunk again from the starting height. The height
// never ends at 0, which would mean the default size.
struct FittedLine {
    std::string text;
    QFont font;
    int height = 0;
};
FittedLine FitLineByShrinking(std::string_view line, int height, int weight, std::uint8_t charset,
                              std::string_view face, int shrinkWeight, int margin, int width);
