/*
 * Reads the caller database's settings from the profile and compares them with the running
 * database to choose between starting, stopping and leaving it alone. The path is resolved while
 * reading, so the later comparison works on full file names.
 */
#include "ui/operator/caller_db_settings.h"

#include "app/profile_storage.h"
#include "platform/trim.h"

#include <algorithm>
#include <cctype>

namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep characters above 127 from reaching tolower as negative values.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string CallerDbPath(std::string_view configured, const std::string& defaultFolder)
{
    // " Caller.MDB " is trimmed, matches the default name and gives defaultFolder + "/caller.mdb";
    // a path with a folder is returned as trimmed.
    const std::string_view path = TrimWhiteSpace(configured);
    if (path.empty() || EqualsIgnoringAsciiCase(path, kDefaultCallerDbFile))
        return defaultFolder + "/" + std::string(kDefaultCallerDbFile);
    return std::string(path);
}

CallerDbSettings ReadCallerDbSettings(const CProfileStorage& settings, const std::string& defaultFolder)
{
    CallerDbSettings result;
    result.numberTypes = {settings.GetString("Database", "NumberType1", "Private"),
                          settings.GetString("Database", "NumberType2", "Mobile"),
                          settings.GetString("Database", "NumberType3", "Office"), "HD"};
    result.path = CallerDbPath(settings.GetString("Database", "CallerDb", ""), defaultFolder);
    result.active = settings.GetInt("Database", "Active", 1) != 0;
    return result;
}

CallerDbChange DecideCallerDbChange(const CallerDbRunState& running, const CallerDbSettings& settings)
{
    // Waits for a start in progress, even if the settings now say inactive; the caller has to ask
    // again later.
    if (!running.open && running.enabled)
        return CallerDbChange::None;
    // An open database whose file changed fails this test and gets Start, not Stop, with the new
    // path.
    if (running.open == settings.active && running.path == settings.path)
        return CallerDbChange::None;
    return settings.active ? CallerDbChange::Start : CallerDbChange::Stop;
}
