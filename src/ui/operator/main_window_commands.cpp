/*
 * Decides where each main-window command id goes and builds the menu bar and the tile context menu
 * as plain data, without touching a window. Both menus are made from the MenuFacts passed in and
 * nothing is kept between calls, so the lock state and the presets they show are as old as those
 * facts. The names PresetsMenu gives back later turn a preset id into a preset, so they must come
 * from the same facts as the menu on show.
 */
#include "ui/operator/main_window_commands.h"

#include "app/application.h"
#include "platform/format.h"
#include "ui/operator/main_window_configuration.h"
#include "ui/operator/main_window_title.h"
#include "ui/operator/main_window_unit_tools.h"

#include <algorithm>
#include <string_view>

namespace {

// Equals the number of ids from kPresetFirst to kPresetLast. With a larger limit the 21st item
// would get 39920, an id that RouteMainWindowCommand sends to Nothing.
constexpr std::size_t kPresetItemLimit = 20;

MenuItem Item(int id, std::string text)
{
    MenuItem item;
    item.id = id;
    item.text = std::move(text);
    return item;
}

// A text from data (a preset name, a station name) shown as it is: a menu
// would take its "&" for the mark of a mnemonic.
std::string MenuTextOfData(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        // Doubling the mark makes the menu show it once: "A&B" becomes "A&&B".
        if (c == '&')
            escaped += '&';
        escaped += c;
    }
    return escaped;
}

MenuItem Separator()
{
    // The defaults, id 0 and an empty text, are exactly what IsSeparator tests for.
    return MenuItem{};
}

// The id stays 0, so FindMenuItem returns items inside a submenu but not the submenu itself.
MenuItem Submenu(std::string text, std::vector<MenuItem> items)
{
    MenuItem menu;
    menu.text = std::move(text);
    menu.items = std::move(items);
    return menu;
}

MenuItem SystemMenuItem(const MenuFacts& facts)
{
    const SystemItemState state = SystemItem(facts);
    MenuItem item = Item(maincmd::kSystem, state.text);
    // A lock held by this PC's own station leaves the item usable; another station's lock greys
    // it.
    item.enabled = item.enabled && !state.lockedByOther;
    return item;
}

MenuItem AboutItem()
{
    return Item(maincmd::kAbout, platform::Format("&About %s", kProductTitle));
}

// The menu bar asks for the texts with a mnemonic, the tile context menu for the plain ones.
MenuItem SystemSettingsMenu(bool withAccelerators)
{
    return Submenu("System Settings", {Item(maincmd::kSystemSettingsImport, withAccelerators ? "&Import" : "Import"),
                                       Item(maincmd::kSystemSettingsExport, withAccelerators ? "&Export" : "Export")});
}

} // namespace

// The ignored range and the two predicates are asked before the switch, so an id they claim does
// not reach a case below. For example, 39925 gives Nothing, 39905 is a preset and gives
// Configuration, and an id that no step claims ends as Unknown.
CommandRoute RouteMainWindowCommand(int id)
{
    using namespace maincmd;
    if (id > kPresetLast && id <= kPresetIgnoredLast)
        return CommandRoute::Nothing;
    if (IsConfigurationCommand(id))
        return CommandRoute::Configuration;
    if (IsUnitToolCommand(id))
        return CommandRoute::UnitTools;
    switch (id) {
    case kExit:
        return CommandRoute::Exit;
    case kAbout:
        return CommandRoute::About;
    case kControlInterface:
        return CommandRoute::ControlInterface;
    case kRefreshAllTiles:
        return CommandRoute::RefreshAllTiles;
    case kTileContextMenu:
        return CommandRoute::TileContextMenu;
    case kCallerDbNotification:
        return CommandRoute::CallerDbNotification;
    case kUnitReceived:
    case kUnitChanged:
    case kMessageHistory:
    case kLocaliseUnit:
    case kFileSystem:
    case kRemoteControl:
    case kPhoneBookImport:
    case kPhoneBookExport:
    case kSystemSettingsImport:
    case kSystemSettingsExport:
        return CommandRoute::UnitWindow;
    case kLocalSettings:
        return CommandRoute::LocalSettings;
    case kSystemPanel:
        return CommandRoute::SystemPanel;
    case kSystemMonitor:
        return CommandRoute::SystemMonitor;
    case kLastCalls:
        return CommandRoute::LastCalls;
    case kHoldSignal:
        return CommandRoute::HoldSignal;
    case kFirmwareDownload:
        return CommandRoute::FirmwareDownload;
    case kNothing:
        return CommandRoute::Nothing;
    default:
        return CommandRoute::Unknown;
    }
}

std::string NoUnitSelectedText()
{
    return "No unit is selected.";
}

