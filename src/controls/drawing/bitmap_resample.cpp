#include "controls/drawing/bitmap_resample.h"

#include "controls/drawing/bitmap_pixels.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kWholePixel = 4096; // weight of one pixel along one direction
constexpr int kProductShift = 24;          // kWholePixel squared

// The source pixels one target pixel covers along one direction, with their
// weights. Taps of target t are taps[first[t]] .. taps[first[t + 1] - 1].
struct AxisTaps {
    struct Tap {
        int source;
        std::uint32_t weight;
    };
    std::vector<int> first;
    std::vector<Tap> taps;
};

// Positions are counted in units in which a target pixel is sourceSize long and a
// source pixel targetSize long, so both grids meet on whole units. Weights come
// from the running covered length, so the rounding never loses or gains part of
// a pixel: the weights of every target pixel sum to kWholePixel.
AxisTaps BuildAxisTaps(int sourceSize, int targetSize)
{
    AxisTaps axis;
    axis.first.reserve(static_cast<std::size_t>(targetSize) + 1);
    axis.taps.reserve(static_cast<std::size_t>(sourceSize) + 2 * static_cast<std::size_t>(targetSize));
    const std::int64_t targetLength = sourceSize;
    const std::int64_t sourceLength = targetSize;
    for (int target = 0; target < targetSize; ++target) {
        axis.first.push_back(static_cast<int>(axis.taps.size()));
        const std::int64_t start = target * targetLength;
        const std::int64_t end = start + targetLength;
        std::int64_t covered = 0;
        for (std::int64_t source = start / sourceLength; source * sourceLength < end; ++source) {
            const std::int64_t overlap =
                std::min(end, (source + 1) * sourceLength) - std::max(start, source * sourceLength);
            const std::int64_t before = covered * kWholePixel / targetLength;
            covered += overlap;
            const std::int64_t weight = covered * kWholePixel / targetLength - before;
            if (weight > 0)
                axis.taps.push_back({static_cast<int>(source), static_cast<std::uint32_t>(weight)});
        }
    }
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    return axis;
}

void Resample(const QImage& source, QImage& target)
{
    const int bytesPerPixel = drawing::BytesPerPixel(source);
    const AxisTaps columns = BuildAxisTaps(source.width(), target.width());
    const AxisTaps rows = BuildAxisTaps(source.height(), target.height());
    const int targetRowBytes = target.width() * bytesPerPixel;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(targetRowBytes));

    for (int y = 0; y < target.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int r = rows.first[y]; r < rows.first[y + 1]; ++r) {
            const uchar* sourceRow = source.constScanLine(rows.taps[r].source);
            const std::uint64_t rowWeight = rows.taps[r].weight;
            for (int x = 0; x < target.width(); ++x) {
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * bytesPerPixel];
                for (int c = columns.first[x]; c < columns.first[x + 1]; ++c) {
                    const std::uint64_t weight = rowWeight * columns.taps[c].weight;
                    const uchar* pixel = sourceRow + columns.taps[c].source * bytesPerPixel;
                    for (int channel = 0; channel < bytesPerPixel; ++channel)
                        sum[channel] += weight * pixel[channel];
                }
            }
        }
        uchar* targetRow = target.scanLine(y);
        for (int i = 0; i < targetRowBytes; ++i)
            targetRow[i] = static_cast<uchar>(sums[static_cast<std::size_t>(i)] >> kProductShift);
    }
}

} // namespace

QImage ResizeBitmap(const QImage& bitmap, int width, int height, bool twoLevel)
{
    if (bitmap.isNull() || !drawing::IsValidBitmapSide(width) || !drawing::IsValidBitmapSide(height))
        return {};
    if (bitmap.width() == width && bitmap.height() == height)
        return {};
    const QImage source = drawing::ToWorkingFormat(bitmap, twoLevel);
    if (source.isNull())
        return {};
    QImage target = drawing::BlankLike(source, width, height);
    if (target.isNull())
        return {};
    // One pass in both directions: an enlargement in one direction and a reduction
    // in the other need no intermediate bitmap.
    Resample(source, target);
    if (twoLevel)
        drawing::LevelBytes(target, 0);
    return target;
}

bool MakeMaskFromBitmap(QImage& bitmap, int threshold)
{
    QImage mask = drawing::ToWorkingFormat(bitmap, true);
    if (mask.isNull())
        return false;
    drawing::LevelBytes(mask, threshold);
    bitmap = std::move(mask);
    return true;
}

float GetFitScale(QSize from, QSize to)
{
    const float toWidth = static_cast<float>(std::max(0, to.width()));
    const float toHeight = static_cast<float>(std::max(0, to.height()));
    if (from.width() > 0 && from.height() > 0)
        return std::min(toWidth / static_cast<float>(from.width()), toHeight / static_cast<float>(from.height()));
    if (from.width() > 0)
        return toWidth / static_cast<float>(from.width());
    if (from.height() > 0)
        return toHeight / static_cast<float>(from.height());
    return 1.0f;
}
