#pragma once
// The main window's title, from what the selected unit tells about itself.
#include <optional>
#include <string>
#include <string_view>

class CKplBase;
class CProfileStorage;

struct MainWindowTitleFacts {
    bool hasUnit = false;
    bool connected = false;
    std::string lineInterfaceName;       // name of the configured line interface type
    std::string systemName;              // the unit's system name
    std::string activeConfigFile;        // the information base's active configuration file ("A:NEWS.CFG")
    bool activeConfigFileErased = false; // the unit's file listing no longer holds it
    int instance = 1;                    // the program's instance number
    std::string ownStationName;          // the station name of this PC
};

// The preset name in a unit file name: the part between ":" and "."; the whole
// name when either sign is missing.
std::string PresetNameOfFile(std::string_view fileName);

// The facts of the unit as it stands; instance: the program's instance number.
MainWindowTitleFacts MainWindowTitleFactsOf(CKplBase& unit, int instance);
// The title of a main window showing the unit (instance from the settings,
// 1 without); nothing without a unit.
std::optional<std::string> MainWindowTitleOfUnit(CKplBase* unit, const CProfileStorage* settings);

// "<station> : ROVAN QX4 Riredovo[ - <system>][ : <interface>][ (<preset>)][ - <n>. Instance]";
// nothing without a unit (the title then stays as it is).
std::optional<std::string> MainWindowTitle(const MainWindowTitleFacts& facts);
