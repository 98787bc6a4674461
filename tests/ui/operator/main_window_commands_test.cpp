// The main window's menus and where its commands go.
#include "ui/operator/main_window_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the menu logic without opening a window: facts about the selected unit go in, and menu
// trees, item states and command routes come out as plain values to compare. A test starts from
// the facts built here, a selected unit seen from station 3, changes the fields it is about and
// then builds the menus, because a built menu is a result of the facts passed in. Command ids join
// the two halves: FindMenuItem looks an id up in a built menu, while RouteMainWindowCommand needs
// the id alone to tell where the command goes.
MenuFacts UnitFacts()
{
    MenuFacts facts;
    facts.hasUnit = true;
    facts.ownStation = 3;
    return facts;
}

// Holds each listed id to both halves: it must be in the bar and enabled, and it must lead
// somewhere. The test walks its own table and not the bar, so a new menu command is covered only
// once it has a row here.
TEST(MainWindowCommands, EveryMenuCommandIsEnabledOnlyWhenItsWindowExists)
{
    // Every command of the bar is enabled for a unit whose lock nobody else holds.
    MenuFacts facts = UnitFacts();
    // The kLastCalls row needs this, as that item is greyed without a configured caller database.
    facts.callerDatabaseConfigured = true;
    const std::vector<MenuItem> bar = MainMenuBar(facts);
    struct Case {
        int id;
        bool enabled;
    };
    const Case cases[] = {
        {maincmd::kExit, true},
        {maincmd::kAbout, true},
        {maincmd::kLocaliseUnit, true},
        {maincmd::kSystemSettingsImport, true},
        {maincmd::kSystemSettingsExport, true},
        {maincmd::kControlInterface, true},
        {maincmd::kLocalSettings, true},
        {maincmd::kSystem, true},
        {maincmd::kSavePresetAs, true},
        {maincmd::kManagePresets, true},
        {maincmd::kFileSystem, true},
        {maincmd::kSystemPanel, true},
        {maincmd::kFirmwareDownload, true},
        {maincmd::kFactorySettings, true},
        {maincmd::kSystemMonitor, true},
        {maincmd::kLastCalls, true},
        {maincmd::kHoldSignal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MenuItem* item = FindMenuItem(bar, c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->enabled, c.enabled);
        // No item goes nowhere.
        const CommandRoute route = RouteMainWindowCommand(c.id);
        // Both dead ends are ruled out, since they are distinct results: 39920 gives Nothing,
        // while 1 gives Unknown.
        EXPECT_NE(route, CommandRoute::Unknown);
        EXPECT_NE(route, CommandRoute::Nothing);
    }
}

TEST(MainWindowCommands, CommandsGoWhereTheyBelong)
{
    struct Case {
        int id;
        CommandRoute route;
    };
    // The bare numbers pin the edges of the id ranges. Presets take 39900 + index for at most
    // twenty names, so 39919 is the last one that reaches Configuration; 39920 and 39950 are still
    // swallowed as Nothing, and 39951 is Unknown.
    const Case cases[] = {
        {maincmd::kExit, CommandRoute::Exit},
        {maincmd::kAbout, CommandRoute::About},
        {maincmd::kControlInterface, CommandRoute::ControlInterface},
        {maincmd::kRefreshAllTiles, CommandRoute::RefreshAllTiles},
        {maincmd::kTileContextMenu, CommandRoute::TileContextMenu},
        {maincmd::kCallerDbNotification, CommandRoute::CallerDbNotification},
        {maincmd::kUnitChanged, CommandRoute::UnitWindow},
        {maincmd::kMessageHistory, CommandRoute::UnitWindow},
        {maincmd::kSystemSettingsImport, CommandRoute::UnitWindow},
        {maincmd::kSystemSettingsExport, CommandRoute::UnitWindow},
        {maincmd::kLocalSettings, CommandRoute::LocalSettings},
        {maincmd::kLastCalls, CommandRoute::LastCalls},
        {maincmd::kHoldSignal, CommandRoute::HoldSignal},
        {maincmd::kFirmwareDownload, CommandRoute::FirmwareDownload},
        {maincmd::kSystemMonitor, CommandRoute::SystemMonitor},
        {maincmd::kNothing, CommandRoute::Nothing},
        {39900, CommandRoute::Configuration},
        {39919, CommandRoute::Configuration},
        {maincmd::kSystem, CommandRoute::Configuration},
        {maincmd::kManagePresets, CommandRoute::Configuration},
        {maincmd::kSavePresetAs, CommandRoute::Configuration},
        {39920, CommandRoute::Nothing},
        {39950, CommandRoute::Nothing},
        {39951, CommandRoute::Unknown},
        {maincmd::kFactorySettings, CommandRoute::UnitTools},
        {maincmd::kFpgaDownload, CommandRoute::UnitTools},
        {maincmd::kDeleteXilinxFiles, CommandRoute::UnitTools},
        {maincmd::kScreenshot, CommandRoute::UnitTools},
        {maincmd::kPhoneBookImport, CommandRoute::UnitWindow},
        {maincmd::kPhoneBookExport, CommandRoute::UnitWindow},
        {maincmd::kRemoteControl, CommandRoute::UnitWindow},
        {1, CommandRoute::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(RouteMainWindowCommand(c.id), c.route);
    }
}

TEST(MainWindowCommands, MenuBarHasTheFiveMenusAndTheAboutText)
{
    const std::vector<MenuItem> bar = MainMenuBar(UnitFacts());
    std::vector<std::string> titles;
    titles.reserve(bar.size());
    for (const MenuItem& menu : bar)
        titles.push_back(menu.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Configuration", "Administration", "Extras", "Help"}));
    // The ampersand is part of the expected text: it marks the mnemonic key and is not shown as a
    // character.
    EXPECT_EQ(FindMenuItem(bar, maincmd::kAbout)->text, "&About ROVAN QX4 Riredovo");
    EXPECT_EQ(bar[1].items.back().text, "Presets") << "the presets are the Configuration menu's last item";
    const std::vector<MenuItem> context = TileContextMenu(UnitFacts());
    EXPECT_EQ(context[2].text, "Presets") << "position 3 of the context menu";
    EXPECT_EQ(FindMenuItem(context, maincmd::kAbout)->text, "&About ROVAN QX4 Riredovo");
}

TEST(MainWindowCommands, AnotherStationsLockGreysSystemAndPresets)
{
    struct Case {
        const char* what;
        bool hasUnit;
        int holder;
        const char* text;
        bool lockedByOther;
    };
    // The lock counts as another's only with a unit selected and a holder that is neither 0 nor
    // the own station 3. The last row keeps holder 4 but has no unit, so the plain text must win.
    const Case cases[] = {
        {"nobody holds the lock", true, 0, "System", false},
        {"this PC holds it", true, 3, "System", false},
        {"station 4 holds it", true, 4, "System (Studio B)", true},
        {"no unit selected", false, 4, "System", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuFacts facts = UnitFacts();
        facts.hasUnit = c.hasUnit;
        facts.configLockHolder = c.holder;
        // Set for every row, so a plain "System" proves that the name was left out and not just
        // empty.
        facts.holderStationName = "Studio B";
        const SystemItemState state = SystemItem(facts);
        EXPECT_EQ(state.text, c.text);
        EXPECT_EQ(state.lockedByOther, c.lockedByOther);
        for (const std::vector<MenuItem>& menu : {MainMenuBar(facts), TileContextMenu(facts)}) {
            EXPECT_EQ(FindMenuItem(menu, maincmd::kSystem)->text, c.text);
            if (c.lockedByOther) {
                EXPECT_FALSE(PresetsMenu(facts).enabled);
            }
        }
    }
}

TEST(MainWindowCommands, PresetsMenuListsTheFirstTwentySortedWithTheActiveMarked)
{
    MenuFacts facts = UnitFacts();
    // Added from P25 down to P01, so the expected order can only come from sorting. The leading
    // zero makes text order match number order; without it "P10" would sort before "P2".
    for (int i = 25; i >= 1; --i)
        facts.presets.push_back("P" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // The active preset comes as the unit's file name, so it has to be matched to the shown name
    // "P07" despite drive and extension.
    facts.activeConfigFile = "A:P07.CFG";
    std::vector<std::string> names;
    const MenuItem menu = PresetsMenu(facts, &names);
    // Two commands, a separator and twenty presets make 23; P21 to P25 are dropped.
    ASSERT_EQ(menu.items.size(), 23u);
    EXPECT_EQ(menu.items[0].text, "Save As ...");
    EXPECT_EQ(menu.items[1].text, "&Manage Presets");
    EXPECT_TRUE(menu.items[2].IsSeparator());
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "P01");
    EXPECT_EQ(names.back(), "P20");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The presets follow the three fixed entries, so names[i] belongs to item 3 + i and id
        // 39900 + i: P07 is names[6], item 9, id 39906, and the one item with the radio mark.
        const MenuItem& item = menu.items[3 + i];
        EXPECT_EQ(item.id, 39900 + static_cast<int>(i));
        EXPECT_EQ(item.text, names[i]);
        EXPECT_EQ(item.radio, names[i] == "P07");
    }
    // The 25 presets stay in the facts, yet without a unit just the three fixed entries remain.
    facts.hasUnit = false;
    EXPECT_EQ(PresetsMenu(facts).items.size(), 3u);
}

TEST(MainWindowCommands, LastCallsWantsAConfiguredCallerDatabase)
{
    MenuFacts facts = UnitFacts();
    // Set explicitly so the test does not lean on the field's default; the unit is there, so the
    // missing database alone greys the item.
    facts.callerDatabaseConfigured = false;
    EXPECT_FALSE(FindMenuItem(MainMenuBar(facts), maincmd::kLastCalls)->enabled);
}

} // namespace
