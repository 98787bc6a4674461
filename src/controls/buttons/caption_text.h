#pragma once
// Text as the captions measure it: fonts made from a record's font fields, the
// text cell (ascent + descent as the system reports it) and widths, and the
// look of disabled text. The layout code does its own arithmetic on these
// sizes, so they follow the system's rules rather than Qt's own line spacing;
// it draws with platform/gui/draw_text.h, which keeps to the same cells.
#include "platform/gui/colour.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string_view>

class QPainter;

namespace captions {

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
// Disabled text in the system's look at a point (its top left): the text in the
// highlight colour one pixel down and right, then in the shadow colour.
void DrawDisabledText(QPainter& painter, const QFont& font, std::string_view text, QPoint topLeft);

} // namespace captions
