#pragma once
// Bitmap resizing by area averaging, masks made from bitmaps, and the scale factor
// that fits one size into another. Bitmaps are QImage; a null QImage stands for
// "no bitmap". Results are 24-bit RGB for opaque sources and premultiplied ARGB
// for sources with alpha.
#include <QImage>
#include <QSize>

// A new bitmap of width x height whose every pixel is the area-weighted mean of
// the source pixels it covers (fixed point, 4096 to a pixel per direction, so
// each target pixel's weights add up to exactly one pixel). With twoLevel the
// result is levelled like MakeMaskFromBitmap with an automatic threshold (and is
// opaque).
// Null when the size is the bitmap's own, when a side is outside 1..65535, when
// the source is null, or when the new bitmap cannot be made; the source is never
// changed.
QImage ResizeBitmap(const QImage& bitmap, int width, int height, bool twoLevel);

// Turns the bitmap in place into an opaque mask: every colour byte above the
// threshold becomes 0xFF, every other 0. A threshold of 0 is chosen from the
// bitmap: 16 when its darkest colour byte is 16 or less, else
// darkest + (brightest - darkest) / 16. False (bitmap unchanged) when it is null
// or cannot be converted.
bool MakeMaskFromBitmap(QImage& bitmap, int threshold);

// The factor that fits from into to keeping the aspect ratio: the smaller of
// to.width / from.width and to.height / from.height, in single precision.
// A side of from that is 0 or less takes no part (both: 1.0, nothing to scale);
// a side of to below 0 counts as 0.
float GetFitScale(QSize from, QSize to);
