// The caller database's settings and when the main window starts or stops it.
#include "support/temp_dir.h"

#include "app/profile_storage.h"
#include "ui/operator/caller_db_settings.h"

#include <gtest/gtest.h>

namespace {

// Checks how stored settings become a caller database path, number types and an on/off switch, and
// how these are compared with the running state to choose a start, a stop or nothing. The tests
// pass plain values and open no database; just the settings read needs a store, kept in a
// temporary folder.
TEST(CallerDbSettings, PathFallsBackToTheDefaultFileInAnyCase)
{
    struct Case {
        const char* configured;
        const char* path;
    };
    // Blanks are trimmed before the comparison, so " caller.mdb\t" still means the default file.
    // The whole name must match: "caller.mdb.bak" is kept as written, without the folder put
    // before it.
    const Case cases[] = {
        {"", "/common/Riredovo/caller.mdb"},           {"   ", "/common/Riredovo/caller.mdb"},
        {"CALLER.MDB", "/common/Riredovo/caller.mdb"}, {" caller.mdb\t", "/common/Riredovo/caller.mdb"},
        {" /srv/callers.db ", "/srv/callers.db"},      {"caller.mdb.bak", "caller.mdb.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        EXPECT_EQ(CallerDbPath(c.configured, "/common/Riredovo"), c.path);
    }
}

TEST(CallerDbSettings, ReadsNumberTypesAndActiveWithTheirDefaults)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.data").string(), 0);
    CallerDbSettings settings = ReadCallerDbSettings(store, "/d");
    EXPECT_EQ(settings.numberTypes, (std::array<std::string, 4>{"Private", "Mobile", "Office", "HD"}));
    EXPECT_TRUE(settings.active);
    EXPECT_EQ(settings.path, "/d/caller.mdb");

    // Keys count from 1 and the array from 0, so NumberType2 arrives at index 1.
    store.SetString("Database", "NumberType2", "Studio");
    store.SetInt("Database", "Active", 0);
    settings = ReadCallerDbSettings(store, "/d");
    EXPECT_EQ(settings.numberTypes[1], "Studio");
    EXPECT_EQ(settings.numberTypes[3], "HD") << "the fourth type is always HD";
    EXPECT_FALSE(settings.active);
}

TEST(CallerDbSettings, StartsOrStopsOnlyWhatDiffers)
{
    CallerDbSettings wanted;
    wanted.path = "/d/caller.mdb";
    struct Case {
        const char* what;
        CallerDbRunState running;
        bool active;
        CallerDbChange change;
    };
    // The state's flags read open, then started. Started but not yet open blocks any change, even
    // switching off. The path decides only while open: "/old.mdb" against "/d/caller.mdb" gives
    // Start, but a matching path left by a failed start does not prevent another try.
    const Case cases[] = {
        {"first start", {false, false, ""}, true, CallerDbChange::Start},
        {"still opening", {false, true, ""}, true, CallerDbChange::None},
        {"still opening, even when switched off", {false, true, ""}, false, CallerDbChange::None},
        {"open on the same file", {true, true, "/d/caller.mdb"}, true, CallerDbChange::None},
        {"open on another file", {true, true, "/old.mdb"}, true, CallerDbChange::Start},
        {"switched off", {true, true, "/d/caller.mdb"}, false, CallerDbChange::Stop},
        {"off and closed, same file", {false, false, "/d/caller.mdb"}, false, CallerDbChange::None},
        {"a failed start is tried again", {false, false, "/d/caller.mdb"}, true, CallerDbChange::Start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wanted.active = c.active;
        EXPECT_EQ(DecideCallerDbChange(c.running, wanted), c.change);
    }
}

} // namespace
