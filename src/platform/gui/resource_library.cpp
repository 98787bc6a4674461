#include "platform/gui/resource_library.h"

#include "platform/gui/image_cache.h"
#include "platform/gui/image_strip.h"
#include "platform/module.h"

#include <climits>

namespace platform::gui {

ResourceLibrary ResourceLibrary::FromModule(Module& module)
{
    if (!module.IsLoaded())
        return ResourceLibrary();
    return ResourceLibrary(module.Symbol<FindResourceFunction>(kFindResourceExport));
}

std::string_view ResourceLibrary::Find(ResourceType type, int id) const
{
    if (!m_find)
        return {};
    std::size_t length = 0;
    const void* data = m_find(static_cast<int>(type), id, &length);
    if (!data)
        return {};
    return std::string_view(static_cast<const char*>(data), length);
}

std::optional<DialogTemplate> ResourceLibrary::Dialog(int id, std::string* error) const
{
    const std::string_view script = Find(ResourceType::Dialog, id);
    if (script.empty()) {
        if (error)
            *error = "no dialog template " + std::to_string(id);
        return std::nullopt;
    }
    return ParseDialogTemplate(script, error);
}

std::optional<MenuTemplate> ResourceLibrary::Menu(int id, std::string* error) const
{
    const std::string_view script = Find(ResourceType::Menu, id);
    if (script.empty()) {
        if (error)
            *error = "no menu " + std::to_string(id);
        return std::nullopt;
    }
    return ParseMenuTemplate(script, error);
}

std::optional<std::string> ResourceLibrary::String(int id) const
{
    if (!m_find)
        return std::nullopt;
    std::size_t length = 0;
    const void* data = m_find(static_cast<int>(ResourceType::String), id, &length);
    if (!data)
        return std::nullopt; // an empty string that exists is still a string
    return std::string(static_cast<const char*>(data), length);
}

QImage ResourceLibrary::Bitmap(int id) const
{
    const std::string_view bytes = Find(ResourceType::Bitmap, id);
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return QImage();
    // Every tile asks for the same few bitmaps: each is decoded once. The
    // cache is keyed by the bytes themselves, so another library's bitmap of the
    // same id is never mistaken for it; the images are shared until written to.
    return DecodedBitmaps().Find(bytes, [bytes] {
        QImage image =
            QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
        // Meters and blinking buttons draw these many times a second: an opaque
        // bitmap is kept in the painter's own format, so no draw converts it.
        if (!image.isNull() && !image.hasAlphaChannel() && image.format() != QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB32);
        return image;
    });
}

QImage ResourceLibrary::MaskedBitmap(int imageId, int maskId) const
{
    return ApplyMask(Bitmap(imageId), Bitmap(maskId));
}

} // namespace platform::gui
