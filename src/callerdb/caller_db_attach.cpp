/*
 * Brings a worker database in line with the stored settings. AttachCallerDatabase reads them into
 * a configuration, and ApplyCallerDbConfig compares that with the database's open state and path.
 * Only when this led to a start or stop are the lines handed a new pointer.
 */
#include "callerdb/caller_db_attach.h"

#include "app/profile_storage.h"
#include "callerdb/caller_db_path.h"

CallerDbConfig ReadCallerDbConfig(const CProfileStorage& settings)
{
    CallerDbConfig config;
    config.numberTypeNames = {settings.GetString(kCallerDbSection, "NumberType1", "Private"),
                              settings.GetString(kCallerDbSection, "NumberType2", "Mobile"),
                              settings.GetString(kCallerDbSection, "NumberType3", "Office"), "HD"};
    const std::string setting = settings.GetString(kCallerDbSection, kCallerDbKey, "");
    config.path = ResolveCallerDbSetting(setting, settings.instance, true).string();
    // Judged from the setting as written, since the resolved path no longer tells a named file
    // from the default.
    config.pathNamed = NamesCallerDbFile(setting);
    config.SetActive(settings.GetInt(kCallerDbSection, "Active", 1) != 0);
    config.SetKind(caller_db_kind::kLocal);
    // The settings' file is this PC's own: made when it is missing.
    config.SetCreatesAutomatically(true);
    return config;
}

bool ApplyCallerDbConfig(CWorkerDatabase& database, const CallerDbConfig& wanted)
{
    database.ApplyNumberTypes(wanted, 0, 0);
    const bool open = database.IsOpen();
    const bool samePath = !database.IsPathDifferent(wanted.path);
    if (!open && database.IsEnabled() && samePath)
        return false; // still opening (or running without its history): let it be
    // With an unchanged path, a closed database wanted active goes on to Start, and an open one
    // wanted inactive to Stop.
    if (open == wanted.IsActive() && samePath)
        return false;
    if (!wanted.IsActive()) {
        database.Stop();
        return true;
    }
    // Start takes no arguments, so the path and flags are set before it.
    database.SetPath(wanted.path, 0);
    database.SetPathNamed(wanted.pathNamed);
    database.SetOldTables(false);
    database.Start();
    return true;
}

bool AttachCallerDatabase(CWorkerDatabase& database, const CProfileStorage& settings,
                          const platform::WindowHandle& mainWindow,
                          const std::function<void(LineCallerDatabase*)>& handToLines)
{
    // The target first: the worker's first notice (opened or not) must reach it.
    database.SetNotifyTarget(mainWindow, kCallerDbNotifyCommand, 0);
    if (!ApplyCallerDbConfig(database, ReadCallerDbConfig(settings)))
        return false;
    // The lines get a bare pointer, so the database must outlive their use of it.
    if (handToLines)
        handToLines(database.IsEnabled() ? &database : nullptr);
    return true;
}
