#pragma once
// The resources of the loaded language library: dialog templates, string-table
// texts, bitmaps and menus by id, through the library's lookup export. The
// library keeps the bytes for as long as it is loaded; the views returned here
// are valid that long.
#include "platform/gui/dialog_template.h"
#include "platform/gui/menu_template.h"

#include <QImage>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Module;
}

namespace platform::gui {

// Resource types of the lookup, numbered as the resource scripts number them.
// The library and the program agree on these and on the export's signature.
enum class ResourceType : int {
    Bitmap = 2, // PNG bytes
    Menu = 4,   // menu script text (UTF-8)
    Dialog = 5, // dialog template script text (UTF-8)
    String = 6, // one string of the string table (UTF-8)
};

using FindResourceFunction = const void* (*)(int type, int id, std::size_t* length);
inline constexpr const char* kFindResourceExport = "QX4_FindResource";

class ResourceLibrary {
public:
    // A library that has nothing.
    ResourceLibrary() = default;
    explicit ResourceLibrary(FindResourceFunction find) : m_find(find) {}
    // The lookup of a loaded module; one that has nothing when the module is not
    // loaded or lacks the export.
    static ResourceLibrary FromModule(Module& module);

    bool HasLookup() const { return m_find != nullptr; }

    // The raw bytes, or an empty view when there is no such resource.
    std::string_view Find(ResourceType type, int id) const;

    // A parsed template; nothing when it is missing ("no dialog template N") or
    // malformed (the parser's message).
    std::optional<DialogTemplate> Dialog(int id, std::string* error = nullptr) const;
    std::optional<MenuTemplate> Menu(int id, std::string* error = nullptr) const;
    // A string-table text; nothing when the table has no such string.
    std::optional<std::string> String(int id) const;
    // A decoded bitmap; a null image when it is missing or cannot be decoded.
    QImage Bitmap(int id) const;
    // A bitmap with alpha from its mask bitmap (see ApplyMask); null when either
    // is missing or their sizes differ.
    QImage MaskedBitmap(int imageId, int maskId) const;

private:
    FindResourceFunction m_find = nullptr;
};

} // namespace platform::gui
