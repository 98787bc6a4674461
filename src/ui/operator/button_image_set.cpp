// The button faces of the operator windows from the current resource library.
#include "ui/operator/button_image_set.h"

#include "app/ui/current_resources.h"
#include "ui/operator/operator_look.h"

#include <map>
#include <tuple>

namespace {

constexpr int kButtonBitmapId = 10214;
constexpr int kButtonMaskId = 10213;
constexpr int kLockBitmapId = 10217;
constexpr std::size_t kKeptSets = 8;

} // namespace

std::unique_ptr<controls::ImageList> MakeButtonImageSet(int width, int height)
{
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    const QImage button = resources.Bitmap(kButtonBitmapId);
    const QImage mask = resources.Bitmap(kButtonMaskId);
    const QImage lock = resources.Bitmap(kLockBitmapId);
    // Every tile of one height wants the same set: stretched once, copied after
    // (the copies share their pixels). The decoded bitmaps' keys name the
    // library's images, so another library builds its own sets.
    using Key = std::tuple<qint64, qint64, qint64, int, int>;
    static std::map<Key, controls::ImageList> built;
    const Key key{button.cacheKey(), mask.cacheKey(), lock.cacheKey(), width, height};
    if (const auto found = built.find(key); found != built.end())
        return std::make_unique<controls::ImageList>(found->second);
    controls::ImageList list(QSize(width, height));
    list.Add(StretchedPanelStrip(button, width, height, false), StretchedPanelStrip(mask, width, height, true));
    list.AddMasked(StretchedPanelStrip(lock, width, height, false), 0xFFFFFF);
    // A few heights at a time; a window resized through many starts afresh.
    if (built.size() >= kKeptSets)
        built.clear();
    built.emplace(key, list);
    return std::make_unique<controls::ImageList>(std::move(list));
}
