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

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

    // The history rows' values of the expression, in the order written.
    static std::vector<std::string> ServerNumbers(const std::string& expression = "number")
    {
        sqlwrap::OdbcConnection connection;
        std::vector<std::string> numbers;
        if (!connection.Connect(servertest::ConnectionString(), 10))
            return {"(no connection)"};
        sqlwrap::OdbcStatement query(connection, "SELECT " + expression + " FROM qx4_history ORDER BY history_id");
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

// Anna Weber's call that ended while the server was away is written with her
// as its caller, as a call whose look-up the server answered.
TEST_F(ServerLineHistory, AKnownCallersCallThatWaitedIsWrittenWithTheCaller)
{
    const std::string number = "0301234567";
    CCallerInfo anna;
    anna.m_name = "Weber";
    anna.m_firstName = "Anna";
    anna.m_number = number;
    ASSERT_TRUE(db->WriteCallerSync(anna)) << db->GetLastError();
    ASSERT_TRUE(servertest::ServerScript("halt"));
    ASSERT_TRUE(PumpUntil([&] { return db->IsConnectionLost(); }, 20000ms));
    Call(number);
    EXPECT_EQ(db->GetWaitingWrites(), 1u);
    ASSERT_TRUE(servertest::ServerScript("resume"));
    EXPECT_TRUE(PumpUntil([&] { return db->GetWaitingWrites() == 0; }, 60000ms)) << db->GetWaitingWrites();
    EXPECT_EQ(ServerNumbers("number || '|' || CAST(caller_id AS VARCHAR(20)) || '|' || name"),
              std::vector<std::string>{number + "|" + std::to_string(anna.m_callerId) + "|Weber"});
}

// A back end on the test server, its list of waiting writes in the test's own data folder.
class ServerBackEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        db = servertest::OpenDatabase(QX4_SQLWRAP_LIBRARY, why);
        ASSERT_NE(db, nullptr) << why;
        // The station builds the searches' indexes beside its work: a test
        // that locks tables waits until the build and its statistics are
        // done (a build waits for the transactions begun before it).
        sqlwrap::OdbcConnection catalog;
        ASSERT_TRUE(catalog.Connect(servertest::ConnectionString(), 10)) << catalog.LastError();
        ASSERT_TRUE(servertest::WaitFor(
            [&] {
                sqlwrap::OdbcStatement done(catalog, "SELECT COUNT(*) FROM qx4_counters WHERE name = "
                                                     "'search_statistics'");
                const bool built = done.Execute() && done.Fetch() && done.Int(1) == 1;
                catalog.Commit();
                return built;
            },
            120));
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

class NoticeWindow : public platform::Window {
protected:
    void OnCommand(std::uint32_t, std::intptr_t) override {}
};

// A check of numbers in use and a list of the call history that the server
// cancels behind a table another connection holds locked are answered as
// failed (the telephone book then stores nothing; the last-calls panel shows
// no rows of an earlier list), never as "none in use" or as an empty history;
// once the lock is gone the same requests answer.
TEST_F(ServerBackEnd, ANumberCheckOrHistoryListTheServerCancelsIsAFailure)
{
    const std::string number = "0301234567";
    CCallerInfo caller = Caller("Müller", number);
    ASSERT_TRUE(db->WriteCallerSync(caller)) << db->GetLastError();
    CallHistoryRecord call;
    call.number = number;
    call.name = "Müller";
    ASSERT_TRUE(db->PostCallHistory(call));
    ASSERT_TRUE(servertest::WaitFor([&] { return db->GetWaitingWrites() == 0; }, 30));
    NoticeWindow window;
    db->SetNotifyTarget(window.Handle(), 40095, 0);
    CCallerInfo::NumberList numbers;
    numbers.AppendPart(number);

    // Whether the list came as listed, and its rows.
    const auto listHistory = [&]() -> std::optional<std::pair<bool, std::size_t>> {
        if (!db->RequestCallHistory(""))
            return std::nullopt;
        std::optional<CallerDbNotification> answer;
        servertest::WaitFor(
            [&] {
                while (std::optional<CallerDbNotification> n = db->PopNotification())
                    if (n->type == static_cast<int>(CallerDbNotificationType::CallHistory))
                        answer = std::move(n);
                return answer.has_value();
            },
            30);
        if (!answer)
            return std::nullopt;
        const auto* rows = dynamic_cast<const CallHistoryRows*>(answer->payload.get());
        return std::make_pair(answer->done, rows != nullptr ? rows->rows.size() : 0U);
    };
    const struct {
        const char* table;
        std::function<void(bool locked)> check;
    } cases[] = {
        {"qx4_numbers",
         [&](bool locked) {
             const std::optional<CCallerInfo::NumberList> inUse = db->FindNumbersInUse(numbers, -1);
             ASSERT_EQ(inUse.has_value(), !locked) << db->GetLastError();
             if (inUse)
                 EXPECT_EQ(inUse->GetPart(0), number);
         }},
        {"qx4_history",
         [&](bool locked) {
             const std::optional<std::pair<bool, std::size_t>> answer = listHistory();
             ASSERT_TRUE(answer.has_value());
             EXPECT_EQ(answer->first, !locked);
             EXPECT_EQ(answer->second, locked ? 0U : 1U);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        sqlwrap::OdbcConnection holder;
        ASSERT_TRUE(holder.Connect(servertest::ConnectionString(), 10)) << holder.LastError();
        ASSERT_TRUE(holder.Run(std::string("LOCK TABLE ") + c.table + " IN ACCESS EXCLUSIVE MODE"))
            << holder.LastError();
        c.check(true);
        ASSERT_TRUE(holder.Commit());
        c.check(false);
    }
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

    // Of the bound's size, of ASCII and of words beyond it.
    std::string words;
    while (words.size() + 16 <= CSqlDatabase::kMaxTopicBytes)
        words += "Größe" + std::to_string(words.size() % 50) + "öl, ";
    for (const std::string& topic : {std::string(CSqlDatabase::kMaxTopicBytes, 'y'), words}) {
        CCallerInfo longest = tooLong;
        longest.m_callerId = 0;
        longest.m_topic = topic;
        ASSERT_TRUE(db->WriteCallerSync(longest)) << db->GetLastError();
        CCallerInfo found;
        ASSERT_TRUE(db->FindCaller(db_lookup::kByCallerId, {}, longest.m_callerId, false, 0, found))
            << db->GetLastError();
        EXPECT_EQ(found.m_topic, topic);
        EXPECT_TRUE(db->IsOpen());
    }

    // A save the server does not answer in time (the worker held up behind
    // another request, the tables locked) says so, not the reason before.
    EXPECT_FALSE(db->WriteCallerSync(tooLong));
    ASSERT_NE(db->GetLastError().find("at most 1 MB"), std::string::npos) << db->GetLastError();
    sqlwrap::OdbcConnection holder;
    ASSERT_TRUE(holder.Connect(servertest::ConnectionString(), 10)) << holder.LastError();
    ASSERT_TRUE(holder.Run("LOCK TABLE qx4_numbers, qx4_callers IN ACCESS EXCLUSIVE MODE")) << holder.LastError();
    CCallerInfo::NumberList numbers;
    numbers.AppendPart("0307654321");
    std::atomic<bool> asked{false};
    std::future<bool> before = std::async(std::launch::async, [&] {
        asked = true;
        return db->FindNumbersInUse(numbers, -1).has_value();
    });
    ASSERT_TRUE(servertest::WaitFor([&] { return asked && db->GetQueuedCount() == 0; }, 10));
    CCallerInfo held = Caller("Gehalten", "0307654322");
    EXPECT_FALSE(db->WriteCallerSync(held));
    EXPECT_NE(db->GetLastError().find("did not answer"), std::string::npos) << db->GetLastError();
    EXPECT_FALSE(before.get());
    ASSERT_TRUE(holder.Commit());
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

// Forwards a local socket of its own to the test server's, the server's
// answers at a trickle, as a slow link would carry them: the server is
// sending all along, but a long answer takes seconds.
class TricklingProxy {
public:
    TricklingProxy(const std::string& serverSocket, std::size_t bytesPerStep)
        : m_server(serverSocket), m_step(bytesPerStep)
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = Folder() + "/.s.PGSQL.5432";
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0)
            ADD_FAILURE() << "no proxy socket";
        m_thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }
    ~TricklingProxy()
    {
        m_thread.request_stop();
        m_thread.join();
        for (const auto& [client, server] : m_links) {
            ::close(client);
            ::close(server);
        }
        ::close(m_listener);
    }
    TricklingProxy(const TricklingProxy&) = delete;
    TricklingProxy& operator=(const TricklingProxy&) = delete;

    // The folder a connection text names as its server.
    std::string Folder() const { return m_folder.Path().string(); }

private:
    void Run(const std::stop_token& stop)
    {
        while (!stop.stop_requested()) {
            std::vector<pollfd> ready{{m_listener, POLLIN, 0}};
            for (const auto& [client, server] : m_links)
                ready.push_back({client, POLLIN, 0});
            ::poll(ready.data(), ready.size(), 100);
            if ((ready[0].revents & POLLIN) != 0)
                Accept();
            // Towards the server at once; towards the client a step a tenth of a second.
            for (const auto& [client, server] : m_links) {
                Move(client, server, 1 << 16);
                Move(server, client, m_step);
            }
            std::this_thread::sleep_for(100ms);
        }
    }
    void Accept()
    {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        m_server.copy(address.sun_path, sizeof address.sun_path - 1);
        if (client < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        ::fcntl(server, F_SETFL, O_NONBLOCK);
        m_links.emplace_back(client, server);
    }
    static void Move(int from, int to, std::size_t most)
    {
        std::vector<char> bytes(most);
        const ssize_t got = ::recv(from, bytes.data(), bytes.size(), MSG_DONTWAIT);
        for (ssize_t sent = 0; got > 0 && sent < got;) {
            const ssize_t wrote = ::send(to, bytes.data() + sent, static_cast<std::size_t>(got - sent), MSG_NOSIGNAL);
            if (wrote <= 0) {
                pollfd writable{to, POLLOUT, 0};
                if (::poll(&writable, 1, 1000) <= 0)
                    return;
                continue;
            }
            sent += wrote;
        }
    }

    testsupport::TempDir m_folder;
    std::string m_server;
    std::size_t m_step;
    int m_listener = -1;
    std::vector<std::pair<int, int>> m_links;
    std::jthread m_thread;
};

// A server that is sending is not silent: a search whose long answer comes
// over a slow link for longer than the watchdog's time is answered whole.
TEST_F(ServerBackEnd, AnAnswerThatTricklesInIsNotCutAsSilent)
{
    for (int i = 0; i < 100; ++i) {
        CCallerInfo caller = Caller("Slow" + std::string(380, static_cast<char>('a' + i % 26)) + std::to_string(i),
                                    "030" + std::to_string(5550000 + i));
        ASSERT_TRUE(db->WriteCallerSync(caller)) << db->GetLastError();
    }
    CallerDbConfig config = servertest::ServerConfig();
    std::string& text = config.serverTexts[0];
    const std::size_t at = text.find("Servername=");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t end = text.find(';', at);
    const std::string serverFolder = text.substr(at + 11, end - at - 11);
    // About 40 KB of names at 600 bytes a tenth of a second: some seven seconds.
    TricklingProxy proxy(serverFolder + "/.s.PGSQL.5432", 600);
    text.replace(at + 11, end - at - 11, proxy.Folder());
    CSqlDatabase slow(servertest::PlainWaits(), QX4_SQLWRAP_LIBRARY);
    slow.ApplyConfig(config, 0);
    slow.ApplyNumberTypes(config, 0, 0);
    ASSERT_TRUE(slow.Start());
    ASSERT_TRUE(servertest::WaitFor([&] { return slow.IsOpen(); }, 30)) << slow.GetLastError();

    std::vector<TelBookListRow> rows;
    std::string why;
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_TRUE(slow.FillTelBookCombo("TEL|Slow", rows, why)) << why << " / " << slow.GetLastError();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    EXPECT_EQ(rows.size(), 100u) << took.count() << " ms";
    EXPECT_GT(took.count(), CSqlDatabase::kSilentMs) << "the answer came faster than staged";
    EXPECT_TRUE(slow.IsOpen());
    slow.Stop();
}

} // namespace
