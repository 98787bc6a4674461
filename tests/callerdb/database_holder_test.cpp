// The caller-database holder: which back end a configuration gives, and when it starts.
#include "callerdb/database_holder.h"
#include "callerdb/sqlite_caller_database.h"
#include "support/temp_dir.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

CallerDbConfig Config(int kind, bool active, bool automatic, std::string path)
{
    CallerDbConfig config;
    config.SetKind(kind);
    config.SetActive(active);
    config.SetCreatesAutomatically(automatic);
    config.path = std::move(path);
    return config;
}

TEST(CallerDbHolder, KindDecidesTheBackEnd)
{
    testsupport::TempDir dir;
    CQx4 unit;
    struct Case {
        int configured;
        int asked;
        bool created;
    };
    const Case cases[] = {
        {3, -1, false}, // no back end of kind 3
        {caller_db_kind::kSqlServer, 2, true},
        {caller_db_kind::kLocal, 0, true},
        {caller_db_kind::kLocalOldTables, 1, true},
    };
    for (const Case& c : cases) {
        const CallerDbConfig config = Config(c.configured, true, true, dir / "caller.db");
        CDatabaseHolder holder;
        holder.OpenForSettings(&unit, &config, {});
        EXPECT_EQ(holder.CreateDatabase(0, c.asked), c.created) << c.configured;
        EXPECT_EQ(holder.GetFirstDatabase() != nullptr, c.created) << c.configured;
        if (CDatabase* const db = holder.GetDatabase(0)) {
            // For the settings a local back end is configured, not started.
            if (auto* const local = dynamic_cast<CWorkerDatabase*>(db)) {
                EXPECT_FALSE(local->IsEnabled());
            }
            EXPECT_EQ(db->GetKind(), c.configured);
        }
        EXPECT_EQ(holder.GetDatabase(1), nullptr);
    }
}

TEST(CallerDbHolder, LinkedUnitGetsAStartedDatabaseOnItsLines)
{
    testsupport::TempDir dir;
    CQx4 unit;
    const CallerDbConfig config = Config(caller_db_kind::kLocal, true, true, dir / "caller.db");
    {
        CDatabaseHolder holder;
        EXPECT_TRUE(holder.LinkToUnit(unit, config, {}));
        EXPECT_EQ(unit.GetDatabaseHolder(), &holder);
        CDatabase* const db = holder.GetFirstDatabase();
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(platform::PumpFor(10s, [&] { return db->IsOpen(); }));
        // Linked again, now that it is open, the lines get it.
        holder.LinkToUnit(unit, config, {});
        EXPECT_EQ(unit.GetLines().GetLine(0).GetDatabase(), db);
        EXPECT_TRUE(holder.StopDatabase());
        unit.GetLines().SetDatabase(nullptr);
    }
    EXPECT_EQ(unit.GetDatabaseHolder(), nullptr);

    // Without "create automatically" nothing is made.
    CDatabaseHolder manual;
    const CallerDbConfig byHand = Config(caller_db_kind::kLocal, true, false, dir / "caller.db");
    EXPECT_FALSE(manual.LinkToUnit(unit, byHand, {}));
    EXPECT_EQ(manual.GetFirstDatabase(), nullptr);
}

} // namespace
