#pragma once
// Bringing the frames of an image strip (frames of equal width side by side, each
// the full height) to the size of a control.
//
// Both helpers either replace the bitmap by one of the reported size and return
// true, or return false and leave the bitmap as it was; out then holds the frame
// size still in effect (frameWidth x bitmap height).
#include <QImage>
#include <QSize>

// Brings every frame to newFrameWidth x newHeight while its cornerSize x cornerSize
// corners stay pixel for pixel. Growing: edges and centre are stretched by
// nearest pixels. Shrinking in both directions: the frame is area-averaged and
// then its edges and corners are copied back unscaled. The corner size is taken
// within 0 .. half of every side of the old and the new frame. Columns right of
// the last whole frame take no part. With mask the result becomes a mask
// (MakeMaskFromBitmap with threshold 16).
// False when the bitmap is null, frameWidth is 0 or less or wider than the
// bitmap, a new side is 0 or less, or the new strip would be wider than 65535.
bool StretchBitmapKeepCorners(QSize& out, QImage& bitmap, int frameWidth, int cornerSize, int newFrameWidth,
                              int newHeight, bool mask);

// StretchBitmapKeepCorners made once for each bitmap, frame and size: every
// unit tile stretches the same pictures to the same sizes. The stretched
// bitmap, or a null image where StretchBitmapKeepCorners returns false.
QImage SharedStretchKeepCorners(const QImage& bitmap, int frameWidth, int cornerSize, int newFrameWidth, int newHeight,
                                bool mask);

// Resizes the whole strip (ResizeBitmap) so that a frame becomes newFrameWidth x
// newHeight, unless that is close to what it is: a height within 2 pixels is kept,
// and a frame width within 2 pixels is kept. Nothing changes when both are close
// (true, out = frame size). On success out is the new frame size.
bool FitBitmapToSize(QSize& out, QImage& bitmap, int frameWidth, int newFrameWidth, int newHeight, bool twoLevel);
