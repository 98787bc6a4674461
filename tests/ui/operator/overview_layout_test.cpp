// The overview's layout of the unit slots: positions, pages, tabs, window size
// and page images, as the operator sees them for a few slot configurations.
#include "support/kept_settings_file.h"
#include "support/temp_dir.h"

#include "app/profile_storage.h"
#include "app/unsaved_settings.h"
#include "ui/operator/overview_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Slot configurations are built in memory by SlotsUsed and handed to LayOutSlots; Positions and
// TabTexts then flatten the result into plain lists that compare in one line, with PageNames
// giving the expected default tab texts. The store tests come from the other side: they write keys
// into a CProfileStorage and check what ReadOverviewSettings makes of them and what it leaves on
// disk. The remaining tests feed literal values to the functions for window size, tile area, page
// image, caption and HD calls. Slots, positions and pages count from 0 throughout, while the texts
// the operator reads count from 1.
OverviewSettings SlotsUsed(std::initializer_list<int> slots, bool hideUnused, int columns = 1, int lines = 3)
{
    // Slots not listed stay unused by default, so a test names just the used ones. The index is
    // not checked here, so slots must lie in 0 to 29.
    OverviewSettings settings;
    for (const int slot : slots)
        settings.used[static_cast<std::size_t>(slot)] = true;
    settings.hideUnusedUnits = hideUnused;
    settings.columnCount = columns;
    settings.lineCount = lines;
    return settings;
}

std::vector<int> Positions(const OverviewLayout& layout)
{
    // The order of the tiles is kept, so a comparison also checks that tiles come in slot order.
    std::vector<int> positions;
    for (const TilePlace& tile : layout.tiles)
        positions.push_back(tile.position);
    return positions;
}

std::vector<std::string> TabTexts(const OverviewLayout& layout)
{
    // A layout without tabs gives an empty list, which the cases with tabsShown false expect.
    std::vector<std::string> texts;
    for (const PageTab& tab : layout.tabs)
        texts.push_back(tab.text);
    return texts;
}

std::vector<std::string> PageNames(int count)
{
    // Numbering starts at 1 because tab texts do, so the tab of page index 0 reads "Page 1".
    std::vector<std::string> names;
    for (int page = 1; page <= count; ++page)
        names.push_back("Page " + std::to_string(page));
    return names;
}

