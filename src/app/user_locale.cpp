/*
 * Takes the locale name from the environment and recognises English by the prefix and the
 * character after it.
 */
#include "app/user_locale.h"

#include <cstdlib>

std::string UserLocaleName()
{
    for (const char* variable : {"LC_ALL", "LANG"}) {
        // An empty variable counts as unset, so an empty LC_ALL falls through to LANG.
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}

bool IsEnglishLocaleName(std::string_view localeName)
{
    if (!localeName.starts_with("en"))
        return false;
    if (localeName.size() == 2)
        return true;
    // Rejects longer codes that merely begin with "en", such as "enm".
    const char next = localeName[2];
    return next == '_' || next == '.' || next == '@';
}
