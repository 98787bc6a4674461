/*
 * Runs a TCP link over loopback against a simulated unit that answers, or a bare peer that only
 * accepts and closes, and checks connection state, link state, notices and the no-connection
 * window. A test gives the link an address through scratch settings or SetParameters, then calls
 * Open or Reopen; the fixture's reachability test takes the place of a real ping and logs what it
 * was asked. Telegrams and notices reach the assertions through the observer. Writes and closes
 * are timed against a bound, and processor time is sampled while a lost connection is waited out,
 * so hangs and busy loops both fail a test.
 */
#include "link/tcp_interface.h"

#include "ip_link_support.h"
#include "link/ip_address.h"
#include "link/ping_command.h"
#include "link/telegram_builders.h"
#include "loopback_peer.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using iplinktest::kAnswerTime;
using iplinktest::kHangTime;
using iplinktest::kLinkDownTime;
using iplinktest::LinkObserver;
using iplinktest::LoopbackPeer;
using iplinktest::ScratchSettings;
using iplinktest::WaitUntil;

namespace {

constexpr const char* kSection = "Slot1TCPIP";

// Keeps just the latest text and visibility, so a test sees the state the link left the window in,
// not how often it was shown.
class RecordingWindow : public NoConnectionWindow {
public:
    void SetConnectionText(const std::string& addressAndPort) override { text = addressAndPort; }
    void Show(bool show) override { visible = show; }

    std::string text;
    bool visible = false;
};

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Member order matters: link holds pointers to settings.store and window and a callback that uses
// mutex, pinged and reachable, so it is declared after them and destroyed before them. The
// observer refers to link and therefore comes last.
class TcpLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(unit.Start());
        link.SetProfileStorage(&settings.store);
        link.SetNoConnectionWindow(&window);
        // The answer comes from reachable, which starts as true, so a test that leaves it alone
        // gets past the ping to the real connect.
        link.SetReachabilityTest([this](const std::string& address) {
            std::lock_guard lock(mutex);
            pinged.push_back(address);
            return reachable.load();
        });
    }

    std::vector<std::string> Pinged()
    {
        std::lock_guard lock(mutex);
        return pinged;
    }

    ScratchSettings settings;
    unitsim::SimulatedUnit unit;
    RecordingWindow window;
    std::mutex mutex;
    std::vector<std::string> pinged;
    std::atomic<bool> reachable{true};
    CTcpInterface link;
    LinkObserver observer{link};
};

// Follows one link through open, traffic both ways, loss of the unit, automatic reconnect and
// close.
TEST_F(TcpLinkTest, ComesUpFromTheSettingsCarriesUnitCommandsAndFollowsTheUnit)
{
    settings.SetUnit(kSection, "127.0.0.1", unit.TcpPort());
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_EQ(Pinged(), std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(link.GetInterfaceType(), CCommInterface::kTcp);
    EXPECT_EQ(link.IsConnected(), 1);
    EXPECT_FALSE(window.visible);
    // IsConnected() is already 1 when Open returns, but the link state is waited for: it rises
    // only once the unit has answered over that connection.
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));

    CKplTelegram command;
    FillIfeTelegram(command, {0x21, 4, 5});
    link.Send(command);
    const auto atUnit = unit.WaitForTelegram(kTelegramTypeUnitData, kAnswerTime);
    ASSERT_TRUE(atUnit.has_value());
    EXPECT_EQ(atUnit->parameters, (std::vector<std::uint8_t>{0x21, 4, 5}));
    ASSERT_TRUE(unit.SendUnitTelegram({0x22, 6}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Draining inside the condition is what moves newly arrived telegrams into the
            // observer's list; without it the wait would look at a list that never changes.
            observer.Drain();
            return !observer.unitTelegrams.empty();
        },
        kAnswerTime));
    EXPECT_EQ(observer.unitTelegrams.front(), (std::vector<std::uint8_t>{0x22, 6}));

    // The unit closes the connection: link down in time, and nothing spins
    // while the link waits for the unit to come back.
    unit.Stop();
    ASSERT_TRUE(observer.WaitForLinkState(0, kLinkDownTime));
    EXPECT_EQ(link.IsConnected(), 0);
    const long cpuBefore = iplinktest::ProcessCpuMs();
    std::this_thread::sleep_for(1200ms);
    // A single thread spinning through the 1200 ms sleep would use about 1200 ms of processor
    // time, well over the 400 allowed.
    EXPECT_LT(iplinktest::ProcessCpuMs() - cpuBefore, 400);

    // Back again on the same port: the link connects again by itself and comes up.
    ASSERT_TRUE(unit.Resume());
    ASSERT_TRUE(observer.WaitForLinkState(1, kAnswerTime));
    EXPECT_EQ(link.IsConnected(), 1);
    EXPECT_EQ(observer.CountNotices(CTcpInterface::kNoticeConnectFailed), 0); // the reconnect is quiet
    link.Send(command);
    EXPECT_TRUE(unit.WaitForTelegram(kTelegramTypeUnitData, 10s).has_value());
    EXPECT_EQ(Pinged().size(), 1u); // no ping before reconnecting

    const auto start = std::chrono::steady_clock::now();
    link.Close();
    EXPECT_LT(Since(start), kHangTime);
    EXPECT_EQ(link.IsConnected(), 0);
}

