#pragma once
// The main window's commands and menus without a window: the menu bar (menu
// 356) and the tile context menu (first submenu of menu 357) as data with what
// is enabled, and where each command id goes.
#include <string>
#include <vector>

namespace maincmd {
inline constexpr int kPresetFirst = 39900; // 39900..39919: select preset n - 39900
inline constexpr int kPresetLast = 39919;
inline constexpr int kPresetIgnoredLast = 39950; // 39920..39950 do nothing
inline constexpr int kSystem = 40002;
inline constexpr int kAbout = 40003;
inline constexpr int kSystemPanel = 40004;
inline constexpr int kExit = 40005;
inline constexpr int kControlInterface = 40008;
inline constexpr int kManagePresets = 40046;
inline constexpr int kFactorySettings = 40048;
inline constexpr int kSystemMonitor = 40058;
inline constexpr int kFirmwareDownload = 40060;
inline constexpr int kRemoteControl = 40065;
inline constexpr int kFileSystem = 40067;
inline constexpr int kPhoneBookImport = 40072;
inline constexpr int kPhoneBookExport = 40073;
inline constexpr int kSavePresetAs = 40086;
inline constexpr int kFpgaDownload = 40087;
inline constexpr int kDeleteXilinxFiles = 40088;
inline constexpr int kMessageHistory = 40090;
inline constexpr int kCallerDbNotification = 40095;
inline constexpr int kTileContextMenu = 40098;
inline constexpr int kNothing = 40105;
inline constexpr int kSystemSettingsImport = 40108;
inline constexpr int kSystemSettingsExport = 40109;
inline constexpr int kScreenshot = 40111;
inline constexpr int kLocalSettings = 40112;
inline constexpr int kLocaliseUnit = 40126;
inline constexpr int kRefreshAllTiles = 40137;
inline constexpr int kLastCalls = 40139;
inline constexpr int kHoldSignal = 40140; // the selected unit's hold-signal window
inline constexpr int kUnitReceived = 40006;
inline constexpr int kUnitChanged = 40007;
} // namespace maincmd

// What the main window does with a command id.
enum class CommandRoute {
    Exit,             // posts WM_CLOSE to itself (closing asks about Night Service)
    About,            // the About box
    ControlInterface, // the control-interface list (40008)
    RefreshAllTiles,  // every created tile refreshes its lines and LED
    TileContextMenu,  // the tile context menu at the cursor
    CallerDbNotification,
    UnitWindow,       // the unit window base handles it (40006, 40007, 40072, 40073, 40108, 40109, 40126)
    LocalSettings,    // the "Local Settings" sheet (RunLocalSettingsCommand)
    SystemPanel,      // the service console of the selected unit, after the administrator login
    SystemMonitor,    // the system monitor of the selected unit
    LastCalls,        // the side bar with its Last Calls pane
    HoldSignal,       // the hold-signal window of the selected unit
    Configuration,    // the selected unit's configuration and presets (main_window_configuration.h)
    FirmwareDownload, // the firmware download for the selected unit and the ticked others
    UnitTools,        // factory settings, FPGA files, screenshot (main_window_unit_tools.h)
    Nothing,          // ids that do nothing by design (40105, 39920..39950)
    Unknown,          // not a main-window command: default handling
};
CommandRoute RouteMainWindowCommand(int id);
// The text the operator reads when a command for the selected unit arrives while none is.
std::string NoUnitSelectedText();

// What the menus show of the selected unit.
struct MenuFacts {
    bool hasUnit = false;
    int configLockHolder = 0;      // station holding the unit's configuration lock, 0 none
    int ownStation = 0;            // this PC's station
    std::string holderStationName; // the holder's station name
    // A caller database is configured (open or not: while it is away the
    // last-calls panel says so and counts the calls that wait).
    bool callerDatabaseConfigured = false;
    std::vector<std::string> presets; // the names in the unit's preset storage
    std::string activeConfigFile;     // the information base's active configuration file
};

struct MenuItem {
    int id = 0; // 0 for a separator or a submenu
    std::string text;
    bool enabled = true;
    bool radio = false;          // the active preset
    std::vector<MenuItem> items; // a submenu when not empty or when id is 0 and text is set
    bool IsSeparator() const { return id == 0 && text.empty(); }
};

// "System" or, while another station holds the configuration lock, "System (<its name>)".
struct SystemItemState {
    std::string text;
    bool lockedByOther = false;
};
SystemItemState SystemItem(const MenuFacts& facts);

// The presets submenu: "Save As ...", "&Manage Presets", a separator, then the
// sorted preset names (the first 20) as 39900 + i, the active one marked.
// names receives the name behind each preset item.
MenuItem PresetsMenu(const MenuFacts& facts, std::vector<std::string>* names = nullptr);

// Menu 356 (File, Configuration, Administration, Extras, Help).
std::vector<MenuItem> MainMenuBar(const MenuFacts& facts);
// The tile context menu.
std::vector<MenuItem> TileContextMenu(const MenuFacts& facts);

// Finds an item by id in a menu tree; null when absent.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& menu, int id);
