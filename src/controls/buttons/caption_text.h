#pragma once
// Text as the captions measure and draw it: fonts made from a record's font
// fields, the text cell (ascent + descent as the system reports it) and widths,
// and DrawText with the format bits the captions use. The layout code does its
// own arithmetic on these sizes, so they follow the system's rules rather than
// Qt's own line spacing.
#include "platform/gui/colour.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string_view>

class QPainter;

namespace captions {

// DrawText format bits.
inline constexpr unsigned kDtLeft = 0x0000;
inline constexpr unsigned kDtCenter = 0x0001;
inline constexpr unsigned kDtRight = 0x0002;
inline constexpr unsigned kDtVCenter = 0x0004;
inline constexpr unsigned kDtBottom = 0x0008;
inline constexpr unsigned kDtWordBreak = 0x0010;
inline constexpr unsigned kDtSingleLine = 0x0020;
inline constexpr unsigned kDtNoClip = 0x0100;
inline constexpr unsigned kDtNoPrefix = 0x0800;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

// The colour disabled caption text is embossed in.
inline constexpr platform::gui::COLORREF kDisabledTextColour = 0xC0C0C0;

// A font as the captions create it: height in the sign convention of a logical
// font (negative = character height in pixels, 0 = the default size), weight,
// character set and face.
QFont MakeFont(int height, int weight, std::uint8_t charset, std::string_view face);

// Height of one line of text (the font's character cell).
int LineHeight(const QFont& font);
// Width of one line of text.
int TextWidth(const QFont& font, std::u16string_view text);
int TextWidth(const QFont& font, std::string_view text);
// Width and height of a text as one line (GetTextExtentPoint32): the height is
// one line's even for an empty text.
QSize TextExtent(const QFont& font, std::string_view text);
// Width and height of a text whose line feeds break lines (DrawText measuring
// with DT_CALCRECT | DT_NOPREFIX): the widest line, and one cell per line.
QSize MeasureTextExtent(const QFont& font, std::string_view text);

// Draws the text into the rectangle with the painter's pen, as DrawText does
// with these format bits: horizontal alignment per line; vertical centring and
// bottom alignment for single lines only; DT_WORDBREAK wraps at blanks; line
// feeds break lines unless DT_SINGLELINE; DT_END_ELLIPSIS ends a line that does
// not fit in "..."; without DT_NOPREFIX an ampersand is removed ("&&" shows one);
// output is clipped to the rectangle unless DT_NOCLIP. Returns the height of the
// text drawn.
int DrawText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect, unsigned format);

// Embossed text of disabled captions: the text in white, then again d pixels up
// and to the left in the colour, with d = character height / 32 + 1 and the
// rectangle narrowed by 2d on both sides. Returns the height of the first drawing.
int DrawEmbossedText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect,
                     unsigned format, platform::gui::COLORREF colour);

// Disabled text in the system's look at a point (its top left): the text in the
// highlight colour one pixel down and right, then in the shadow colour.
void DrawDisabledText(QPainter& painter, const QFont& font, std::string_view text, QPoint topLeft);

} // namespace captions
