// The C exports the program looks up after loading the library. This library
// keeps the program's built-in keypad texts and colours: the three keypad
// exports supply nothing.
#include "app/language_library_abi.h"
#include "resource_table.h"

#include <type_traits>

#define QX4_EXPORT extern "C" __attribute__((visibility("default")))

QX4_EXPORT int Qx4ResourcesVersion()
{
    return kLanguageLibraryVersion;
}

QX4_EXPORT int GetButtonTextDef(int /*index*/, char* /*buffer*/)
{
    return 0;
}

QX4_EXPORT int GetColorDef(int /*index*/, std::uint32_t* /*colour*/)
{
    return 0;
}

QX4_EXPORT int FormatButtonTextDef(int /*index*/, int /*value*/, char16_t* /*buffer*/)
{
    return 0;
}

QX4_EXPORT const void* QX4_FindResource(int type, int id, std::size_t* length)
{
    for (const ResourceEntry& entry : ResourceTable()) {
        if (entry.type == type && entry.id == id) {
            if (length)
                *length = entry.length;
            return entry.data;
        }
    }
    if (length)
        *length = 0;
    return nullptr;
}

// The signatures must be exactly what the program calls through.
static_assert(std::is_same_v<decltype(&Qx4ResourcesVersion), ResourcesVersionFn>);
static_assert(std::is_same_v<decltype(&GetButtonTextDef), GetButtonTextDefFn>);
static_assert(std::is_same_v<decltype(&GetColorDef), GetColorDefFn>);
static_assert(std::is_same_v<decltype(&FormatButtonTextDef), FormatButtonTextDefFn>);
static_assert(std::is_same_v<decltype(&QX4_FindResource), FindResourceFn>);