SystemItemState SystemItem(const MenuFacts& facts)
{
    // With ownStation 3, a holder of 5 gives "System (<name>)" and locked; a holder of 3 or 0
    // gives plain "System" and unlocked.
    if (facts.hasUnit && facts.configLockHolder != 0 && facts.configLockHolder != facts.ownStation)
        return {platform::Format("System (%s)", MenuTextOfData(facts.holderStationName)), true};
    return {"System", false};
}

MenuItem PresetsMenu(const MenuFacts& facts, std::vector<std::string>* names)
{
    MenuItem menu = Submenu("Presets", {Item(maincmd::kSavePresetAs, "Save As ..."),
                                        Item(maincmd::kManagePresets, "&Manage Presets"), Separator()});
    // The lock disables the submenu as a whole; the items in it keep their own enabled state.
    menu.enabled = !SystemItem(facts).lockedByOther;
    // Cleared before the return for a missing unit, so that names of an earlier unit cannot stay
    // behind the preset ids.
    if (names != nullptr)
        names->clear();
    if (!facts.hasUnit)
        return menu;
    std::vector<std::string> sorted = facts.presets;
    // Compares bytes, so "Zoo" comes before "abc". The ids follow this order, not the order in the
    // unit's storage.
    std::sort(sorted.begin(), sorted.end());
    const std::string active = PresetNameOfFile(facts.activeConfigFile);
    for (std::size_t i = 0; i < sorted.size() && i < kPresetItemLimit; ++i) {
        // The third name in sorted order gets id 39902 and lands in names[2]; id minus
        // kPresetFirst must stay the index into names.
        MenuItem item = Item(maincmd::kPresetFirst + static_cast<int>(i), MenuTextOfData(sorted[i]));
        item.radio = sorted[i] == active;
        menu.items.push_back(std::move(item));
        // Keeps the name without the doubled "&", because the unit's file name is later formed
        // from it.
        if (names != nullptr)
            names->push_back(sorted[i]);
    }
    return menu;
}

std::vector<MenuItem> MainMenuBar(const MenuFacts& facts)
{
    MenuItem lastCalls = Item(maincmd::kLastCalls, "Last &Calls");
    // Depends on the configured state, not the open one, so the panel stays reachable while the
    // database is away.
    lastCalls.enabled = lastCalls.enabled && facts.callerDatabaseConfigured;
    return {
        Submenu("File", {SystemSettingsMenu(true), Separator(), Item(maincmd::kExit, "&Exit")}),
        Submenu("Configuration", {Item(maincmd::kControlInterface, "&Control Interface"),
                                  Item(maincmd::kLocalSettings, "Local Settings"), Separator(), SystemMenuItem(facts),
                                  PresetsMenu(facts)}),
        Submenu("Administration",
                {Item(maincmd::kFileSystem, "&File System"), Separator(), Item(maincmd::kSystemPanel, "&System Panel"),
                 Item(maincmd::kFirmwareDownload, "Firmware &Download"), Separator(),
                 Item(maincmd::kFactorySettings, "Set Factor&y Settings")}),
        Submenu("Extras",
                {Item(maincmd::kSystemMonitor, "&System Monitor"), Item(maincmd::kLocaliseUnit, "&Localise Unit"),
                 std::move(lastCalls), Item(maincmd::kHoldSignal, "&Hold Signal ...")}),
        Submenu("Help", {AboutItem()}),
    };
}

std::vector<MenuItem> TileContextMenu(const MenuFacts& facts)
{
    // The template's "System Configuration Dialog" is renamed like the menu bar's
    // item whenever the menu is shown.
    return {
        SystemSettingsMenu(false),
        SystemMenuItem(facts),
        PresetsMenu(facts),
        Item(maincmd::kSystemMonitor, "&System Monitor"),
        Item(maincmd::kLocaliseUnit, "Localise Unit"),
        Submenu("Administration",
                {Item(maincmd::kFileSystem, "&File System"), Item(maincmd::kSystemPanel, "&System Panel"),
                 Item(maincmd::kFirmwareDownload, "Firmware &Download"),
                 Item(maincmd::kFactorySettings, "Set Factor&y Settings")}),
        AboutItem(),
    };
}

// Searches depth first, each item before its own submenu. The result points into the given tree
// and is valid only while that tree is neither changed nor destroyed. Id 0 finds nothing, since
// separators and submenus share it.
const MenuItem* FindMenuItem(const std::vector<MenuItem>& menu, int id)
{
    for (const MenuItem& item : menu) {
        if (item.id == id && id != 0)
            return &item;
        if (const MenuItem* found = FindMenuItem(item.items, id))
            return found;
    }
    return nullptr;
}
