#include "link/socket_comm.h"

#include "ip_link_support.h"
#include "loopback_peer.h"
#include "thread_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using iplinktest::kHangTime;
using iplinktest::LoopbackPeer;
using iplinktest::WaitUntil;

namespace {

// A socket that keeps what its receive thread hands it.
class RecordingSocket : public CSocketComm {
public:
    ~RecordingSocket() override { Stop(); }

    std::vector<std::uint8_t> Received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

    // The size of each block handed on, in order.
    std::vector<int> Blocks() const
    {
        std::lock_guard lock(m_mutex);
        return m_blocks;
    }

    std::atomic<int> socketEvents{0};
    std::atomic<int> connectionsLost{0};
    // The peer the last error report named.
    std::atomic<int> lastErrorPeerPort{0};
    std::atomic<std::uint32_t> lastErrorPeerAddress{0};

protected:
    void OnDataReceived(const std::uint8_t* bytes, int count) override
    {
        std::lock_guard lock(m_mutex);
        m_received.insert(m_received.end(), bytes, bytes + count);
        m_blocks.push_back(count);
    }
    void OnSocketEvent(int event, const sockaddr_in& peer) override
    {
        if (event == kSocketEventError) {
            lastErrorPeerPort = ntohs(peer.sin_port);
            lastErrorPeerAddress = ntohl(peer.sin_addr.s_addr);
            ++socketEvents;
        }
    }
    void OnConnectionLost() override { ++connectionsLost; }

private:
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_received;
    std::vector<int> m_blocks;
};

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

TEST(SocketCommTest, RefusesAddressesAndPortsThatCannotBeUsed)
{
    struct Case {
        const char* remote;
        int remotePort;
        int localPort;
        int family;
        int type;
    };
    const Case cases[] = {
        {"255.255.255.255", 4000, 0, AF_INET, SOCK_DGRAM},
        {"0.0.0.0", 4000, 0, AF_INET, SOCK_DGRAM},
        {"", 4000, 0, AF_INET, SOCK_STREAM},
        {"no such host", 4000, 0, AF_INET, SOCK_DGRAM},
        {"127.0.0.1", 0, 0, AF_INET, SOCK_DGRAM},
        {"127.0.0.1", 65536, 0, AF_INET, SOCK_DGRAM},
        {"127.0.0.1", 4000, -1, AF_INET, SOCK_DGRAM},
        {"127.0.0.1", 4000, 0, AF_INET6, SOCK_DGRAM},
        {"127.0.0.1", 4000, 0, AF_INET, SOCK_RAW},
    };
    for (const auto& c : cases) {
        RecordingSocket socket;
        EXPECT_FALSE(socket.CreateConnected(c.remote, c.remotePort, c.localPort, c.family, c.type, ""))
            << c.remote << ":" << c.remotePort;
        EXPECT_FALSE(socket.HasSocket());
        EXPECT_FALSE(socket.StartReceiveThread());
    }
}

TEST(SocketCommTest, UdpCarriesBytesBothWays)
{
    LoopbackPeer peer(SOCK_DGRAM);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    EXPECT_FALSE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, "")); // one socket
    ASSERT_TRUE(socket.StartReceiveThread());
    EXPECT_FALSE(socket.StartReceiveThread());

    sockaddr_in peerAddress{};
    ASSERT_TRUE(socket.QueryPeerAddress(peerAddress));
    EXPECT_EQ(ntohs(peerAddress.sin_port), peer.Port());
    sockaddr_in local{};
    ASSERT_TRUE(socket.QueryLocalAddress(local));
    EXPECT_NE(local.sin_port, 0);

    const std::uint8_t out[] = {0xFE, 1, 2, 3};
    EXPECT_EQ(socket.SendBytes(out, 4, CSocketComm::kWriteTimeoutMs), 4);
    EXPECT_EQ(peer.Receive(), std::vector<std::uint8_t>(out, out + 4));

    ASSERT_TRUE(peer.Send({9, 8, 7}));
    EXPECT_TRUE(WaitUntil([&] { return socket.Received().size() == 3; }, 10s));
    EXPECT_EQ(socket.Received(), (std::vector<std::uint8_t>{9, 8, 7}));

    socket.Stop();
    EXPECT_FALSE(socket.HasSocket());
    EXPECT_FALSE(socket.HasReceiveThread());
    EXPECT_EQ(socket.SendBytes(out, 4, CSocketComm::kWriteTimeoutMs), 0);
    EXPECT_FALSE(socket.QueryLocalAddress(local));

    // A stopped socket connects again, with a new receive thread.
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    EXPECT_TRUE(socket.StartReceiveThread());
}

