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

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace unittest;
using namespace std::chrono_literals;

namespace {

constexpr int kLine = 1;

class ServerLineHistory : public Qx4SimTest {
protected:
    void SetUp() override
    {
        Qx4SimTest::SetUp();
        MarkSynchronised();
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

// A back end on the test server, its list of waiting writes in the test's own data folder.
class ServerBackEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
        ASSERT_NE(db, nullptr) << why;
    }

    static CCallerInfo Caller(const std::string& name, const std::string& number)
    {
        CCallerInfo caller;
        caller.m_name = name;
        caller.m_firstName = "Test";
        caller.m_number = number;
        return caller;
    }

    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};
    std::unique_ptr<CSqlDatabase> db;
};

// A search the server cancels (its statement limit, here behind a table
// another connection holds locked) is answered as failed with the server's
// reason, never as a list without callers; once the lock is gone the same
// search finds the caller.
TEST_F(ServerBackEnd, ASearchTheServerCancelsIsAFailureWithItsReason)
{
    CCallerInfo caller = Caller("Müller", "0301234567");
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

// A topic longer than the server back end takes is refused at once with its
// reason, before anything is sent: the connection stays and the next request
// is served. One of the longest size the back end takes is saved whole.
TEST_F(ServerBackEnd, ATopicTooLongIsRefusedWithItsReasonAndTheLinkStays)
{
    CCallerInfo tooLong = Caller("Lang", "0307654321");
    tooLong.m_topic.assign(std::size_t{10} << 20U, 'x');
    EXPECT_FALSE(db->WriteCallerSync(tooLong));
    EXPECT_NE(db->GetLastError().find("at most 1 MB"), std::string::npos) << db->GetLastError();
    EXPECT_TRUE(db->IsOpen());

    CCallerInfo longest = tooLong;
    longest.m_topic.assign(CSqlDatabase::kMaxTopicBytes, 'y');
    ASSERT_TRUE(db->WriteCallerSync(longest)) << db->GetLastError();
    CCallerInfo found;
    ASSERT_TRUE(db->FindCaller(db_lookup::kByCallerId, {}, longest.m_callerId, false, 0, found)) << db->GetLastError();
    EXPECT_EQ(found.m_topic.size(), CSqlDatabase::kMaxTopicBytes);
    EXPECT_TRUE(db->IsOpen());
}

// Stopping while the worker connects to a server that does not answer (its
// processes stopped) does not wait for the driver's login timeout (5 s).
TEST(ServerStop, StoppingWhileConnectingToAFrozenServerIsPrompt)
{
    testsupport::TempDir dataFolder;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dataFolder.Path().string()};
    const CallerDbConfig config = servertest::ServerConfig();
    ASSERT_FALSE(config.serverTexts[0].empty()) << "no test server";
    ASSERT_TRUE(servertest::ServerScript("freeze"));
    struct Thaw {
        ~Thaw() { servertest::ServerScript("thaw"); }
    } thaw;
    auto db = std::make_unique<CSqlDatabase>(servertest::PlainWaits(), QX4_SQLWRAP_LIBRARY);
    db->ApplyConfig(config, 0);
    db->ApplyNumberTypes(config, 0, 0);
    ASSERT_TRUE(db->Start());
    ASSERT_TRUE(servertest::WaitFor([&] { return db->IsConnecting(); }, 10));
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(db->Stop());
    const auto took = std::chrono::steady_clock::now() - begun;
    // A bound far below the login timeout, for a loaded machine.
    EXPECT_LT(took, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_FALSE(db->IsRunning());
}

} // namespace
