#pragma once
// Mirrored copies of bitmaps and strips (for right-to-left layouts), and placing a
// bitmap on a canvas of another size. A null QImage stands for "no bitmap"; the
// in-place helpers leave the bitmap as it was when they return false.
#include "platform/gui/colour.h"

#include <QImage>

// A mirrored copy: left-right when horizontal, else upside down. Null when the
// bitmap is null or the copy cannot be made.
QImage CreateMirroredBitmap(const QImage& bitmap, bool horizontal);

// Replaces the bitmap by its left-right mirrored copy.
bool MirrorBitmapInPlace(QImage& bitmap);

// Horizontal: every whole frame of the strip is mirrored within its own place
// (columns right of the last whole frame stay as they are); false when frameWidth
// is 0 or less or wider than the bitmap. Otherwise the whole strip is turned
// upside down.
bool MirrorFrames(QImage& bitmap, int frameWidth, bool horizontal);

// Replaces the bitmap by one of width x height filled with the background colour,
// with the old image centred on it; an image larger than the canvas is cut evenly
// on both sides. False when a side is outside 1..65535 or the bitmap is null.
bool CenterBitmapOnCanvas(QImage& bitmap, int width, int height, platform::gui::COLORREF background);
