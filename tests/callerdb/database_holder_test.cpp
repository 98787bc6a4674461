// The caller-database holder: which back end a configuration gives, and when it starts.
#include "callerdb/database_holder.h"
#include "callerdb/sql_caller_database.h"
#include "callerdb/sqlite_caller_database.h"
#include "platform/file_io.h"
#include "registers/qx4_config_base.h"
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
        // A server is named, so that the settings' server back end counts as placed.
        CallerDbConfig config = Config(c.configured, true, true, dir / "caller.db");
        config.serverTexts[0] = "db.example";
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

// A server back end with no server to reach is stopped by the holder's next
// pass instead of trying to connect every 15 seconds.
TEST(CallerDbHolder, ServerBackEndWithoutServerIsStopped)
{
    CQx4 unit;
    CallerDbConfig config = Config(caller_db_kind::kSqlServer, true, true, "");
    CDatabaseHolder holder;
    holder.LinkToUnit(unit, config, {});
    CDatabase* const db = holder.GetFirstDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(db->CheckLocation(config, 0));
    EXPECT_FALSE(holder.CreateDatabase(0, -1));
    EXPECT_FALSE(db->IsOpen());
    for (const char* server : {"  ", "db.example"}) {
        config.serverTexts[0] = server;
        EXPECT_EQ(db->CheckLocation(config, 0), std::string(server) == "  ") << server;
    }
    EXPECT_FALSE(db->CheckLocation(config, 1));
    config.SetActive(false);
    config.serverTexts[0].clear();
    EXPECT_FALSE(db->CheckLocation(config, 0));
    unit.GetLines().SetDatabase(nullptr);
}

// The server back end learns the unit's location, lines and system from its
// registers (parameter sets 0, 2 and 3).
TEST(CallerDbHolder, ServerBackEndTakesItsLineAndSystemSetsFromTheUnit)
{
    struct Case {
        std::uint32_t lineInterface;
        bool voipMarked;
        std::uint32_t systemIndex;
        std::uint16_t operation;
        sqlwrap::Texts line;
        sqlwrap::Texts system;
    };
    const Case cases[] = {
        {0, false, 0, 0x0000, {"0", "3", "0301", "5", "089"}, {"64", "4", "0"}},
        {1, false, 7, 0x4011, {"1", "3", "0301", "5", "089"}, {"7", "17", "0"}},
        {1, true, 7, 0x8011, {"-1", "3", "0301", "5", "089"}, {"7", "4", "1"}},
        {6, true, 1, 0xC1FF, {"6", "3", "0301", "5", "089"}, {"1", "511", "1"}},
        {3, false, 1, 0x4000, {"-1", "3", "0301", "5", "089"}, {"1", "0", "0"}},
    };
    for (const Case& c : cases) {
        CQx4 unit;
        ASSERT_TRUE(unit.CreateDataModel());
        CQx4ConfigBase* const registers = unit.GetQx4ConfigBase();
        ASSERT_NE(registers, nullptr);
        registers->lineInterface.GetValue() = static_cast<LineInterfaceType>(c.lineInterface);
        registers->voipMarksValid.SetFlag(0, c.voipMarked);
        registers->insidePhoneNumberLength.SetLength(0, 3);
        registers->insidePhoneNumberLength.SetLength(1, 5);
        registers->lineInterfaceTexts.GetValue().SetPart(0, "0301");
        registers->lineInterfaceTexts.GetValue().SetPart(1, "089");
        registers->GetCustomOperationConfig().systemIndex.GetValue() = c.systemIndex;
        registers->GetCustomOperationConfig().dbOperationParam.GetValue()[0] = c.operation;
        registers->GetCustomOperationConfig().phoneNumberTypes[0].GetValue().SetPart(0, "House");
        registers->GetCustomOperationConfig().phoneNumberTypes[0].GetValue().SetPart(2, "Sweden");
        CallerDbConfig config = Config(caller_db_kind::kSqlServer, true, true, "");
        config.serverTexts[0] = "db.example";
        CDatabaseHolder holder;
        holder.OpenForSettings(&unit, &config, {});
        auto* const db = dynamic_cast<CSqlDatabase*>(holder.GetFirstDatabase());
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->GetParamSet(2), c.line) << c.lineInterface << " " << c.voipMarked;
        EXPECT_EQ(db->GetParamSet(3), c.system) << c.operation;
        EXPECT_EQ(db->GetParamSet(0), (sqlwrap::Texts{"House", "", "Sweden"})) << "sub-register 11";
        EXPECT_EQ(db->GetParamSet(1), sqlwrap::Texts());
        holder.StopDatabase();
    }
}

// A back end whose open failed (the file was no database) is started again by
// the restart once the file is mended; a stop ends it, and a configuration
// that is no longer active keeps it stopped.
TEST(CallerDbHolder, RestartAfterAFailedOpenAndStop)
{
    testsupport::TempDir dir;
    const std::filesystem::path file = dir / "caller.db";
    ASSERT_TRUE(platform::WriteFileAtomically(file, "not a database, but a note" + std::string(200, '.')));
    CQx4 unit;
    CallerDbConfig config = Config(caller_db_kind::kLocal, true, true, file);
    CDatabaseHolder holder;
    holder.LinkToUnit(unit, config, {});
    auto* const db = dynamic_cast<CWorkerDatabase*>(holder.GetFirstDatabase());
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(platform::PumpFor(10s, [&] { return !db->IsEnabled(); })) << "the open fails and the worker ends";
    EXPECT_FALSE(db->IsOpen());

    std::filesystem::remove(file);
    EXPECT_TRUE(holder.RestartDatabase());
    EXPECT_EQ(holder.GetFirstDatabase(), db) << "the same back end, started again";
    ASSERT_TRUE(platform::PumpFor(10s, [&] { return db->IsOpen(); })) << db->GetLastError();

    EXPECT_TRUE(holder.StopDatabase());
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(holder.StopDatabase()) << "nothing left to stop";

    // Inactive and stopped agree: the restart has nothing to change.
    config.SetActive(false);
    EXPECT_FALSE(holder.RestartDatabase());
    EXPECT_FALSE(db->IsEnabled()) << "an inactive configuration is not started";
    CDatabaseHolder empty;
    EXPECT_FALSE(empty.StopDatabase());
    EXPECT_FALSE(empty.RestartDatabase()) << "no owner, no configuration";
}

} // namespace

// The server back end counts as changed when its switch or a connection text
// changed; the server and database names in another letter case are the same.
TEST(CallerDbHolder, ServerBackEndSeesChangedSettings)
{
    CSqlDatabase db;
    CallerDbConfig config = Config(caller_db_kind::kSqlServer, false, true, "");
    config.serverTexts = {"Db.Example", "Callers", "studio", "secret", "net=dbmssocn"};
    db.ApplyConfig(config, 0);
    struct Case {
        std::size_t text;
        const char* value;
        bool changed;
    };
    const Case cases[] = {{0, "DB.EXAMPLE", false}, {1, "callers", false}, {0, "  Db.Example", false},
                          {0, "db.other", true},    {2, "Studio", true},   {3, "SECRET", true},
                          {4, "net=dbnmpntw", true}};
    for (const Case& c : cases) {
        CallerDbConfig next = config;
        next.serverTexts[c.text] = c.value;
        EXPECT_EQ(db.HasConfigChanged(next, 0), c.changed) << c.text << " " << c.value;
    }
    config.SetActive(true);
    EXPECT_TRUE(db.HasConfigChanged(config, 0)) << "switched on while stopped";
    EXPECT_FALSE(db.HasConfigChanged(config, 1)) << "only database 0 runs";
}
