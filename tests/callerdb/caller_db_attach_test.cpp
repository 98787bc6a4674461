// The main window's caller database from the settings: which file, started
// and stopped as "Active" says, and handed to the lines.
#include "app/profile_storage.h"
#include "callerdb/caller_db_attach.h"
#include "callerdb/sqlite_caller_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Supplies the window handle that AttachCallerDatabase asks for. Its command handler does nothing,
// because the test checks IsOpen and pops the notifications itself.
class Receiver : public platform::Window {
protected:
    void OnCommand(std::uint32_t, std::intptr_t) override {}
};

TEST(CallerDbAttach, FileFollowsTheSettings)
{
    testsupport::TempDir dir;
    // Points the common data folder at the temporary one, which is why the default paths expected
    // below lie under dir.
    testsupport::ScopedEnv common("QX4_COMMON_DATA_DIR", dir.Path().string());
    struct Case {
        const char* setting;
        int instance;
        std::string expected;
    };
    // An empty setting and the default file name, in any case and with blanks around it, give the
    // instance's own folder, where instance 2 adds "_2". A full path is trimmed and used as it
    // stands, whatever the instance.
    const Case cases[] = {
        {"", 1, dir / "OBN/Riredovo/caller.mdb"},
        {"  CALLER.MDB ", 1, dir / "OBN/Riredovo/caller.mdb"},
        {"", 2, dir / "OBN/Riredovo_2/caller.mdb"},
        {" /srv/studio/callers.db ", 2, "/srv/studio/callers.db"},
    };
    for (const Case& c : cases) {
        CProfileStorage settings;
        settings.instance = c.instance;
        settings.SetString("Database", "CallerDb", c.setting);
        // Only the second name is set, so "Handy" replaces that one and the other three keep their
        // defaults.
        settings.SetString("Database", "NumberType2", "Handy");
        const CallerDbConfig config = ReadCallerDbConfig(settings);
        EXPECT_EQ(config.path, c.expected) << c.setting;
        // "Active" was not set here, so this checks that a missing value counts as active.
        EXPECT_TRUE(config.IsActive());
        EXPECT_TRUE(config.CreatesAutomatically());
        EXPECT_EQ(config.numberTypeNames, (std::array<std::string, 4>{"Private", "Handy", "Office", "HD"}));
    }
}

TEST(CallerDbAttach, ActiveStartsAndInactiveStops)
{
    testsupport::TempDir dir;
    CProfileStorage settings;
    settings.SetString("Database", "CallerDb", dir / "caller.db");
    CQx4SqliteDatabase db;
    Receiver mainWindow;
    std::vector<LineCallerDatabase*> handed;
    const auto handToLines = [&handed](LineCallerDatabase* database) {
        handed.push_back(database);
    };

    // True means that something changed. The file need not be open yet at this point, so the next
    // line pumps messages for up to 10 s.
    ASSERT_TRUE(AttachCallerDatabase(db, settings, mainWindow.Handle(), handToLines));
    ASSERT_TRUE(platform::PumpFor(10s, [&] { return db.IsOpen(); }));
    EXPECT_EQ(db.GetNumberTypeName(2), "Mobile");
    // Nothing to change: the lines are not handed the database again.
    EXPECT_FALSE(AttachCallerDatabase(db, settings, mainWindow.Handle(), handToLines));

    settings.SetInt("Database", "Active", 0);
    // Switching off is a change too: the lines are handed a null pointer in place of the database.
    ASSERT_TRUE(AttachCallerDatabase(db, settings, mainWindow.Handle(), handToLines));
    EXPECT_FALSE(db.IsEnabled());
    // Two calls in all, one for the start and one for the stop; the repeated attach in between
    // added none.
    EXPECT_EQ(handed, (std::vector<LineCallerDatabase*>{&db, nullptr}));
    // The configured file did not exist: it was created, and the operator told so.
    std::optional<CallerDbNotification> created = db.PopNotification();
    // Notifications come out oldest first, creation before opening, and are still there after the
    // database was stopped.
    ASSERT_TRUE(created);
    EXPECT_EQ(created->type, 17);
    EXPECT_NE(created->text.find("created"), std::string::npos) << created->text;
    std::optional<CallerDbNotification> opened = db.PopNotification();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->type, 1);
    EXPECT_EQ(opened->state, 1);
}

} // namespace
