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
    return "Settings of this session were not saved: " + names +
           ".\n\nThey are lost when the program ends. The configuration file is \"" +
           platform::QuotableText(settings.GetPath()) + "\".";
}