// Datagrams that queue up while the reader is busy are read several at a
// time; each is still handed on by itself and in order, an empty one is
// skipped and one longer than the buffer is cut to it.
TEST(SocketCommTest, QueuedDatagramsAreHandedOnOneByOneInOrder)
{
    LoopbackPeer peer(SOCK_DGRAM);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    const std::uint8_t hello[] = {1};
    ASSERT_EQ(socket.SendBytes(hello, 1, CSocketComm::kWriteTimeoutMs), 1);
    ASSERT_EQ(peer.Receive(), std::vector<std::uint8_t>{1}); // the peer learns where to send

    std::vector<int> sizes;
    std::vector<std::uint8_t> expected;
    const int count = 2 * CSocketComm::kDatagramsPerRead + 3;
    for (int k = 0; k < count; ++k) {
        const int size = k == 3 ? 0 : k == 5 ? CSocketComm::kReceiveBufferSize + 200 : k + 1;
        std::vector<std::uint8_t> datagram(static_cast<std::size_t>(size), static_cast<std::uint8_t>(k));
        ASSERT_TRUE(peer.Send(datagram));
        if (size == 0)
            continue;
        const int kept = std::min(size, CSocketComm::kReceiveBufferSize);
        sizes.push_back(kept);
        expected.insert(expected.end(), datagram.begin(), datagram.begin() + kept);
    }
    ASSERT_TRUE(socket.StartReceiveThread());
    EXPECT_TRUE(WaitUntil([&] { return socket.Blocks().size() >= sizes.size(); }, 10s));
    EXPECT_EQ(socket.Blocks(), sizes);
    EXPECT_EQ(socket.Received(), expected);
}

TEST(SocketCommTest, LocalAddressThatCannotBeBoundIsRetriedOnAnyAddress)
{
    LoopbackPeer peer(SOCK_DGRAM);
    RecordingSocket socket;
    // 192.0.2.1 is set aside for documentation and is on no interface of this machine.
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, "192.0.2.1"));
    const std::uint8_t out[] = {1};
    EXPECT_EQ(socket.SendBytes(out, 1, 1000), 1);
    EXPECT_EQ(peer.Receive().size(), 1u);

    RecordingSocket bound;
    ASSERT_TRUE(bound.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, "127.0.0.1"));
    sockaddr_in local{};
    ASSERT_TRUE(bound.QueryLocalAddress(local));
    EXPECT_EQ(ntohl(local.sin_addr.s_addr), 0x7F000001u);
}

TEST(SocketCommTest, ReceiveWaitsForRealAndHoldsNoLockMeanwhile)
{
    LoopbackPeer peer(SOCK_DGRAM);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    std::uint8_t buffer[16];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.ReceiveBytes(buffer, sizeof buffer, 200), 0);
    EXPECT_GE(Since(start), 190ms); // milliseconds, not microseconds

    // With the receive thread waiting on the socket, writes go straight out.
    const auto roundsBefore = socket.GetReceiveRounds();
    ASSERT_TRUE(socket.StartReceiveThread());
    // A round is counted just before the reader's wait on the socket.
    ASSERT_TRUE(WaitUntil([&] { return socket.GetReceiveRounds() > roundsBefore; }, 10s));
    const std::uint8_t out[] = {5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(socket.SendBytes(out, 1, 1000), 1);
        EXPECT_EQ(peer.Receive(100).size(), 1u);
    }
    socket.Stop();
}

