// Calls from the simulated unit, through the unit's own line code, into the
// server back end on a real PostgreSQL server that is halted for a while: the
// calls that end while it is away wait on the back end's list (the panel's
// line counts them) and reach the server once it is back, each once and in
// the order the calls ended.
#include "../../unit/qx4_sim_fixture.h"

#include "callerdb/sqlwrap/odbc_connection.h"
#include "registers/qx4_info_base.h"
#include "support/temp_dir.h"
#include "unit/line_call_state.h"

#include "server_test_support.h"

#include <memory>
#include <string>
#include <vector>

using namespace unittest;

namespace {

constexpr int kLine = 1;

class ServerLineHistory : public Qx4SimTest {
protected:
    void SetUp() override
    {
        Qx4SimTest::SetUp();
        unit->GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
        unit->SetSyncPhaseDone(-1, true);
        ASSERT_TRUE(unit->IsConnectedAndSynchronised());
        std::string why;
        db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
        ASSERT_NE(db, nullptr) << why;
        // As the caller-database holder hands it over: to every line.
        unit->GetLines().SetDatabase(db.get());
    }

    void TearDown() override
    {
        if (unit)
            unit->GetLines().SetDatabase(nullptr);
        db.reset();
        Qx4SimTest::TearDown();
    }

    // One call on the line: it rings, is answered and the caller hangs up.
    void Call(const std::string& number)
    {
        ASSERT_TRUE(lines->IncomingCall(kLine, number));
        ASSERT_TRUE(PcSeesState(kLine, 3));
        ASSERT_TRUE(lines->SetLineState(kLine, 4));
        ASSERT_TRUE(PcSeesState(kLine, 4));
        ASSERT_TRUE(lines->RemoteHangsUp(kLine));
        ASSERT_TRUE(PcSeesState(kLine, 0));
    }

    static std::vector<std::string> ServerNumbers()
    {
        sqlwrap::OdbcConnection connection;
        std::vector<std::string> numbers;
        if (!connection.Connect(servertest::ConnectionString(), 10))
            return {"(no connection)"};
        sqlwrap::OdbcStatement query(connection, "SELECT number FROM qx4_history ORDER BY history_id");
        if (query.Execute())
            while (query.Fetch())
                numbers.push_back(query.Text(1));
        connection.Commit();
        return numbers;
    }

    // The list of waiting writes lies in the test's own data folder.
    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};
    std::unique_ptr<CSqlDatabase> db;
};

TEST_F(ServerLineHistory, CallsEndingWhileTheServerIsAwayReachItOnceEachInOrder)
{
    Call("0301111");
    ASSERT_TRUE(PumpUntil([&] { return ServerNumbers().size() == 1; }, 20000ms)) << ServerNumbers().size();

    ASSERT_TRUE(servertest::ServerScript("halt"));
    ASSERT_TRUE(PumpUntil([&] { return db->IsConnectionLost(); }, 20000ms));
    Call("0302222");
    Call("0303333");
    EXPECT_EQ(db->GetWaitingWrites(), 2u);
    // What the last-calls panel shows while the server is away.
    EXPECT_EQ(db->GetWaitingText(), "Caller server away: 2 calls wait");

    ASSERT_TRUE(servertest::ServerScript("resume"));
    EXPECT_TRUE(PumpUntil([&] { return db->GetWaitingWrites() == 0; }, 60000ms)) << db->GetWaitingWrites();
    Call("0304444");
    ASSERT_TRUE(PumpUntil([&] { return ServerNumbers().size() >= 4; }, 20000ms)) << ServerNumbers().size();
    PumpBriefly(300ms);
    EXPECT_EQ(ServerNumbers(), (std::vector<std::string>{"0301111", "0302222", "0303333", "0304444"}));
    EXPECT_EQ(db->GetWaitingText(), "");
}

// A search the server cancels (its statement limit, here behind a table
// another connection holds locked) is answered as failed with the server's
// reason, never as a list without callers; once the lock is gone the same
// search finds the caller.
TEST(ServerSearchFailure, ASearchTheServerCancelsIsAFailureWithItsReason)
{
    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};
    std::string why;
    const std::unique_ptr<CSqlDatabase> db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
    ASSERT_NE(db, nullptr) << why;
    CCallerInfo caller;
    caller.m_name = "Müller";
    caller.m_firstName = "Test";
    caller.m_number = "0301234567";
    ASSERT_TRUE(db->WriteCallerSync(caller)) << db->GetLastError();

    sqlwrap::OdbcConnection holder;
    ASSERT_TRUE(holder.Connect(servertest::ConnectionString(), 10)) << holder.LastError();
    ASSERT_TRUE(holder.Run("LOCK TABLE qx4_callers IN ACCESS EXCLUSIVE MODE")) << holder.LastError();
    std::vector<TelBookListRow> rows;
    std::string reason;
    EXPECT_FALSE(db->FillTelBookCombo("TEL|Müller", rows, reason));
    EXPECT_TRUE(rows.empty());
    EXPECT_NE(reason.find("could not search"), std::string::npos) << reason;
    ASSERT_TRUE(holder.Commit());

    EXPECT_TRUE(db->FillTelBookCombo("TEL|Müller", rows, reason)) << reason;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Müller, Test");
}

} // namespace
