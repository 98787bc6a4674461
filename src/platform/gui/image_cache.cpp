#include "platform/gui/image_cache.h"

#include "platform/gui/image_strip.h"

namespace platform::gui {

namespace {

// Far above what the language library's bitmaps take decoded.
constexpr qsizetype kDecodedBitmapBudget = qsizetype(64) * 1024 * 1024;
constexpr qsizetype kMaskedImageBudget = qsizetype(32) * 1024 * 1024;

} // namespace

QImage ImageCache::Find(std::string_view key, const std::function<QImage()>& make)
{
    std::string owned(key);
    {
        const std::lock_guard lock(m_lock);
        if (const auto found = m_images.find(owned); found != m_images.end())
            return found->second;
    }
    // Made outside the lock: decoding may take a while, and two threads making
    // the same image both get a correct one.
    QImage image = make();
    const qsizetype size = image.sizeInBytes();
    const std::lock_guard lock(m_lock);
    if (m_used + size > m_budget) {
        m_images.clear();
        m_used = 0;
    }
    if (m_images.try_emplace(std::move(owned), image).second)
        m_used += size;
    return image;
}

int ImageCache::Count() const
{
    const std::lock_guard lock(m_lock);
    return static_cast<int>(m_images.size());
}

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

} // namespace platform::gui