TEST(OverviewLayout, PlacesTabsAndPagesForTheUsedSlots)
{
    struct Case {
        const char* what;
        OverviewSettings settings;
        std::vector<int> positions;
        bool tabsShown;
        std::vector<std::string> tabs;
        // One more than the last tile's position: 4 for positions 0 to 3, but 30 when slot 29
        // keeps its own number.
        int totalPlaces;
    };
    // SlotsUsed defaults to 1 column and 3 lines, so a page holds 3 places. With unused slots
    // hidden, 4 places need 2 pages. Without hiding, all 30 slots are paged, giving 10 tabs even
    // when the last used slot is 3. Tabs appear once totalPlaces exceeds the page size.
    const std::vector<Case> cases = {
        {"slots 0, 5, 6, 29 hidden unused: four places on two pages",
         SlotsUsed({0, 5, 6, 29}, true),
         {0, 1, 2, 3},
         true,
         PageNames(2),
         4},
        {"the same without hiding: positions are the slot numbers, ten pages",
         SlotsUsed({0, 5, 6, 29}, false),
         {0, 5, 6, 29},
         true,
         PageNames(10),
         30},
        {"three slots fit one page: no tabs", SlotsUsed({0, 5, 6}, true), {0, 1, 2}, false, {}, 3},
        {"without hiding the last used slot decides: slot 2 still fits",
         SlotsUsed({0, 2}, false),
         {0, 2},
         false,
         {},
         3},
        {"without hiding slot 3 is on the second page", SlotsUsed({0, 3}, false), {0, 3}, true, PageNames(10), 4},
        {"a 2 x 2 page holds four of five used slots",
         SlotsUsed({1, 2, 3, 4, 5}, true, 2, 2),
         {0, 1, 2, 3, 4},
         true,
         PageNames(2),
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OverviewLayout layout = LayOutSlots(c.settings);
        EXPECT_EQ(Positions(layout), c.positions);
        EXPECT_EQ(layout.tabsShown, c.tabsShown);
        EXPECT_EQ(TabTexts(layout), c.tabs);
        EXPECT_EQ(layout.totalPlaces, c.totalPlaces);
        // The selection is a slot number, not a position: in the 2 x 2 case the first tile is slot
        // 1 at position 0. Each case has a used slot, as front() needs at least one tile.
        EXPECT_EQ(layout.selected, layout.tiles.front().slot);
    }
}

TEST(OverviewLayout, OnlyTheFirstPageIsShownAndTabSelectionShowsItsPlaces)
{
    const OverviewLayout layout = LayOutSlots(SlotsUsed({0, 5, 6, 29}, true));
    std::vector<bool> firstPage;
    for (const TilePlace& tile : layout.tiles)
        firstPage.push_back(tile.onFirstPage);
    // Three places per page, so the tile at position 3 is the first one on the second page.
    EXPECT_EQ(firstPage, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(layout.tabs.back().page, 1);
    // The page is the position divided by the page size, rounded down: 3 / 3 = 1 is on page 1,
    // while 2 / 3 = 0 and 6 / 3 = 2 are not.
    EXPECT_TRUE(IsOnPage(3, 1, layout.pageSize));
    EXPECT_FALSE(IsOnPage(2, 1, layout.pageSize));
    EXPECT_FALSE(IsOnPage(6, 1, layout.pageSize));
}

TEST(OverviewLayout, CheckerAlternatesAlongRowsAndStartsEachRowByItsParity)
{
    // Two columns: row 0 = (false, true), row 1 = (true, false), row 2 = (false, true).
    const OverviewLayout twoColumns = LayOutSlots(SlotsUsed({0, 1, 2, 3, 4, 5}, true, 2, 3));
    std::vector<bool> checker;
    for (const TilePlace& tile : twoColumns.tiles)
        checker.push_back(tile.checker);
    // A tile is checked when row plus column is odd. Position 3 is row 1, column 1, sum 2, so it
    // is unchecked; position 5 is row 2, column 1, sum 3, so it is checked.
    EXPECT_EQ(checker, (std::vector<bool>{false, true, true, false, false, true}));

    // One column: every row starts anew, odd rows checked.
    checker.clear();
    // The loop may run over a member of a temporary layout, because binding the range to that
    // member keeps the whole layout alive until the loop ends.
    for (const TilePlace& tile : LayOutSlots(SlotsUsed({0, 1, 2, 3}, true)).tiles)
        checker.push_back(tile.checker);
    EXPECT_EQ(checker, (std::vector<bool>{false, true, false, true}));
}

TEST(OverviewLayout, ZeroColumnsOrLinesStillMakeAPage)
{
    // Neither 0 columns nor -2 lines gives a usable page, so the size becomes 1 place, and two
    // used slots then need two pages with tabs.
    const OverviewLayout layout = LayOutSlots(SlotsUsed({0, 1}, true, 0, -2));
    EXPECT_EQ(layout.pageSize, 1);
    EXPECT_TRUE(layout.tabsShown);
    EXPECT_EQ(TabTexts(layout), PageNames(2));
}

TEST(OverviewSettingsStore, ReadsSlotsLabelsAndMakesSlotZeroUsedWhenNoneIs)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.data").string(), 0);
    store.enciphered = false;

    // Nothing has been stored yet, so the column, line and hiding values checked below are the
    // defaults.
    OverviewSettings settings = ReadOverviewSettings(store);
    EXPECT_TRUE(settings.used[0]);
    // The fallback passed here is 0, so reading 1 shows the key was really written to the store
    // and not just set in the returned settings.
    EXPECT_EQ(store.GetInt("Interfaces\\0", "Used", 0), 1);
    EXPECT_EQ(store.GetInt("Interfaces\\0", "InterfaceType", 0), 1);
    EXPECT_EQ(settings.columnCount, 1);
    EXPECT_EQ(settings.lineCount, 3);
    EXPECT_TRUE(settings.hideUnusedUnits);
    // The test itself never saves, so a second store that finds the slot on disk proves
    // ReadOverviewSettings did the saving.
    CProfileStorage reread;
    reread.SetLocation(store.GetPath(), 0);
    ASSERT_TRUE(reread.Load(false));
    EXPECT_EQ(reread.GetInt("Interfaces\\0", "Used", 0), 1) << "the made-up slot is saved";

    store.SetInt("Interfaces\\0", "Used", 0);
    // With slot 7 used, slot 0 may stay unused. Without this line the read would make slot 0 used
    // again and the check on it would fail.
    store.SetInt("Interfaces\\7", "Used", 1);
    store.SetInt("GUI", "HideUnusedUnits", 0);
    store.SetString("GUI", "LabelPage1", "Studio A");
    store.SetString("GUI", "LabelPage2", "");
    settings = ReadOverviewSettings(store);
    EXPECT_FALSE(settings.used[0]);
    EXPECT_TRUE(settings.used[7]);
    EXPECT_FALSE(settings.hideUnusedUnits);
    // Label keys count from 1 and page arguments from 0, so LabelPage1 belongs to page 0.
    EXPECT_EQ(PageTabText(settings, 0), "Studio A");
    EXPECT_EQ(PageTabText(settings, 1), "Page 2") << "an empty label reads as the page number";
    EXPECT_EQ(PageTabText(settings, 29), "Page 30");
}

// On a data file the start could not read, slot 1 is made used for the
// session only: the operator changed nothing, so nothing is written, reported
// or named as unsaved at the exit. The file is not even looked at again: one
// that can be read by now (another program finished writing it) is neither
// read whole nor rewritten whole for that default.
TEST(OverviewSettingsStore, OnADataFileKeptUnreadSlotZeroIsUsedForTheSessionOnly)
{
    // The second round makes the file readable after the load has failed on it, to show that the
    // read does not go back to it.
    for (const bool readableByNow : {false, true}) {
        SCOPED_TRACE(readableByNow ? "readable by now" : "still unreadable");
        testsupport::IsolatedFolders folders;
        CProfileStorage store;
        std::vector<std::string> reports;
        store.SetErrorReporter([&](const std::string& text) { reports.push_back(text); });
        const std::filesystem::path file = folders.Root() / "kept.data";
        ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, file));
        if (readableByNow) {
            // Written in place: the file the load kept.
            std::filesystem::resize_file(file, 0);
            // Opening with ios::in as well neither creates nor truncates the file, so the same
            // file is written; it was emptied first so that no old bytes remain behind the new
            // text.
            std::ofstream(file, std::ios::binary | std::ios::in) << ";PV1\r\nGUI\\ColumnCount\t2\r\n";
        }
        // Taken after the rewrite above, so a difference found later can come only from
        // ReadOverviewSettings and the checks that follow it.
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        EXPECT_TRUE(ReadOverviewSettings(store).used[0]);
        EXPECT_TRUE(reports.empty());
        EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // Saving through a new file that is renamed over the old one would change the inode, even
        // if the size stayed equal.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST(OverviewWindowSize, ResolutionGivesTheTargetSizeWithinTheWorkArea)
{
    struct Case {
        int resolution;
        PixelSize workArea;
        PixelSize expected;
    };
    // Larger than each listed target, so it never limits the result.
    const PixelSize large{4000, 3000};
    // Codes outside 0 to 9 give 1024 x 768. Width and height are limited separately: code 5 in a
    // 1920 x 1000 area keeps its width of 1280 and loses 24 pixels of height.
    const Case cases[] = {
        {0, {800, 600}, {1300, 900}}, // custom, not limited
        {1, large, {800, 600}},          {2, large, {1024, 600}},  {3, large, {1024, 768}},
        {4, large, {1280, 768}},         {5, large, {1280, 1024}}, {6, large, {1600, 900}},
        {7, large, {1600, 1200}},        {8, large, {1680, 1050}}, {9, large, {1920, 1080}},
        {10, large, {1024, 768}},        {-1, large, {1024, 768}}, {9, {1680, 1050}, {1680, 1050}},
        {5, {1920, 1000}, {1280, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        // The middle argument is the custom size, which only code 0 uses.
        EXPECT_EQ(TargetWindowSize(c.resolution, {1300, 900}, c.workArea), c.expected);
    }
    // A hand-edited custom size is brought into the range Local Settings accepts.
    EXPECT_EQ(TargetWindowSize(0, {2000000000, -5}, large), (PixelSize{8000, 520}));
    // Width is held to 900 to 8000 and height to 520 to 6000, so 12 becomes 900 and 60000 becomes
    // 6000.
    EXPECT_EQ(TargetWindowSize(0, {12, 60000}, large), (PixelSize{900, 6000}));
}

TEST(OverviewWindowSize, WorkAreaTakesTheSmallerOfPixelsAndScaledPixels)
{
    EXPECT_EQ(LayoutWorkArea({1920, 1080}, 96, 96), (PixelSize{1920, 1080}));
    // Each axis scales by its DPI over 96 and the smaller value wins: 1920 * 72 / 96 = 1440, while
    // 1080 * 144 / 96 = 1620 is more than 1080, which stays.
    EXPECT_EQ(LayoutWorkArea({1920, 1080}, 72, 144), (PixelSize{1440, 1080}));
    EXPECT_EQ(LayoutWorkArea({1920, 1080}, 0, 0), (PixelSize{1920, 1080})) << "an unknown DPI scales nothing";
}

TEST(OverviewWindowSize, TileAreaLeavesFrameDialPanelAndTabs)
{
    const WindowFrame frame{3, 3, 23, 20};
    // Width is 1024 - 2 * 3 - 300 = 718 and height is 768 - 2 * 3 - 23 - 20 = 719. The tab height
    // of 24 is taken off only when tabs are shown, leaving 695.
    EXPECT_EQ(TileArea({1024, 768}, frame, 300, false, 24), (PixelSize{718, 719}));
    EXPECT_EQ(TileArea({1024, 768}, frame, 300, true, 24), (PixelSize{718, 695}));
}

TEST(OverviewPageImages, OfflineOutranksAudioAlarmsWhichOutrankNothing)
{
    const SlotHealth online{0, true, false, false};
    const SlotHealth levelAlarm{1, true, false, true};
    const SlotHealth offline{2, false, false, false};
    // Both alarm flags are set, so the expected image 1 shows that the other alarm outranks the
    // audio one.
    const SlotHealth clockBesides{2, true, true, true};
    struct Case {
        const char* what;
        std::vector<SlotHealth> slots;
        int page;
        int image;
    };
    const std::vector<Case> cases = {
        {"all online, no alarm", {online, {1, true, false, false}}, 0, 0},
        {"a level alarm only", {online, levelAlarm}, 0, 2},
        {"one offline beside a level alarm", {online, levelAlarm, offline}, 0, 1},
        {"a system alarm other than audio", {online, clockBesides}, 0, 1},
        {"a page without used slots", {online, levelAlarm, offline}, 1, 0},
        {"the offline unit on the next page does not count", {online, levelAlarm, {3, false, false, false}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With 3 places per page, the unit at 3 belongs to page 1 and leaves page 0 alone.
        EXPECT_EQ(PageHealthImage(c.slots, c.page, 3), c.image);
    }
}

TEST(OverviewSlots, CaptionNamesUsedSlotsAndFallsBackToTheSlotNumber)
{
    // The number is the slot plus one, padded to two digits.
    EXPECT_EQ(SlotCaption(4, true, "studio@sip", "News"), "05 : studio@sip : News");
    EXPECT_EQ(SlotCaption(0, true, "", "QX4 SIM"), "01 : QX4 SIM"); // no empty field
    EXPECT_EQ(SlotCaption(4, false, "studio@sip", "News"), "System 5");
    // A slot outside 0 to 29 gets the fallback even when it is marked used.
    EXPECT_EQ(SlotCaption(30, true, "x", "y"), "System 31");
    EXPECT_EQ(SlotCaption(-1, true, "x", "y"), "System 0");
}

TEST(OverviewSlots, HdCallsNeedAnIsdnInterfaceAndTheFlag)
{
    // Runs one past the accepted types at the low end and two at the high end, so both limits and
    // the gap at 1 are covered.
    for (int type = -1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        const bool isdn = type == 0 || (type >= 2 && type <= 5);
        EXPECT_EQ(ConfigurationAllowsHdCalls(type, 0x40), isdn);
        // 0xBF is every bit of the low byte except 0x40, so no other flag there can stand in for
        // it.
        EXPECT_FALSE(ConfigurationAllowsHdCalls(type, 0xBF));
    }
}

} // namespace
