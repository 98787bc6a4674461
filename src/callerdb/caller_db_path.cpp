/*
 * Turns the text of a caller database setting into a path: either the file the text names, or the
 * default file in a folder that depends on which resolver is called.
 */
#include "callerdb/caller_db_path.h"

#include "app/settings_paths.h"
#include "platform/folders.h"
#include "platform/trim.h"
#include "unit/ascii_compare.h"

namespace {

bool IsDefaultName(std::string_view text)
{
    return EqualsAsciiNoCase(text, kDefaultCallerDbName);
}

} // namespace

bool NamesCallerDbFile(std::string_view setting)
{
    // Keep this test the same as in ResolveCallerDbSetting: " Caller.MDB " is the default, while a
    // path that ends in caller.mdb names a file of its own.
    const std::string_view text = TrimBlanks(setting);
    return !text.empty() && !IsDefaultName(text);
}

std::filesystem::path ResolveCallerDbSetting(std::string_view setting, int instance, bool createFolder)
{
    const std::string_view text = TrimBlanks(setting);
    if (!text.empty() && !IsDefaultName(text))
        return std::filesystem::path(std::string(text));
    const std::string folder =
        GetCompanyFolderPath(SpecialFolder::CommonDocuments, kCallerDbFolderName, std::nullopt, instance, createFolder);
    return std::filesystem::path(folder) / std::string(kDefaultCallerDbName);
}

std::filesystem::path ResolveConfiguredCallerDbPath(std::string_view text)
{
    const std::string_view trimmed = TrimBlanks(text);
    if (IsDefaultName(trimmed))
        return platform::ProgramFolder() / std::string(kDefaultCallerDbName);
    // Unlike in ResolveCallerDbSetting, an empty text is not the default here and gives an empty
    // path.
    return std::filesystem::path(std::string(trimmed));
}
