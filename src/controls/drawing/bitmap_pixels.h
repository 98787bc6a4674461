#pragma once
// Pixel plumbing shared by the bitmap helpers: the byte-per-channel formats they
// work in and rectangle copies between images of the same format.
//
// The helpers work on whole bytes, one channel at a time: opaque images as 24-bit
// RGB, images with alpha as premultiplied 32-bit ARGB (averaging premultiplied
// bytes keeps edges free of colour fringes). Masks are always opaque.
#include <QImage>

namespace drawing {

// Every side a helper makes is kept within 1..kMaxBitmapSide, the range the
// callers' 16-bit sizes can express.
inline constexpr int kMaxBitmapSide = 0xFFFF;

bool IsValidBitmapSide(long long side);

// A copy in the working format: 24-bit RGB when opaque is set or the image has no
// alpha, else premultiplied ARGB. A null image when the source is null or the
// copy cannot be made.
QImage ToWorkingFormat(const QImage& image, bool opaque = false);

int BytesPerPixel(const QImage& workingImage);

// A new image of the size in the same working format as model, filled with 0;
// null when it cannot be made.
QImage BlankLike(const QImage& model, int width, int height);

// Copies a rectangle unscaled. Both images in the same working format; the parts
// of the rectangle outside either image are left out.
void CopyRect(QImage& target, int targetX, int targetY, const QImage& source, int sourceX, int sourceY, int width,
              int height);

// Stretches sourceRect onto targetRect by nearest pixel centres (no smoothing,
// like a plain stretch copy). Empty rectangles draw nothing; both rectangles
// must lie inside their images (a rectangle that does not draws nothing).
void StretchRect(QImage& target, const QRect& targetRect, const QImage& source, const QRect& sourceRect);

// Levels every colour byte: above the threshold becomes 0xFF, any other 0. A
// threshold of 0 is chosen from the image (see AutomaticMaskThreshold). 24-bit images only.
void LevelBytes(QImage& rgbImage, int threshold);

// 16 when the darkest colour byte is 16 or less, otherwise
// darkest + (brightest - darkest) / 16.
int AutomaticMaskThreshold(const QImage& rgbImage);

} // namespace drawing