TEST(SocketCommTest, StopWakesAReaderThatWaitsOnTheSocket)
{
    LoopbackPeer peer(SOCK_DGRAM);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    // A wait far longer than the bound below: only a stop that wakes it is in time.
    // (A stop that comes before the wait has begun ends it at once as well.)
    std::atomic<bool> reading{false};
    std::chrono::steady_clock::duration waited{};
    std::jthread reader([&] {
        std::uint8_t buffer[16];
        reading = true;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(socket.ReceiveBytes(buffer, sizeof buffer, 600'000), 0);
        waited = std::chrono::steady_clock::now() - start;
    });
    ASSERT_TRUE(WaitUntil([&] { return reading.load(); }, 10s));
    socket.Stop();
    reader.join();
    EXPECT_LT(waited, 60s);
}

TEST(SocketCommTest, UdpErrorsAreReportedWithoutEndingOrSpinning)
{
    RecordingSocket socket;
    const int unused = iplinktest::UnusedPort(SOCK_DGRAM);
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", unused, 0, AF_INET, SOCK_DGRAM, ""));
    ASSERT_TRUE(socket.StartReceiveThread());
    const std::uint8_t out[] = {1, 2};
    const auto roundsBefore = socket.GetReceiveRounds();
    for (int i = 0; i < 20; ++i) {
        socket.SendBytes(out, 2, 1000); // the refusal of one comes back on the next
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(WaitUntil([&] { return socket.socketEvents.load() > 0; }, 10s));
    // The report names the peer the socket was connected to.
    EXPECT_EQ(socket.lastErrorPeerPort.load(), unused);
    EXPECT_EQ(socket.lastErrorPeerAddress.load(), INADDR_LOOPBACK);
    EXPECT_TRUE(socket.HasSocket());
    EXPECT_TRUE(socket.HasReceiveThread());
    EXPECT_LT(socket.GetReceiveRounds() - roundsBefore, 100u);
}

// A refusal is taken by the read that reports it: with nothing sent, no
// error comes back by itself, and the next refused send is reported again.
TEST(SocketCommTest, AUdpErrorIsReportedOnceForEachRefusedSend)
{
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", iplinktest::UnusedPort(SOCK_DGRAM), 0, AF_INET, SOCK_DGRAM, ""));
    ASSERT_TRUE(socket.StartReceiveThread());
    const std::uint8_t out[] = {1};
    ASSERT_EQ(socket.SendBytes(out, 1, 1000), 1);
    ASSERT_TRUE(WaitUntil([&] { return socket.socketEvents.load() == 1; }, 10s));
    const auto rounds = socket.GetReceiveRounds();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(socket.GetReceiveRounds(), rounds);
    EXPECT_EQ(socket.socketEvents.load(), 1);

    ASSERT_EQ(socket.SendBytes(out, 1, 1000), 1);
    EXPECT_TRUE(WaitUntil([&] { return socket.socketEvents.load() == 2; }, 10s));
}

// Stop returns only when a handler that runs has returned: the owner may
// delete the socket right after.
TEST(SocketCommTest, StopOfAUdpSocketWaitsForItsRunningHandler)
{
    class BlockingSocket : public RecordingSocket {
    public:
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
        std::atomic<bool> returned{false};

    protected:
        void OnDataReceived(const std::uint8_t*, int) override
        {
            entered = true;
            WaitUntil([&] { return release.load(); }, kHangTime);
            returned = true;
        }
    };
    LoopbackPeer peer(SOCK_DGRAM);
    // Another socket keeps the shared reader (and its thread) on.
    RecordingSocket other;
    ASSERT_TRUE(other.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    ASSERT_TRUE(other.StartReceiveThread());
    BlockingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    const std::uint8_t hello[] = {1};
    ASSERT_EQ(socket.SendBytes(hello, 1, CSocketComm::kWriteTimeoutMs), 1);
    ASSERT_EQ(peer.Receive(), std::vector<std::uint8_t>{1});
    ASSERT_TRUE(socket.StartReceiveThread());
    ASSERT_TRUE(peer.Send({2}));
    ASSERT_TRUE(WaitUntil([&] { return socket.entered.load(); }, 10s));

    std::atomic<bool> stopped{false};
    bool handlerDoneAtStop = false;
    std::jthread stopper([&] {
        socket.Stop();
        handlerDoneAtStop = socket.returned.load();
        stopped = true;
    });
    std::this_thread::sleep_for(200ms); // time for a stop that does not wait to return
    EXPECT_FALSE(stopped.load());
    socket.release = true;
    stopper.join();
    EXPECT_TRUE(handlerDoneAtStop);
}

// A handler may stop its own socket (a link closed on what it received): the
// stop does not wait for the handler that makes it, nothing more is handed
// on, and the reader, left by its last socket, ends.
TEST(SocketCommTest, AUdpSocketStoppedFromItsOwnHandlerHandsNothingMoreOn)
{
    class SelfStoppingSocket : public RecordingSocket {
    protected:
        void OnDataReceived(const std::uint8_t* bytes, int count) override
        {
            RecordingSocket::OnDataReceived(bytes, count);
            Stop();
        }
    };
    ASSERT_TRUE(WaitUntil([] { return iplinktest::ThreadsNamed("socket reader").empty(); }, 10s));
    LoopbackPeer peer(SOCK_DGRAM);
    SelfStoppingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_DGRAM, ""));
    const std::uint8_t hello[] = {1};
    ASSERT_EQ(socket.SendBytes(hello, 1, CSocketComm::kWriteTimeoutMs), 1);
    ASSERT_EQ(peer.Receive(), std::vector<std::uint8_t>{1});
    for (std::uint8_t k = 1; k <= 3; ++k)
        ASSERT_TRUE(peer.Send({k}));

    ASSERT_TRUE(socket.StartReceiveThread()); // all three are read at once
    ASSERT_TRUE(WaitUntil([&] { return !socket.HasReceiveThread(); }, 10s));
    EXPECT_FALSE(socket.HasSocket());
    EXPECT_TRUE(WaitUntil([] { return iplinktest::ThreadsNamed("socket reader").empty(); }, 10s));
    EXPECT_EQ(socket.Received(), std::vector<std::uint8_t>{1});
}

TEST(SocketCommTest, TcpPeerCloseEndsTheReaderWithoutSpinning)
{
    LoopbackPeer peer(SOCK_STREAM);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_STREAM, ""));
    ASSERT_TRUE(socket.StartReceiveThread());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(peer.Send({1, 2, 3}));
    ASSERT_TRUE(WaitUntil([&] { return socket.Received().size() == 3; }, 10s));

    peer.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return socket.connectionsLost.load() == 1; }, 10s));
    EXPECT_FALSE(socket.HasSocket());
    EXPECT_EQ(socket.socketEvents.load(), 1);

    // The reader has ended: no more rounds, and no processor time goes anywhere.
    const auto rounds = socket.GetReceiveRounds();
    const long cpuBefore = iplinktest::ProcessCpuMs();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(socket.GetReceiveRounds(), rounds);
    EXPECT_LT(iplinktest::ProcessCpuMs() - cpuBefore, 200);

    const std::uint8_t out[] = {1};
    EXPECT_EQ(socket.SendBytes(out, 1, 1000), 0); // a write after the end fails at once
    socket.Stop();
    EXPECT_FALSE(socket.HasReceiveThread());
}

