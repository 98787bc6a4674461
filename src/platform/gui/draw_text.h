#pragma once
// Text drawn the way the dialogs' owner-drawn parts ask for it: a rectangle and
// DrawText format bits (alignment, single line, word break, ellipsis, '&' prefixes).
#include <QRect>

#include <string_view>

class QFont;
class QPainter;

inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;
inline constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// Draws the text with the painter's font and pen, or with DT_CALCRECT only
// measures it: the rectangle then keeps its top-left corner and takes the text's
// width and height. Returns the height of the text. Vertical centring and bottom
// alignment apply to single lines only.
int DrawText(QPainter& painter, std::string_view text, QRect& rect, unsigned format);

// The rectangle DrawText with DT_CALCRECT gives for the font: width and height of
// the text, from (0, 0).
QRect MeasureText(const QFont& font, std::string_view text, unsigned format);
