#pragma once
// Text drawn and measured the way the system's DrawText does it for the
// owner-drawn parts of dialogs and controls: a rectangle and DrawText format
// bits. Lines are one character cell apart (ascent + descent as the system
// reports them), so layout code can do its own arithmetic on the sizes.
//
// The format bits: horizontal alignment per line (left, centre, right);
// vertical centring and bottom alignment for single lines only; DT_WORDBREAK
// wraps at blanks (a word wider than the line keeps a line of its own); line
// feeds break lines unless DT_SINGLELINE (then they show as blanks); carriage
// returns are dropped; DT_END_ELLIPSIS ends a line that does not fit in "...";
// without DT_NOPREFIX the mnemonic marks are taken out (mnemonics.h); output is
// clipped to the rectangle unless DT_NOCLIP, and an empty rectangle shows
// nothing; DT_CALCRECT only measures.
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
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Draws the text in the font with the painter's pen (the painter's font and
// clipping are left as they were). Returns the height of the text: one cell
// per line. With DT_CALCRECT nothing is drawn.
int DrawText(QPainter& painter, const QFont& font, std::string_view text, const QRect& rect, unsigned format);

// The same in the painter's font. With DT_CALCRECT it only measures: the
// rectangle keeps its top-left corner and takes the text's width (its widest
// line; with DT_WORDBREAK wrapped at the rectangle's width) and height.
int DrawText(QPainter& painter, std::string_view text, QRect& rect, unsigned format);

// The rectangle DrawText with DT_CALCRECT gives for the font: width and height of
// the text, from (0, 0).
QRect MeasureText(const QFont& font, std::string_view text, unsigned format);

// The height of one line: the font's character cell; ascent, when given,
// receives the part above the base line.
int TextCellHeight(const QFont& font, int* ascent = nullptr);
