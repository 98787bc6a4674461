#pragma once
// The main window's caller database: read from the settings, started, stopped
// and handed to the lines. The main window keeps one CQx4SqliteDatabase for
// its whole life and calls AttachCallerDatabase at the end of its
// initialisation and after the local settings were changed.
//
// Settings, section "Database": "CallerDb" the file (trimmed; empty or the
// bare "caller.mdb" means caller.mdb in the program's shared data folder,
// "_<instance>" appended to that folder from instance 2 on), "Active"
// (default 1), "NumberType1".."NumberType3" the names of the number types
// 1..3 (default "Private", "Mobile", "Office"; type 4 is always "HD").
// "SystemDb" is kept but not used.
#include "callerdb/caller_db_config.h"
#include "callerdb/worker_database.h"
#include "platform/window.h"

#include <functional>

class CProfileStorage;

inline constexpr std::uint32_t kCallerDbNotifyCommand = 40095;

CallerDbConfig ReadCallerDbConfig(const CProfileStorage& settings);

// Starts or stops the database as the settings want; true when it did either.
// Nothing changes while a started database is still opening the same file, nor
// when its open state and file already match. The number-type names are taken
// in every case.
bool ApplyCallerDbConfig(CWorkerDatabase& database, const CallerDbConfig& wanted);

// ApplyCallerDbConfig with the settings; when that changed something, the
// database posts its notifications to mainWindow (command 40095) and
// handToLines is called once with the database (null when it was stopped),
// for the main window to give every line of every unit.
bool AttachCallerDatabase(CWorkerDatabase& database, const CProfileStorage& settings,
                          const platform::WindowHandle& mainWindow,
                          const std::function<void(LineCallerDatabase*)>& handToLines);
