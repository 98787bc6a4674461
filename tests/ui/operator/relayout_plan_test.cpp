// After a re-layout the main window takes the newly selected slot's unit.
#include "support/temp_dir.h"

#include "app/profile_storage.h"
#include "ui/operator/overview_layout.h"
#include "ui/operator/relayout_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Steps = std::vector<RelayoutStep>;

// Looks for the first step of either layout kind and the first NotifySelection, then compares
// their positions. Both end checks matter: a missing notice would sit at end(), behind any layout
// step, and would pass as "later" without them.
bool NotifiesAfterLayout(const Steps& steps)
{
    const auto layout = std::find_if(steps.begin(), steps.end(), [](RelayoutStep step) {
        return step == RelayoutStep::LayOutTiles || step == RelayoutStep::RelayoutChangedSlots;
    });
    const auto notify = std::find(steps.begin(), steps.end(), RelayoutStep::NotifySelection);
    return layout != steps.end() && notify != steps.end() && layout < notify;
}

TEST(RelayoutPlan, EveryReLayoutTellsTheMainWindowTheSelectedSlot)
{
    EXPECT_TRUE(NotifiesAfterLayout(AfterControlInterface(true)));
    EXPECT_TRUE(NotifiesAfterLayout(AfterLocalSettings(true, true)));
    EXPECT_EQ(AfterControlInterface(false), Steps{RelayoutStep::PlacePanels});
    // The list's OK reconnects only the slots it changed.
    const Steps afterList = AfterControlInterface(true);
    EXPECT_EQ(std::count(afterList.begin(), afterList.end(), RelayoutStep::CloseLinks), 0);
    EXPECT_EQ(std::count(afterList.begin(), afterList.end(), RelayoutStep::LayOutTiles), 0);
    // One true flag out of the two leaves only the relabelling; the plan with a layout and a
    // notice checked above needs both.
    EXPECT_EQ(AfterLocalSettings(false, true), Steps{RelayoutStep::RelabelTabs});
    EXPECT_EQ(AfterLocalSettings(true, false), Steps{RelayoutStep::RelabelTabs}) << "a label alone reconnects nothing";
    for (const Steps& steps : {AfterControlInterface(true), AfterLocalSettings(true, true)}) {
        EXPECT_EQ(steps.back(), RelayoutStep::PlacePanels) << "panels follow the overview's new width";
    }
}

TEST(RelayoutPlan, TheSelectedSlotCanChangeWithTheLayout)
{
    // Slot 0 was selected; the operator hands it over and slot 4 is the first used one now:
    // without the notice the main window would go on showing slot 0's unit.
    OverviewSettings before;
    before.used[0] = before.used[4] = true;
    OverviewSettings after = before;
    // Only this flag differs between the two settings, so the move of the selection from slot 0 to
    // slot 4 can come from nothing else.
    after.used[0] = false;
    EXPECT_EQ(LayOutSlots(before).selected, 0);
    EXPECT_EQ(LayOutSlots(after).selected, 4);
}

TEST(RelayoutPlan, LayoutValuesDecideWhetherTilesMove)
{
    // The rows below lean on these defaults: a row expecting true must set a value other than the
    // default, and the default resolution must not be 0, or the custom width would count as a
    // change.
    const LayoutValues stored;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(LayoutValues&);
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [](LayoutValues&) {}, false},
        {"resolution", [](LayoutValues& v) { v.resolution = 9; }, true},
        {"custom size while not custom", [](LayoutValues& v) { v.customWidth = 800; }, false},
        {"columns", [](LayoutValues& v) { v.columnCount = 2; }, true},
        {"lines", [](LayoutValues& v) { v.lineCount = 5; }, true},
        {"hide unused", [](LayoutValues& v) { v.hideUnusedUnits = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a fresh copy, so a change made by one row cannot carry over into
        // the next.
        LayoutValues chosen = stored;
        c.change(chosen);
        EXPECT_EQ(LayoutChanged(stored, chosen), c.changed);
    }
    LayoutValues custom = stored;
    // Both sides get Resolution 0, which leaves the height as the only difference. This is the
    // counterpart of the table row where a custom width is ignored.
    custom.resolution = 0;
    LayoutValues wider = custom;
    wider.customHeight = 600;
    EXPECT_TRUE(LayoutChanged(custom, wider)) << "the custom size counts while Resolution is 0";
}

TEST(RelayoutPlan, StoredValuesAreReadWithTheLocalSettingsDefaults)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.data").string(), 0);
    // Nothing has been written to the store yet, so these values are the fallbacks of
    // ReadLayoutValues itself.
    const LayoutValues defaults = ReadLayoutValues(store);
    EXPECT_EQ(defaults.resolution, 3);
    EXPECT_EQ(defaults.columnCount, 3);
    store.SetInt("GUI", "Resolution", 0);
    store.SetInt("GUI", "CustomWidth", 1366);
    // A stored 0 is a real choice, the custom size, and must not be mistaken for a missing value
    // and replaced by the default 3.
    EXPECT_EQ(ReadLayoutValues(store).resolution, 0);
    EXPECT_EQ(ReadLayoutValues(store).customWidth, 1366);
}

} // namespace
