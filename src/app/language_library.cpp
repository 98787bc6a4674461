/*
 * Holds the process-wide library handle and turns its C exports into checked results. Each call
 * looks its export up by name and tests it before calling through it. The version check works on
 * the module it is given, not on the global one, so a library can be judged before it is put in
 * place.
 */
#include "app/language_library.h"

#include "platform/format.h"
#include "platform/quotable_text.h"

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
    // No copy is made: the view is valid only while the library stays loaded.
    return std::string_view(static_cast<const char*>(data), length);
}

std::optional<std::string> LanguageLibraryVersionProblem(platform::Module& library, const std::string& name)
{
    const auto version = library.Symbol<ResourcesVersionFn>(kResourcesVersionExport);
    if (!version)
        return platform::Format("%s is no language library of this program: it has no version (needed: %d) !",
                                platform::QuotableText(name), kLanguageLibraryVersion);
    const int found = version();
    if (found != kLanguageLibraryVersion)
        return platform::Format("%s is a language library of version %d, this program needs version %d !",
                                platform::QuotableText(name), found, kLanguageLibraryVersion);
    return std::nullopt;
}
