#include "app/unsaved_settings.h"

#include "app/profile_storage.h"
#include "platform/quotable_text.h"

std::string UnsavedSettingsWarning(const CProfileStorage& settings)
{
    const std::vector<std::string> sections = settings.UnsavedSections();
    if (sections.empty())
        return {};
    std::string names;
    for (const std::string& section : sections)
        names += (names.empty() ? "" : ", ") + platform::QuotableText(section);
    const std::string lost =
        "Settings of this session were not saved: " + names + ".\n\nThey are lost when the program ends. ";
    // Where the place is not known, the store's path is a guess that no save
    // writes: the file that could not be read is named instead.
    if (settings.PlaceUnknown())
        return lost + "Where they live is not known: settings file \"" +
               platform::QuotableText(settings.UnreadSettingsIni()) + "\" could not be read.";
    return lost + "The configuration file is \"" + platform::QuotableText(settings.GetPath()) + "\".";
}
