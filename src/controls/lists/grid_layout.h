#pragma once
// Size codes of grid lines and cells, and where an image goes in a cell.
//
// Codes (a line's height code, a cell's width code):
//   >= 0x100000       code - 0x100000 pixels, not scaled
//   1 .. 0xFFFFF      pixels at 96 DPI, scaled to the screen
//   0                 0 (a cell of width 0 is not counted)
//   -1 .. -100        height: proportional weight; width: percent of the remaining width
//   -101              width: the rest of the line
//   -102              width: the previous cell's rectangle again (overlay)
//   -103              width: an equal share of what the percentages leave
//   -104              width: the whole line (overlay)
//   -105 .. -1000     width 0
//   below -1000       width: (-code) / 100000 of the remaining width
// Every negative height code is a proportional weight of -code.
#include <QPoint>
#include <QRect>
#include <QSize>

class CDpiScaler;

inline constexpr int kSizeUnscaled = 0x100000;
inline constexpr int kWidthRest = -101;
inline constexpr int kWidthOverlayPrevious = -102;
inline constexpr int kWidthEqualShare = -103;
inline constexpr int kWidthWholeLine = -104;

// Image alignment codes 0..12 (window cells use the same codes).
inline constexpr int kAlignTopCentre = 0;
inline constexpr int kAlignTopLeft = 1;
inline constexpr int kAlignTopRight = 2;
inline constexpr int kAlignCentre = 3;
inline constexpr int kAlignLeft = 4;
inline constexpr int kAlignRight = 5;
inline constexpr int kAlignBottomCentre = 6;
inline constexpr int kAlignBottomLeft = 7;
inline constexpr int kAlignBottomRight = 8;
inline constexpr int kAlignStretch = 9;
inline constexpr int kAlignFullWidthCentre = 10;
inline constexpr int kAlignFullWidthTop = 11;
inline constexpr int kAlignFitKeepAspect = 12;

// A fixed size code in pixels: unscaled above 0xFFFFF, else scaled (X or Y)
// through the scaler when one is given. Negative codes give 0.
int FixedSizeX(int code, CDpiScaler* dpi);
int FixedSizeY(int code, CDpiScaler* dpi);

// Where an image (or part of it) goes in a rectangle.
struct ImagePlacement {
    QPoint destination; // top left of the drawn part
    QPoint source;      // offset into the image
    QSize size{0, 0};   // drawn size
};

// The placement of an image of imageSize in rect by alignment code (widthCode
// serves alignments 10 and 11). Codes 13 and above leave the placement zeroed.
ImagePlacement AlignImageInRect(int alignment, const QRect& rect, int widthCode, QSize imageSize, CDpiScaler* dpi);

// The image fitted into the box keeping its aspect (source offset 0).
ImagePlacement FitSizeKeepAspect(QSize imageSize, const QRect& box);
