#pragma once
// Images made once and handed out many times: decoded resource bitmaps and the
// strips derived from them, which every unit tile would otherwise build again.
// Images are implicitly shared, so a caller that draws into its copy detaches
// it and never changes what the cache holds.
#include <QImage>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::gui {

class ImageCache {
public:
    explicit ImageCache(qsizetype budgetBytes) : m_budget(budgetBytes) {}
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The image kept under the key, made by `make` the first time (a null
    // image is kept as well). Past the budget the cache starts afresh.
    QImage Find(std::string_view key, const std::function<QImage()>& make);
    int Count() const;

private:
    mutable std::mutex m_lock;
    std::unordered_map<std::string, QImage> m_images;
    qsizetype m_budget;
    qsizetype m_used = 0;
};

// The process's cache of decoded resource bitmaps, keyed by their bytes.
ImageCache& DecodedBitmaps();

// ApplyMask (image_strip.h) made once for each pair of images: the images'
// cache keys name their pixels, never reused for other ones.
QImage SharedMaskedImage(const QImage& image, const QImage& mask);

} // namespace platform::gui
