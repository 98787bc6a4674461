/*
 * Holds three image caches for the whole process, each built on first use with its own byte
 * budget, so filling one never empties another. The masked and derived caches make their text keys
 * from QImage cache keys, while the decoded one leaves the key to its caller.
 */
#include "platform/gui/image_cache.h"

#include "platform/gui/image_strip.h"

namespace platform::gui {

namespace {

// Far above what the language library's bitmaps take decoded.
constexpr qsizetype kDecodedBitmapBudget = qsizetype(64) * 1024 * 1024;
constexpr qsizetype kMaskedImageBudget = qsizetype(32) * 1024 * 1024;
constexpr qsizetype kDerivedImageBudget = qsizetype(32) * 1024 * 1024;

} // namespace

ImageCache& DecodedBitmaps()
{
    static ImageCache cache(kDecodedBitmapBudget);
    return cache;
}

QImage SharedMaskedImage(const QImage& image, const QImage& mask)
{
    static ImageCache cache(kMaskedImageBudget);
    const std::string key = std::to_string(image.cacheKey()) + '/' + std::to_string(mask.cacheKey());
    return cache.Find(key, [&] { return ApplyMask(image, mask); });
}

QImage SharedDerivedImage(const QImage& source, std::string_view recipe, const std::function<QImage()>& make)
{
    // Each null image has cache key 0, so different null sources would otherwise share one entry
    // per recipe.
    if (source.isNull())
        return make();
    static ImageCache cache(kDerivedImageBudget);
    std::string key = std::to_string(source.cacheKey());
    key += '/';
    key += recipe;
    return cache.Find(key, make);
}

} // namespace platform::gui
