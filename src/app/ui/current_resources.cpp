/*
 * Keeps one optional override of the resource library for the whole process; without it, each
 * lookup builds a library from the current g_hLanguageLibrary. Scoped objects save and restore the
 * override, so nested ones must end in reverse order of creation.
 */
#include "app/ui/current_resources.h"

#include "app/language_library.h"

#include <optional>

namespace {

// Only the UI thread loads windows, so a plain variable serves.
std::optional<platform::gui::ResourceLibrary>& Override()
{
    static std::optional<platform::gui::ResourceLibrary> library;
    return library;
}

} // namespace

platform::gui::ResourceLibrary CurrentResourceLibrary()
{
    if (Override())
        return *Override();
    return platform::gui::ResourceLibrary::FromModule(g_hLanguageLibrary);
}

ScopedResourceLibrary::ScopedResourceLibrary(platform::gui::ResourceLibrary library)
    : m_hadPrevious(Override().has_value()), m_previous(Override().value_or(platform::gui::ResourceLibrary()))
{
    Override() = library;
}

ScopedResourceLibrary::~ScopedResourceLibrary()
{
    // Clearing the override, and not storing an empty library, lets lookups follow
    // g_hLanguageLibrary again.
    if (m_hadPrevious)
        Override() = m_previous;
    else
        Override().reset();
}
