#pragma once
// Images made once and handed out many times: decoded resource bitmaps and the
// strips derived from them, which every unit tile would otherwise build again.
// Images are implicitly shared, so a caller that draws into its copy detaches
// it and never changes what the cache holds. An image's cache key names its
// pixels: an image changed since it was made into a key is a new key.
#include <QImage>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::gui {

// Values kept under a key, made once; past the budget of bytes the cache
// starts afresh.
template <class Value>
class SharedValues {
public:
    SharedValues(qsizetype budgetBytes, qsizetype (*sizeOf)(const Value&)) : m_budget(budgetBytes), m_sizeOf(sizeOf)
    {
    }
    SharedValues(const SharedValues&) = delete;
    SharedValues& operator=(const SharedValues&) = delete;

    // The value kept under the key, made by `make` the first time (an empty
    // value is kept as well).
    Value Find(std::string_view key, const std::function<Value()>& make)
    {
        std::string owned(key);
        {
            const std::lock_guard lock(m_lock);
            if (const auto found = m_values.find(owned); found != m_values.end())
                return found->second;
        }
        // Made outside the lock: making may take a while, and two threads making
        // the same value both get a correct one.
        Value value = make();
        const qsizetype size = m_sizeOf(value);
        const std::lock_guard lock(m_lock);
        if (m_used + size > m_budget) {
            m_values.clear();
            m_used = 0;
        }
        if (m_values.try_emplace(std::move(owned), value).second)
            m_used += size;
        return value;
    }
    int Count() const
    {
        const std::lock_guard lock(m_lock);
        return static_cast<int>(m_values.size());
    }

private:
    mutable std::mutex m_lock;
    std::unordered_map<std::string, Value> m_values;
    qsizetype m_budget;
    qsizetype (*m_sizeOf)(const Value&);
    qsizetype m_used = 0;
};

class ImageCache : public SharedValues<QImage> {
public:
    explicit ImageCache(qsizetype budgetBytes)
        : SharedValues(budgetBytes, [](const QImage& image) { return image.sizeInBytes(); })
    {
    }
};

// The process's cache of decoded resource bitmaps, keyed by their bytes.
ImageCache& DecodedBitmaps();

// ApplyMask (image_strip.h) made once for each pair of images: the images'
// cache keys name their pixels, never reused for other ones.
QImage SharedMaskedImage(const QImage& image, const QImage& mask);

// What `make` derives from the source, made once for each source and recipe:
// the recipe names the operation and every parameter it takes besides the
// source. The source's cache key names its pixels, so a source changed since
// gets its own entry. A null source is never kept.
QImage SharedDerivedImage(const QImage& source, std::string_view recipe, const std::function<QImage()>& make);

} // namespace platform::gui