TEST(SocketCommTest, WriteToAPeerThatStopsReadingIsBounded)
{
    LoopbackPeer peer(SOCK_STREAM, 4096);
    RecordingSocket socket;
    ASSERT_TRUE(socket.CreateConnected("127.0.0.1", peer.Port(), 0, AF_INET, SOCK_STREAM, ""));
    ASSERT_TRUE(socket.StartReceiveThread());
    ASSERT_TRUE(peer.Accept()); // and never reads

    const std::vector<std::uint8_t> chunk(64 * 1024, 0x55);
    int result = 0;
    int writes = 0;
    do {
        const auto start = std::chrono::steady_clock::now();
        result = socket.SendBytes(chunk.data(), static_cast<int>(chunk.size()), 300);
        EXPECT_LT(Since(start), kHangTime);
        ++writes;
    } while (result == static_cast<int>(chunk.size()) && writes < 2000);
    EXPECT_LT(result, static_cast<int>(chunk.size())); // the buffers filled up: a failed write
    EXPECT_GE(socket.GetFailedWrites(), 1u);

    // Neither the failed writes nor the reader keep the stop waiting.
    const auto stopStart = std::chrono::steady_clock::now();
    socket.Stop();
    EXPECT_LT(Since(stopStart), kHangTime);
}

TEST(SocketCommTest, StreamConnectToAClosedPortFails)
{
    RecordingSocket socket;
    EXPECT_FALSE(socket.CreateConnected("127.0.0.1", iplinktest::UnusedPort(SOCK_STREAM), 0, AF_INET, SOCK_STREAM, ""));
    EXPECT_FALSE(socket.HasSocket());
}

} // namespace