TEST_F(TcpLinkTest, UnreachableUnitShowsTheWindowAndSendsOneNotice)
{
    reachable = false;
    settings.SetUnit(kSection, "192.168.1.20", 10000);
    EXPECT_FALSE(link.Open(kSection));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.IsConnected(), 0);
    EXPECT_EQ(window.text, "192.168.1.20:10000");
    EXPECT_EQ(link.GetConnectionText(), "192.168.1.20:10000");
    EXPECT_TRUE(window.visible);
    observer.Drain();
    ASSERT_EQ(observer.notices.size(), 1u);
    EXPECT_EQ(observer.notices[0], (std::pair<std::uint8_t, std::uint8_t>{16, 1}));
    EXPECT_EQ(link.GetSendCount(), 0);

    // With the window disabled the notice still comes, the window stays hidden.
    link.ShowNoConnectionWindow(false);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(link.IsNoConnectionWindowEnabled(), 0);
    EXPECT_FALSE(link.Open(kSection));
    EXPECT_FALSE(window.visible);
    // The observer still holds the notice drained after the first Open, and the second Open adds
    // another: 1 + 1 = 2.
    EXPECT_EQ(observer.CountNotices(CTcpInterface::kNoticeConnectFailed), 2);
}

TEST_F(TcpLinkTest, AddressesThatAreNoHostNeverReachThePing)
{
    const char* addresses[] = {"-c 1 10.0.0.1", "host;reboot", "unit 7"};
    for (const char* address : addresses) {
        settings.SetUnit(kSection, address, 10000);
        EXPECT_FALSE(link.Open(kSection)) << address;
        observer.Drain(); // opening again empties the receive list
    }
    // An empty address is never stored; it comes through the parameters.
    link.SetParameters("", "", 10000);
    EXPECT_FALSE(link.Reopen());
    EXPECT_TRUE(Pinged().empty());
    // Three refused Opens and one refused Reopen give 3 + 1 = 4 notices, though the ping was not
    // asked once.
    EXPECT_EQ(observer.CountNotices(CTcpInterface::kNoticeConnectFailed), 4);
    EXPECT_EQ(window.text, ":10000");
}

// Here the ping succeeds and the TCP connect is what fails, yet the window and the notice are the
// same as for an unreachable unit.
TEST_F(TcpLinkTest, ReachableButNotListeningFailsTheSameWay)
{
    const std::uint16_t port = iplinktest::UnusedPort(SOCK_STREAM);
    settings.SetUnit(kSection, "127.0.0.1", port);
    EXPECT_FALSE(link.Open(kSection));
    EXPECT_EQ(Pinged().size(), 1u);
    EXPECT_EQ(link.IsConnected(), 0);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(observer.CountNotices(CTcpInterface::kNoticeConnectFailed), 1);

    // The owner's Connect button: the unit is there now.
    link.SetParameters("", "127.0.0.1", unit.TcpPort());
    ASSERT_TRUE(link.Reopen());
    EXPECT_FALSE(window.visible);
    link.ShowNoConnectionWindow(true); // enabled, but connected: stays hidden
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(observer.WaitForLinkState(1, 10s));
}

TEST_F(TcpLinkTest, APeerThatStopsReadingDoesNotHangTheLink)
{
    LoopbackPeer peer(SOCK_STREAM, 4096);
    settings.SetUnit(kSection, "127.0.0.1", peer.Port());
    ASSERT_TRUE(link.Open(kSection));
    ASSERT_TRUE(peer.Accept()); // and never reads nor answers

    CKplTelegram command;
    FillIfeTelegram(command, {0x21});
    for (int i = 0; i < 10; ++i)
        link.Send(command); // the send thread keeps polling: never up

    const std::vector<std::uint8_t> chunk(64 * 1024, 0x00);
    int written = 0;
    int attempts = 0;
    // Writes go on until one returns 0. The cap of 2000 attempts, 125 MiB in chunks of 64 KiB,
    // keeps the loop finite if the buffers never fill.
    do {
        const auto start = std::chrono::steady_clock::now();
        written = link.WriteBytes(chunk.data(), static_cast<int>(chunk.size()));
        EXPECT_LT(Since(start), kHangTime);
        ++attempts;
    } while (written != 0 && attempts < 2000);
    EXPECT_EQ(written, 0); // the buffers are full: a failed write, not a hang

    const auto start = std::chrono::steady_clock::now();
    link.Close();
    EXPECT_LT(Since(start), kHangTime);
    EXPECT_EQ(link.GetLinkState(), 0);
}

TEST_F(TcpLinkTest, APeerThatClosesGivesLinkDownWithoutSpinning)
{
    LoopbackPeer peer(SOCK_STREAM);
    settings.SetUnit(kSection, "127.0.0.1", peer.Port());
    ASSERT_TRUE(link.Open(kSection));
    ASSERT_TRUE(peer.Accept());
    peer.CloseConnection();
    peer.CloseListener(); // reconnects are refused from now on

    // Waits on the connection and not on the link state, which was never 1 and so has no drop to
    // show.
    ASSERT_TRUE(WaitUntil([&] { return link.IsConnected() == 0; }, 10s));
    const long cpuBefore = iplinktest::ProcessCpuMs();
    std::this_thread::sleep_for(1500ms);
    EXPECT_LT(iplinktest::ProcessCpuMs() - cpuBefore, 500);
    EXPECT_EQ(link.GetLinkState(), 0); // it never came up: no unit answered
    // Losing the peer does not close the link: it stays open, retrying, until Close is called.
    EXPECT_TRUE(link.IsOpen());
    link.Close();
}

TEST(PingCommandTest, RefusesTextsThatAreNoHost)
{
    EXPECT_FALSE(PingCommandReachable(""));
    EXPECT_FALSE(PingCommandReachable("-f"));
    // Loopback would normally answer, so false here points to the text being refused for what
    // follows the address.
    EXPECT_FALSE(PingCommandReachable("127.0.0.1 -f"));
}

} // namespace
