#include "app/language_library.h"

platform::Module g_hLanguageLibrary;

std::string_view FindLanguageResource(LanguageResourceType type, int id)
{
    if (!g_hLanguageLibrary.IsLoaded())
        return {};
    const auto find = g_hLanguageLibrary.Symbol<FindResourceFn>(kFindResourceExport);
    if (!find)
        return {};
    std::size_t length = 0;
    const void* data = find(type, id, &length);
    if (!data)
        return {};
    return std::string_view(static_cast<const char*>(data), length);
}
