#pragma once
// The caller database's settings as the main window applies them at start and
// after the local settings: the number-type names, the database file and
// whether it is active, and whether the running database must be started or
// stopped.
#include <array>
#include <string>
#include <string_view>

class CProfileStorage;

inline constexpr std::string_view kDefaultCallerDbFile = "caller.mdb";

struct CallerDbSettings {
    std::array<std::string, 4> numberTypes; // "Database" / NumberType1..3, then always "HD"
    std::string path;
    bool active = true;
};

// The database file: "Database" / "CallerDb" trimmed; empty or the default file
// name (any case) means the default file in defaultFolder.
std::string CallerDbPath(std::string_view configured, const std::string& defaultFolder);
// defaultFolder: the company folder of the common documents for this instance.
CallerDbSettings ReadCallerDbSettings(const CProfileStorage& settings, const std::string& defaultFolder);

// The database as it runs now.
struct CallerDbRunState {
    bool open = false;
    bool enabled = false; // set while it is started, also before it is open
    std::string path;     // the file it uses
};

enum class CallerDbChange { None, Stop, Start };
// None while a started database is still opening, or when its open state and
// file already match the settings; otherwise stop it or start it with the settings.
CallerDbChange DecideCallerDbChange(const CallerDbRunState& running, const CallerDbSettings& settings);
